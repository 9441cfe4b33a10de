#!/usr/bin/env bash
# raduvaviri-cli's bash completion, sourced as bash-completion sources it and
# asked as bash asks it (COMP_WORDS, COMP_CWORD): commands, options, and the
# projects of the workspace after --project.
#   test_completion.sh SOURCE_DIR RADUVAVIRI_CLI
set -euo pipefail
source_dir=$1
cli=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A portable program folder of its own, with three projects and a file.
cp "$cli" "$scratch/raduvaviri-cli"
touch "$scratch/Raduvaviri.portable"
mkdir -p "$scratch/PROJECTS/Plant_A" "$scratch/PROJECTS/Plant_B" "$scratch/PROJECTS/Line 7"
touch "$scratch/PROJECTS/notes.txt"

set +eu
# shellcheck source=../../packaging/raduvaviri-cli.bash-completion
source "$source_dir/packaging/raduvaviri-cli.bash-completion"
complete -p raduvaviri-cli | grep -q -- '-F _raduvaviri_cli' || fail "not registered for raduvaviri-cli"

# completes WORD... : the words of the command line, the last one being completed.
completes() {
  COMP_WORDS=("$scratch/raduvaviri-cli" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _raduvaviri_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}
check() {
  local expected=$1
  shift
  local got
  got=$(completes "$@")
  [ "$got" = "$expected" ] || fail "completing [$*]: \"$got\", not \"$expected\""
}
check "build check diff dump export-dbc import-dbc map read resave tags update verify" ""
check "check" "ch"
check "diff dump" "--json" "d"
check "--help" "--h"
check "--answer-timeout-ms --at --csv --firmware --help --jobs --json --node --project --receive --report --retries --serial --steps --tcp --transmit --version" "map" "--"
check "--project" "build" "--p"
check "Line 7 Plant_A Plant_B" "build" "--project" ""
check "Plant_A Plant_B" "check" "--project" "Pl"
check "" "resave" "--project" "X"
# After the command, a folder or file: the files of the current folder.
cd "$scratch/PROJECTS" || fail "cd"
check "Plant_A Plant_B" "build" "Pl"
echo "completion checked"
