#!/usr/bin/env bash
# What the Windows build needs beside scripts/deps.sh:
# - the Debian 12 packages MinGW-w64 (posix threads), wine, the GoogleTest
#   sources and dpkg-dev (for apt-get source), installed when some are missing;
# - pugixml, built from Debian's source package, and GoogleTest, built from
#   /usr/src/googletest, both for Windows, installed into DEPS_DIR/prefix.
# The prefix is built once and kept while the toolchain file and the package
# versions stay the same.
#
# Usage: scripts/deps-windows.sh DEPS_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$(realpath -m "${1:?usage: scripts/deps-windows.sh DEPS_DIR}")
root=$PWD

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(cmake ninja-build ccache dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

toolchain=$root/cmake/toolchain-mingw64.cmake
prefix=$deps/prefix
# What the prefix was built from; a change of any of these builds it again.
recipe="$(sha256sum "$toolchain" | cut -d' ' -f1) $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix googletest libpugixml-dev 2>/dev/null)"
if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  exit 0
fi
rm -rf "$prefix"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cross=(-G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
       -DBUILD_SHARED_LIBS=OFF "${launcher[@]}")

# pugixml's source package. The source lists are this machine's own package
# sources, turned into deb-src entries in a private apt state under DEPS_DIR,
# so the machine's apt configuration stays as it is.
fetch_pugixml_source() {
  local apt=$deps/apt
  rm -rf "$apt" "$deps/src"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
  : >"$apt/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  # A source that offers no sources index is passed over; pugixml must be found all the same.
  apt-get "${options[@]}" update -qq || true
  (cd "$deps/src" && apt-get "${options[@]}" source -qq pugixml >/dev/null)
}

echo "Building pugixml and GoogleTest for Windows into $prefix"
if ! fetch_pugixml_source; then
  echo "The source package of pugixml could not be fetched (libpugixml-dev ships no sources to fall back on)." >&2
  exit 1
fi
pugixml_source=$(dirname "$(find "$deps/src" -mindepth 2 -maxdepth 2 -name CMakeLists.txt | head -n 1)")
cmake -S "$pugixml_source" -B "$deps/build-pugixml" "${cross[@]}" -DPUGIXML_BUILD_TESTS=OFF >/dev/null
cmake --build "$deps/build-pugixml" >/dev/null
cmake --install "$deps/build-pugixml" >/dev/null

cmake -S /usr/src/googletest -B "$deps/build-googletest" "${cross[@]}" -DBUILD_GMOCK=OFF >/dev/null
cmake --build "$deps/build-googletest" >/dev/null
cmake --install "$deps/build-googletest" >/dev/null

echo "$recipe" >"$prefix/.recipe"
