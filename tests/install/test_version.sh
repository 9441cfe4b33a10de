#!/usr/bin/env bash
# The version has one home, project() in the root CMakeLists.txt: every program
# answers --version with it (without a display, and without writing anything),
# the man pages' headers, the shipped language file, the documents the programs
# save and the package's version carry it.
#   test_version.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-version.XXXXXX")
# The programs run from a copy of the portable program folder of their own:
# other tests write into the build's bin folder meanwhile (the updaters' logs).
programs=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-version-programs.XXXXXX")
trap 'rm -rf "$scratch" "$programs"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Raduvaviri VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"

for file in "$build"/bin/{raduvaviri,raduvaviri-cli,Ser_43916_Update,TCP_43916_Update,raduvaviri-sim,raduvaviri-shipped-files,raduvaviri_http.so,Raduvaviri.portable}; do
  [ -e "$file" ] && cp -p "$file" "$programs/"
done
bin=$programs
before=$(cd "$bin" && ls -A)
for program in raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim raduvaviri-shipped-files; do
  [ -x "$bin/$program" ] || continue
  answer=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch/home" \
           XDG_DATA_HOME="$scratch/data" XDG_STATE_HOME="$scratch/state" "$bin/$program" --version) ||
    fail "$program --version failed"
  [ "$answer" = "$program $version" ] || fail "$program --version: \"$answer\", not \"$program $version\""
  help=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch/home" \
         XDG_DATA_HOME="$scratch/data" XDG_STATE_HOME="$scratch/state" "$bin/$program" --help) ||
    fail "$program --help failed"
  grep -qi "usage" <<<"$help" || fail "$program --help: $help"
done
[ -z "$(ls -A "$scratch")" ] || fail "--version or --help wrote: $(cd "$scratch" && find .)"
[ "$(cd "$bin" && ls -A)" = "$before" ] || fail "--version or --help wrote into the program folder"

for page in "$build"/man/*.1; do
  head -n 1 "$page" | grep -qF "\"Raduvaviri $version\"" || fail "$(basename "$page"): $(head -n 1 "$page")"
done
[ -f "$build/man/raduvaviri.1" ] || fail "no man pages in $build/man"
head -c 40 "$build/shipped/LANGUAGE/English.lng" | grep -qaF "//VERSION $version" || fail "English.lng is not $version"
grep -qF "set(CPACK_PACKAGE_VERSION \"$version\")" "$build/CPackConfig.cmake" || fail "the package's version"

# A document the programs save carries the version in its comment.
project=$scratch/project
mkdir -p "$project"
cp "$source_dir/tests/data/image/bank_example/ParGen.xml" "$project/"
"$bin/raduvaviri-cli" resave "$project" >/dev/null || fail "raduvaviri-cli resave"
grep -qF "<!--SW_VERSION = $version-->" "$project/ParGen.xml" || fail "ParGen.xml: $(head -n 3 "$project/ParGen.xml")"
echo "version $version everywhere"
