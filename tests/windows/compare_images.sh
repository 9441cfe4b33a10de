#!/usr/bin/env bash
# Builds the same projects with the Linux raduvaviri-cli and with the Windows
# one (under wine) and compares the results: the same exit status, and
# bank.bin and bank2.bin identical byte for byte, or missing on both sides.
#
# Usage: compare_images.sh WORK_DIR LINUX_CLI TEST_DATA_DIR -- WINDOWS_CLI_COMMAND...
#   WINDOWS_CLI_COMMAND: the Windows program with the emulator in front, e.g.
#   env WINEPREFIX=... wine build/windows/bin/raduvaviri-cli.exe
#
# The projects: every folder of TEST_DATA_DIR with a ParGen.xml, the rule
# documents of the model tests put together into a project, a project without
# documents, a project whose folder name has a blank and letters outside ASCII
# and outside the Windows code page (it reaches the program only as wide text),
# and a project whose ParGen.xml is not well-formed (both must refuse it).
set -euo pipefail

if [ $# -lt 5 ] || [ "$4" != "--" ]; then
  echo "usage: $0 WORK_DIR LINUX_CLI TEST_DATA_DIR -- WINDOWS_CLI_COMMAND..." >&2
  exit 2
fi
work=$1
linux_cli=$2
data=$3
shift 4
windows_cli=("$@")

rm -rf "$work"
mkdir -p "$work/projects"
projects="$work/projects"

# Projects from the test data, one folder each.
first=""
while IFS= read -r pargen; do
  dir=$(dirname "$pargen")
  name=$(echo "${dir#"$data"/}" | tr '/' '_')
  cp -r "$dir" "$projects/$name"
  [ -n "$first" ] || first="$projects/$name"
done < <(find "$data" -name ParGen.xml | sort)

model="$data/model"
if [ -f "$model/ParGen_new_project.xml" ] && [ -f "$model/Receive_Frame_expected.xml" ]; then
  mkdir -p "$projects/model_documents"
  cp "$model/ParGen_new_project.xml" "$projects/model_documents/ParGen.xml"
  for doc in Receive_Frame Receive_Info Send_Frame Send_Info; do
    [ -f "$model/${doc}_expected.xml" ] && cp "$model/${doc}_expected.xml" "$projects/model_documents/$doc.xml"
  done
fi

mkdir -p "$projects/no_documents"

if [ -n "$first" ]; then
  cp -r "$first" "$projects/Anlage Süd Ω 2"
  cp -r "$first" "$projects/not_well_formed"
  printf '<ParGen><Hardware_Type>1</Hardware_Type>' > "$projects/not_well_formed/ParGen.xml"
fi

# Z: is the root of the Linux file system in a wine prefix.
windows_path() {
  local p
  p=$(cd "$1" && pwd)
  echo "Z:${p//\//\\}"
}

passed=0
failed=0
fail() {
  echo "FAIL $1: $2"
  failed=$((failed + 1))
}

for project in "$projects"/*/; do
  project=${project%/}
  name=$(basename "$project")
  mkdir -p "$work/linux" "$work/windows"
  cp -r "$project" "$work/linux/$name"
  cp -r "$project" "$work/windows/$name"

  set +e
  "$linux_cli" build "$work/linux/$name" >"$work/linux/$name.out" 2>&1
  linux_status=$?
  "${windows_cli[@]}" build "$(windows_path "$work/windows/$name")" >"$work/windows/$name.out" 2>&1
  windows_status=$?
  set -e

  if [ "$name" = not_well_formed ] && [ "$linux_status" -eq 0 ]; then
    fail "$name" "a project whose ParGen.xml is not well-formed was built"
    continue
  fi
  if [ "$linux_status" -ne "$windows_status" ]; then
    fail "$name" "exit status $linux_status on Linux, $windows_status on Windows"
    sed 's/^/  linux:   /' "$work/linux/$name.out"
    sed 's/^/  windows: /' "$work/windows/$name.out"
    continue
  fi
  ok=1
  images=0
  for image in bank.bin bank2.bin; do
    l="$work/linux/$name/bin/$image"
    w="$work/windows/$name/bin/$image"
    if [ -f "$l" ] && [ -f "$w" ]; then
      if cmp -s "$l" "$w"; then
        images=$((images + 1))
      else
        fail "$name" "$image differs: $(cmp "$l" "$w" 2>&1 | head -n 1)"
        ok=0
      fi
    elif [ -f "$l" ] || [ -f "$w" ]; then
      fail "$name" "$image written on one side only"
      ok=0
    fi
  done
  if [ "$ok" -eq 1 ]; then
    if [ "$linux_status" -eq 0 ] && [ "$images" -ne 2 ]; then
      fail "$name" "the build succeeded but wrote $images of the two images"
      continue
    fi
    echo "ok   $name: exit status $linux_status, $images identical images"
    passed=$((passed + 1))
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
