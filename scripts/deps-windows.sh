#!/usr/bin/env bash
# What the Windows build needs beside scripts/deps.sh:
# - the Debian 12 packages MinGW-w64 (posix threads), wine, the GoogleTest
#   sources, dpkg-dev (for apt-get source), libasio-dev and tftpd-hpa (for the
#   TFTP test under wine), installed when some are missing;
# - pugixml and libcurl, built from Debian's source packages, and GoogleTest,
#   built from /usr/src/googletest, all static for Windows, and Asio's headers,
#   installed into DEPS_DIR/prefix.
# The prefix is built once and kept while the toolchain file, this script and
# the package versions stay the same; scripts/test-windows.sh keeps it in the
# cache folder outside the clone, beside Qt for Windows.
#
# Usage: scripts/deps-windows.sh DEPS_DIR
#        scripts/deps-windows.sh --packages-only   (only the Debian packages)
set -euo pipefail
cd "$(dirname "$0")/.."
packages_only=false
[ "${1:-}" = "--packages-only" ] && packages_only=true
$packages_only || deps=$(realpath -m "${1:?usage: scripts/deps-windows.sh DEPS_DIR}")
root=$PWD
# The sources come through a private apt state under DEPS_DIR.
# shellcheck source=lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"

# shellcheck source=lib/apt-install.sh
source "$root/scripts/lib/apt-install.sh"
install_missing --no-recommends cmake ninja-build ccache dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 googletest \
                libpugixml-dev libcurl4-openssl-dev libasio-dev tftpd-hpa
$packages_only && exit 0

# The source package version behind an installed binary package: the sources
# fetched below are those of the Linux build's own pugixml and libcurl.
pugixml_version=$(source_version libpugixml-dev)
curl_version=$(source_version libcurl4-openssl-dev)
asio_version=$(source_version libasio-dev)

toolchain=$root/cmake/toolchain-mingw64.cmake
prefix=$deps/prefix
# What the prefix was built from; a change of any of these builds it again.
recipe="$(sha256sum "$toolchain" "$root/scripts/deps-windows.sh" | cut -d' ' -f1 | tr '\n' ' ')$(dpkg-query -W -f='${Version} ' g++-mingw-w64-x86-64-posix googletest)pugixml=$pugixml_version curl=$curl_version asio=$asio_version"
# One build at a time: a second run waits for the first and then finds its prefix.
mkdir -p "$deps"
exec 9>"$deps.lock"
flock 9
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

echo "Building pugixml, libcurl and GoogleTest for Windows into $prefix"
rm -rf "$deps/src"
prepare_sources "$deps"

pugixml_source=$(fetch_source pugixml "$pugixml_version" "$deps/src/pugixml")
cmake -S "$pugixml_source" -B "$deps/build-pugixml" "${cross[@]}" -DPUGIXML_BUILD_TESTS=OFF >/dev/null
cmake --build "$deps/build-pugixml" >/dev/null
cmake --install "$deps/build-pugixml" >/dev/null

# libcurl with TFTP as its only protocol and without TLS, compression, IDN,
# SSH, HTTP/2 and the public suffix list: the updaters' TFTP transfers need
# none of them. Verbose strings stay: TFTP's error text reaches the program
# through the debug callback. Names are resolved on a thread of their own
# (Windows threads). The static library's CURLConfig.cmake gives CURL::libcurl
# with CURL_STATICLIB and its Windows libraries (ws2_32, crypt32, bcrypt...).
curl_source=$(fetch_source curl "$curl_version" "$deps/src/curl")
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
