#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, posix threads, static) from
# Debian's own source package qt6-base, at the version of the host's Qt tools
# (moc, rcc and uic come from the host), with only what the configurator
# needs: Core, Gui, Widgets, Network and Test, the Windows and the offscreen
# platform plugins and the styles. No SQL, D-Bus, print support, Concurrent,
# XML or TLS, and compiled at -O1: see the notes on the options.
#
# The installed prefix is kept in the cache folder, outside any clone, and
# built again only when its recipe (toolchain file, package versions, configure
# options) changes. A first build took ten minutes on two cores of this
# project's machines (612 s; three quarters of an hour on a slower one).
#
# Usage: scripts/deps-windows-qt.sh [--recipe] [CACHE_DIR]
#   --recipe prints the recipe and builds nothing;
#   CACHE_DIR defaults to $RADUVAVIRI_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/raduvaviri;
#   the prefix is CACHE_DIR/windows-qt/prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
print_recipe=false
[ "${1:-}" = "--recipe" ] && { print_recipe=true; shift; }
cache=$(realpath -m "${1:-${RADUVAVIRI_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/raduvaviri}}")
# shellcheck source=lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"

# The host's tools must be there before the recipe can name their version.
bash scripts/deps.sh >&2
bash scripts/deps-windows.sh --packages-only >&2

qt_version=$(source_version qt6-base-dev)
toolchain=$root/cmake/toolchain-mingw64.cmake
home=$cache/windows-qt
prefix=$home/prefix

# Notes on the options:
# - the host's tools (/usr) build the target's moc, rcc and uic sources;
# - the +dfsg sources have no wintab.h, so there are no tablet events;
# - OpenGL stays on (configure picks dynamic OpenGL): the Windows platform
#   plugin does not compile without it;
# - zlib, PCRE2, FreeType, HarfBuzz, libpng and double-conversion are Qt's
#   bundled copies; nothing else comes from outside;
# - Direct2D stays on: without it the Windows platform plugin still asks for
#   the DirectWrite font database, which Qt Gui then leaves out. Direct2D 1.1
#   is off: it only adds the Direct2D platform plugin, a second copy of the
#   Windows one that nothing here loads (60 of 1,231 build steps);
# - no TUIO touch input plugin (it listens on UDP; nothing here uses it);
# - -O1 everywhere instead of Qt's -O2, and -O3 for Core and Gui: 10-30 %
#   less compile time a file for a first build on a new machine, which must
#   fit in CI's time together with every test; the drawing's SIMD paths are written
#   with intrinsics and stay so at -O1. QT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS
#   is Qt's own switch to take the build type's flags as given;
# - no compiler cache: Qt compiles with precompiled headers, which ccache does
#   not cache without loosening its checks, and the installed prefix is what
#   is kept.
off=()
for f in sql dbus printsupport concurrent xml tabletevent openssl schannel ssl dtls ocsp \
         icu glib zstd brotli vulkan jpeg system_zlib system_pcre2 system_freetype \
         system_harfbuzz system_libpng system_doubleconversion sql_sqlite gssapi libproxy \
         networklistmanager sctp direct2d1_1 tuiotouch; do
  off+=("-DFEATURE_$f=OFF")
done
options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
         -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
         "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
         -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
         -DQT_QMAKE_TARGET_MKSPEC=win32-g++
         -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
         -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
         -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_network=ON -DFEATURE_testlib=ON
         -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_png=ON -DFEATURE_opengl=ON
         "${off[@]}")

# What the prefix was built from; a change of any of these builds it again.
recipe="toolchain=$(sha256sum "$toolchain" | cut -d' ' -f1) $(dpkg-query -W -f='${Package}=${Version} ' g++-mingw-w64-x86-64-posix qt6-base-dev-tools)qt6-base=$qt_version options=${options[*]}"
$print_recipe && { echo "$recipe"; exit 0; }

mkdir -p "$cache"
# One build at a time: a second run waits for the first and then finds its prefix.
exec 9>"$home.lock"
flock 9

if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  echo "Qt for Windows: $prefix"
  exit 0
fi
rm -rf "$home"
mkdir -p "$home"
started=$SECONDS
echo "Building Qt $qt_version for Windows into $prefix (a first build takes ten minutes to three quarters of an hour on two cores)"

prepare_sources "$home"
source_dir=$(fetch_source qt6-base "$qt_version" "$home/src")

cmake -S "$source_dir" -B "$home/build" -G Ninja --toolchain "$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$home/configure.log" 2>&1 || {
  tail -n 60 "$home/configure.log" >&2
  echo "Qt's configure failed; its output is in $home/configure.log" >&2
  exit 1
}
cmake --build "$home/build" -j "$(nproc)" >"$home/build.log" 2>&1 || {
  grep -E -A12 'FAILED|error:' "$home/build.log" | head -n 80 >&2
  echo "Qt's build failed; its output is in $home/build.log" >&2
  exit 1
}
cmake --install "$home/build" >"$home/install.log" 2>&1
# What stays is the installed prefix; sources and the build folder go
# (unless RADUVAVIRI_KEEP_QT_BUILD=1, for work on Qt's configuration).
[ "${RADUVAVIRI_KEEP_QT_BUILD:-0}" = 1 ] || rm -rf "$home/build" "$home/src" "$home/apt"
echo "$recipe" >"$prefix/.recipe"
echo "Qt for Windows took $((SECONDS - started)) s: $prefix"
