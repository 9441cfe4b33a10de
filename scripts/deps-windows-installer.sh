#!/usr/bin/env bash
# The Debian 12 packages that the Windows installer and its test need beside
# scripts/deps-windows.sh, installed when some are missing: makensis (nsis),
# rsvg-convert and icotool for the program icon (librsvg2-bin, icoutils), and
# xwininfo (x11-utils) to see the installed configurator's window, and Qt's
# translations (qt6-translations-l10n) that the Windows packages carry. A list of
# its own: scripts/deps-windows.sh is part of the cached Windows dependencies'
# recipe, which a change of it would build again.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/apt-install.sh
source scripts/lib/apt-install.sh
install_missing --no-recommends nsis librsvg2-bin icoutils x11-utils qt6-translations-l10n
