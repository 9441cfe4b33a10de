#!/usr/bin/env bash
# What the Windows build needs beside scripts/deps.sh:
# - the Debian 12 packages MinGW-w64 (posix threads), wine, the GoogleTest
#   sources, dpkg-dev (for apt-get source), libasio-dev and tftpd-hpa (for the
#   TFTP test under wine), installed when some are missing;
# - pugixml and libcurl, built from Debian's source packages, and GoogleTest,
#   built from /usr/src/googletest, all static for Windows, and Asio's headers,
#   installed into DEPS_DIR/prefix.
# The prefix is built once and kept while the toolchain file, this script and
# the package versions stay the same.
#
# Usage: scripts/deps-windows.sh DEPS_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$(realpath -m "${1:?usage: scripts/deps-windows.sh DEPS_DIR}")
root=$PWD

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(cmake ninja-build ccache dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 googletest
          libpugixml-dev libcurl4-openssl-dev libasio-dev tftpd-hpa)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The source package version behind an installed binary package: the sources
# fetched below are those of the Linux build's own pugixml and libcurl.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
pugixml_version=$(source_version libpugixml-dev)
curl_version=$(source_version libcurl4-openssl-dev)
asio_version=$(source_version libasio-dev)

toolchain=$root/cmake/toolchain-mingw64.cmake
prefix=$deps/prefix
# What the prefix was built from; a change of any of these builds it again.
recipe="$(sha256sum "$toolchain" "$root/scripts/deps-windows.sh" | cut -d' ' -f1 | tr '\n' ' ')$(dpkg-query -W -f='${Version} ' g++-mingw-w64-x86-64-posix googletest)pugixml=$pugixml_version curl=$curl_version asio=$asio_version"
if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  exit 0
fi
# A new recipe builds everything afresh: build folders of an older recipe may name other sources.
rm -rf "$prefix" "$deps"/build-*
started=$SECONDS

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# ccache hits across clones in other folders too (CI builds the prefix anew in each).
export CCACHE_BASEDIR=$deps CCACHE_NOHASHDIR=1
cross=(-G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
       -DBUILD_SHARED_LIBS=OFF "${launcher[@]}")

# The source lists are this machine's own package sources, turned into deb-src
# entries in a private apt state under DEPS_DIR, so the machine's apt
# configuration stays as it is.
apt_options=()
prepare_sources() {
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
  apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
               -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  # A source that offers no sources index is passed over; the packages must be found all the same.
  apt-get "${apt_options[@]}" update -qq || true
}

# Fetches and unpacks (with Debian's patches) the source package NAME, at
# VERSION where the archive still has it, else at the archive's own version,
# into DEPS_DIR/src/NAME, and prints the folder of its top CMakeLists.txt.
fetch_source() {
  local name=$1 version=$2 into=$deps/src/$1
  mkdir -p "$into"
  (cd "$into" && { apt-get "${apt_options[@]}" source -qq "$name=$version" >/dev/null 2>&1 ||
                   apt-get "${apt_options[@]}" source -qq "$name" >/dev/null; }) || {
    echo "The source package $name could not be fetched." >&2
    return 1
  }
  local top
  top=$(find "$into" -mindepth 2 -maxdepth 2 -name CMakeLists.txt | head -n 1)
  [ -n "$top" ] || { echo "The source package $name has no CMakeLists.txt at its top." >&2; return 1; }
  dirname "$top"
}

echo "Building pugixml, libcurl and GoogleTest for Windows into $prefix"
prepare_sources

pugixml_source=$(fetch_source pugixml "$pugixml_version")
cmake -S "$pugixml_source" -B "$deps/build-pugixml" "${cross[@]}" -DPUGIXML_BUILD_TESTS=OFF >/dev/null
cmake --build "$deps/build-pugixml" >/dev/null
cmake --install "$deps/build-pugixml" >/dev/null

# libcurl with TFTP as its only protocol and without TLS, compression, IDN,
# SSH, HTTP/2 and the public suffix list: the updaters' TFTP transfers need
# none of them. Verbose strings stay: TFTP's error text reaches the program
# through the debug callback. Names are resolved on a thread of their own
# (Windows threads). The static library's CURLConfig.cmake gives CURL::libcurl
# with CURL_STATICLIB and its Windows libraries (ws2_32, crypt32, bcrypt...).
curl_source=$(fetch_source curl "$curl_version")
curl_off=()
for p in DICT FILE FTP GOPHER HTTP IMAP LDAP LDAPS MQTT POP3 RTSP SMB SMTP TELNET; do
  curl_off+=("-DCURL_DISABLE_$p=ON")
done
cmake -S "$curl_source" -B "$deps/build-curl" "${cross[@]}" \
      -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=OFF \
      "${curl_off[@]}" \
      -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_HSTS=ON -DCURL_DISABLE_TFTP=OFF -DCURL_DISABLE_VERBOSE_STRINGS=OFF \
      -DCURL_ENABLE_SSL=OFF -DCURL_USE_OPENSSL=OFF -DCURL_USE_SCHANNEL=OFF -DCURL_USE_MBEDTLS=OFF \
      -DCURL_USE_BEARSSL=OFF -DCURL_USE_NSS=OFF -DCURL_USE_WOLFSSL=OFF -DCURL_USE_GSSAPI=OFF \
      -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
      -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBPSL=OFF \
      -DENABLE_UNIX_SOCKETS=OFF -DENABLE_ARES=OFF -DENABLE_THREADED_RESOLVER=ON \
      -DPICKY_COMPILER=OFF >/dev/null
cmake --build "$deps/build-curl" >/dev/null
cmake --install "$deps/build-curl" >/dev/null

cmake -S /usr/src/googletest -B "$deps/build-googletest" "${cross[@]}" -DBUILD_GMOCK=OFF >/dev/null
cmake --build "$deps/build-googletest" >/dev/null
cmake --install "$deps/build-googletest" >/dev/null

# Asio is headers only and the same for every platform: they are copied from
# the installed libasio-dev (the Linux build's own Asio: the include folder of
# Debian's asio source package, as packaged) into the prefix, where the Windows
# build looks for asio.hpp instead of the host's /usr/include. The source
# package itself is not fetched: it would bring the same headers, and the
# archive's mirror has been seen to serve its .dsc without its tarball.
mkdir -p "$prefix/include"
dpkg-query -L libasio-dev | sed -n -E 's#^/usr/include/(asio\.hpp|asio/.*)$#\1#p' |
  (cd /usr/include && xargs -r tar -cf - --no-recursion) | tar -xf - -C "$prefix/include"
[ -f "$prefix/include/asio.hpp" ] || { echo "Asio's headers were not found in libasio-dev." >&2; exit 1; }

echo "$recipe" >"$prefix/.recipe"
echo "The Windows dependencies took $((SECONDS - started)) s"
