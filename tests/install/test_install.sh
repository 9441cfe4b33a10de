#!/usr/bin/env bash
# Builds the .deb of a build folder, checks the dependencies it declares and
# what it carries (one version, the notices and documents, the man pages, the
# desktop integration, the hardening of a release build, lintian's verdict),
# unpacks it into a scratch root and starts the programs installed there: the
# workspace must appear in the user's data folder (whoever runs it, root
# included), never in the installed program folder, and the shipped English
# language file must be offered; --version and --help touch nothing.
#   test_install.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=${2:-cpack}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-install.XXXXXX")
configurator_pid=""
cleanup() {
  if [ -n "$configurator_pid" ]; then kill "$configurator_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$scratch"/package/raduvaviri_*.deb)
[ -f "${debs[0]}" ] || fail "no raduvaviri_*.deb"
deb=${debs[0]}

# The libraries the programs link are declared, so that apt pulls them in.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libcurl4 libstdc++6 libc6; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install --simulate"; }
grep -q '^Inst raduvaviri ' "$scratch/apt.log" || { cat "$scratch/apt.log" >&2; fail "apt would not install raduvaviri"; }

# One version: project() of the root CMakeLists.txt.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^project(Raduvaviri VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in $source_dir/CMakeLists.txt"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$maintainer" || fail "Maintainer without an address: $maintainer"

root=$scratch/root
dpkg -x "$deb" "$root"
program_dir=$root/usr/libexec/raduvaviri
for program in raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim; do
  [ -x "$program_dir/$program" ] || fail "$program is not installed in /usr/libexec/raduvaviri"
done
for link in raduvaviri raduvaviri-cli raduvaviri-sim; do
  [ "$(readlink -f "$root/usr/bin/$link")" = "$(readlink -f "$program_dir/$link")" ] || fail "/usr/bin/$link"
done
# The version query's module is a library, in the multiarch library folder.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
[ -f "$root/usr/lib/$multiarch/raduvaviri/raduvaviri_http.so" ] || fail "no /usr/lib/$multiarch/raduvaviri/raduvaviri_http.so"
[ -z "$(find "$program_dir" -name '*.so')" ] || fail "a library in /usr/libexec/raduvaviri"

# Man pages for every program, with the version in their headers.
man_text() { zcat "$root/usr/share/man/man1/$1.1.gz"; }
for program in raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no man page for $program"
  zcat "$page" | head -n 1 | grep -qF "\"Raduvaviri $version\"" || fail "$program.1: $(zcat "$page" | head -n 1)"
done
cli_commands=$("$build/bin/raduvaviri-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p')
cli_page=$(man_text raduvaviri-cli)
for command in $cli_commands; do
  grep -qE "^\.BI? (raduvaviri-cli )?\"?$command\b" <<<"$cli_page" || fail "raduvaviri-cli(1) lacks $command"
done
man_text raduvaviri-sim | grep -qxF '.RB [ \-\-state' || fail "raduvaviri-sim(1): --state is not optional"
man_text raduvaviri-sim | grep -qF "~/.local/state/raduvaviri-sim" || fail "raduvaviri-sim(1) names no default state folder"
for page in Ser_43916_Update raduvaviri; do
  man_text $page | grep -qw dialout || fail "$page(1) does not name the dialout group"
done

# The notices and documents.
doc=$root/usr/share/doc/raduvaviri
for file in copyright README.md device-protocol.md changelog.gz; do
  [ -s "$doc/$file" ] || fail "no $file in /usr/share/doc/raduvaviri"
done
for notice in "Copyright: 2026 Norvek" "License: LGPL-3" pugixml libcurl Asio PEGTL "apt-get source qt6-base" relink; do
  grep -qF "$notice" "$doc/copyright" || fail "the copyright file lacks \"$notice\""
done
grep -qF "device-protocol.md" "$doc/README.md" || fail "the README does not point to device-protocol.md"

# The desktop: menu entry, AppStream metadata, bash completion.
grep -q '^StartupNotify=true$' "$root/usr/share/applications/raduvaviri.desktop" || fail "no StartupNotify=true"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream metadata"
appstreamcli validate --no-net "${metainfo[0]}" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate"; }
grep -qF '<launchable type="desktop-id">raduvaviri.desktop</launchable>' "${metainfo[0]}" || fail "metainfo launches nothing"
grep -qE '<screenshot type="default">' "${metainfo[0]}" || fail "metainfo shows no screenshot"
grep -qF "<release version=\"$version\"" "${metainfo[0]}" || fail "metainfo names another release than $version"
completions_dir=$(pkg-config --variable=completionsdir bash-completion 2>/dev/null || echo /usr/share/bash-completion/completions)
completion=$root$completions_dir/raduvaviri-cli
[ -f "$completion" ] || fail "no bash completion in $completions_dir"

# The hardening of a release build (the sanitized test build has its own flags).
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
sanitized=$(sed -n 's/^RADUVAVIRI_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
release=no
case $build_type in Release|RelWithDebInfo|MinSizeRel) [ "$sanitized" = ON ] || release=yes ;; esac
if [ $release = yes ]; then
  bash "$source_dir/tests/install/check_hardening.sh" --fortify "$program_dir/raduvaviri-sim" \
    "$program_dir"/raduvaviri "$program_dir"/raduvaviri-cli "$program_dir"/*_43916_Update \
    "$root/usr/lib/$multiarch/raduvaviri/raduvaviri_http.so" || fail "hardening"
else
  echo "hardening: a $build_type build, not a release build: not checked"
fi

# lintian's verdict: no error and no warning but those the README lists. The
# sanitized build's programs are neither stripped of its checks nor hardened.
if command -v lintian >/dev/null; then
  lintian -EvIL +pedantic --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
  allowed='^(I|P|N): |^running with root privileges'
  [ $release = yes ] || allowed="$allowed|^W: raduvaviri: hardening-no-(bindnow|fortify-functions|relro)"
  if grep -vE "$allowed" "$scratch/lintian.log" | grep -q .; then
    grep -vE "$allowed" "$scratch/lintian.log" >&2
    fail "lintian"
  fi
else
  echo "lintian: not installed (scripts/deps.sh installs it): not run"
fi
for file in DefaultFlag.bmp {English,Deutsch,Espanol,Francais,Italiano,Polski}.{lng,bmp}; do
  [ -s "$root/usr/share/raduvaviri/LANGUAGE/$file" ] || fail "$file is not shipped"
done
[ -f "$root/usr/share/applications/raduvaviri.desktop" ] || fail "no .desktop file"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/raduvaviri.svg" ] || fail "no icon"
grep -q '^Exec=raduvaviri$' "$root/usr/share/applications/raduvaviri.desktop" || fail "the .desktop file starts no raduvaviri"
desktop-file-validate "$root/usr/share/applications/raduvaviri.desktop" || fail "the .desktop file is not valid"
[ ! -e "$program_dir/Raduvaviri.portable" ] || fail "the installed program folder is marked portable"
installed=$(cd "$program_dir" && ls -A)

# --version and --help without a display, and without making a workspace.
quiet_home=$scratch/quiet-home
mkdir -p "$quiet_home"
for program in raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim; do
  answer=$(cd "$quiet_home" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_STATE_HOME \
           HOME="$quiet_home" "$program_dir/$program" --version) || fail "$program --version"
  [ "$answer" = "$program $version" ] || fail "$program --version: $answer"
  (cd "$quiet_home" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_STATE_HOME \
     HOME="$quiet_home" "$program_dir/$program" --help >/dev/null) || fail "$program --help"
done
[ -z "$(ls -A "$quiet_home")" ] || fail "--version or --help wrote: $(cd "$quiet_home" && find .)"

# The configurator, started headless by whoever runs the test (root here).
home=$scratch/home
mkdir -p "$home"
user_dir=$home/.local/share/Raduvaviri
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/raduvaviri" >"$scratch/run.log" 2>&1 &
configurator_pid=$!
for _ in $(seq 1 300); do
  [ -d "$user_dir/MASTER" ] && [ -d "$user_dir/PROJECTS" ] && [ -d "$user_dir/LANGUAGE" ] && break
  kill -0 "$configurator_pid" 2>/dev/null || { cat "$scratch/run.log" >&2; fail "the configurator ended at start"; }
  sleep 0.1
done
running=yes
kill -0 "$configurator_pid" 2>/dev/null || running=no
kill "$configurator_pid" 2>/dev/null || true
wait "$configurator_pid" 2>/dev/null || true
configurator_pid=""
[ "$running" = yes ] || { cat "$scratch/run.log" >&2; fail "the configurator did not keep running"; }
for folder in MASTER PROJECTS LANGUAGE; do
  [ -d "$user_dir/$folder" ] || fail "no $folder in the user's data folder"
done
[ "$(cd "$program_dir" && ls -A)" = "$installed" ] || fail "the configurator wrote into its program folder"

# What the configurator offers, from the same installation and user.
help=$(env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/raduvaviri" --help)
grep -qF "workspace:         $user_dir (per-user data folder" <<<"$help" || fail "raduvaviri --help: $help"
grep -qF "shipped languages: $root/usr/share/raduvaviri/LANGUAGE" <<<"$help" || fail "raduvaviri --help: $help"
grep -q '^Languages offered: Deutsch, English, Espanol, Francais, Italiano, Polski$' <<<"$help" ||
  fail "the shipped languages are not offered: $help"

# raduvaviri-cli builds a project of the same workspace by name.
mkdir -p "$user_dir/PROJECTS/Plant_A"
env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/raduvaviri-cli" build --project Plant_A >/dev/null ||
  fail "raduvaviri-cli build --project Plant_A"
[ -f "$user_dir/PROJECTS/Plant_A/bin/bank2.bin" ] || fail "raduvaviri-cli built elsewhere"

# The installed completion offers the projects of that workspace.
mkdir -p "$user_dir/PROJECTS/Plant_B"
offered=$(env -u XDG_DATA_HOME HOME="$home" bash -c '
  source "$1"
  COMP_WORDS=("$2" build --project Pl); COMP_CWORD=3
  _raduvaviri_cli
  printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd" "' completion "$completion" "$root/usr/bin/raduvaviri-cli")
[ "$offered" = "Plant_A Plant_B" ] || fail "completion after --project: \"$offered\""

# dpkg installs an older package, upgrades it with this one and purges it, in
# an installation root and database of its own: the upgrade takes away what
# only the older package held, the purge leaves none of the package's files,
# and neither touches the user's workspace.
dpkg_root=$scratch/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/lib/dpkg/info"
touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
in_root() { dpkg --root="$dpkg_root" --force-not-root --force-depends --force-script-chrootless "$@" \
              >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg $*"; }; }
older=$scratch/older
dpkg-deb -R "$deb" "$older"
sed -i 's/^Version: .*/Version: 2.001/' "$older/DEBIAN/control"
echo "//VERSION 2.001" >"$older/usr/share/raduvaviri/LANGUAGE/Retired.lng"
dpkg-deb --root-owner-group -b "$older" "$scratch/older.deb" >/dev/null
in_root -i "$scratch/older.deb"
[ -f "$dpkg_root/usr/share/raduvaviri/LANGUAGE/Retired.lng" ] || fail "the older package was not installed"
workspace_before=$(cd "$home" && find . -type f | sort | xargs sha256sum)
in_root -i "$deb"
[ "$(dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -W -f='${Version}' raduvaviri)" = "$version" ] ||
  fail "the upgrade did not install $version"
[ ! -e "$dpkg_root/usr/share/raduvaviri/LANGUAGE/Retired.lng" ] || fail "the upgrade left the older package's file"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$quiet_home" "$dpkg_root/usr/libexec/raduvaviri/raduvaviri-cli" --version) ||
  fail "the upgraded raduvaviri-cli --version"
[ "$answer" = "raduvaviri-cli $version" ] || fail "the upgraded raduvaviri-cli --version: $answer"
in_root --purge raduvaviri
left=$(cd "$dpkg_root" && if [ -d usr ]; then find usr -type f -o -type l; fi)
[ -z "$left" ] || fail "the purge left: $left"
[ "$(cd "$home" && find . -type f | sort | xargs sha256sum)" = "$workspace_before" ] ||
  fail "installing or purging the package changed the user's workspace"
echo "installed and started from $deb, upgraded from 2.001 and purged"
