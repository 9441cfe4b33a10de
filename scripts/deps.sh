#!/usr/bin/env bash
# Installs the Debian 12 packages, only when some are missing:
#   scripts/deps.sh --program      what building, packaging and running the
#                                  programs needs (scripts/run.sh, the .deb)
#   scripts/deps.sh [PACKAGE...]   that, what the tests and benchmarks need, and
#                                  the PACKAGEs given
# No system service is started or enabled (scripts/lib/apt-install.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/apt-install.sh
source scripts/lib/apt-install.sh
program=(build-essential cmake ninja-build pkg-config qt6-base-dev libpugixml-dev libcurl4-openssl-dev libasio-dev
         tao-pegtl-dev dpkg-dev qt6-translations-l10n)
if [ "${1:-}" = "--program" ]; then
  install_missing "${program[@]}"
  exit 0
fi
install_missing "${program[@]}" libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core ccache \
                socat lrzsz tftpd-hpa tftp-hpa curl desktop-file-utils clang libclang-rt-dev python3-canmatrix \
                lintian appstream bash-completion "$@"
# A TFTP server that an earlier run of this script let its package start.
stop_our_services
