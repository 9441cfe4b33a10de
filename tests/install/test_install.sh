#!/usr/bin/env bash
# Builds the .deb of a build folder, checks the dependencies it declares,
# unpacks it into a scratch root and starts the programs installed there: the
# workspace must appear in the user's data folder (whoever runs it, root
# included), never in the installed program folder, and the shipped English
# language file must be offered.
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

root=$scratch/root
dpkg -x "$deb" "$root"
program_dir=$root/usr/libexec/raduvaviri
for program in raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim; do
  [ -x "$program_dir/$program" ] || fail "$program is not installed in /usr/libexec/raduvaviri"
done
for link in raduvaviri raduvaviri-cli raduvaviri-sim; do
  [ "$(readlink -f "$root/usr/bin/$link")" = "$(readlink -f "$program_dir/$link")" ] || fail "/usr/bin/$link"
  [ -f "$root/usr/share/man/man1/$link.1" ] || fail "no man page for $link"
done
for file in English.lng English.bmp DefaultFlag.bmp; do
  [ -s "$root/usr/share/raduvaviri/LANGUAGE/$file" ] || fail "$file is not shipped"
done
[ -f "$root/usr/share/applications/raduvaviri.desktop" ] || fail "no .desktop file"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/raduvaviri.svg" ] || fail "no icon"
grep -q '^Exec=raduvaviri$' "$root/usr/share/applications/raduvaviri.desktop" || fail "the .desktop file starts no raduvaviri"
desktop-file-validate "$root/usr/share/applications/raduvaviri.desktop" || fail "the .desktop file is not valid"
[ ! -e "$program_dir/Raduvaviri.portable" ] || fail "the installed program folder is marked portable"
installed=$(cd "$program_dir" && ls -A)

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
grep -q '^Languages offered: English$' <<<"$help" || fail "English is not offered: $help"

# raduvaviri-cli builds a project of the same workspace by name.
mkdir -p "$user_dir/PROJECTS/Plant_A"
env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/raduvaviri-cli" build --project Plant_A >/dev/null ||
  fail "raduvaviri-cli build --project Plant_A"
[ -f "$user_dir/PROJECTS/Plant_A/bin/bank2.bin" ] || fail "raduvaviri-cli built elsewhere"
echo "installed and started from $deb"
