#!/usr/bin/env bash
# Whether ELF programs and libraries carry the hardening of a release build,
# read from their headers and code (binutils' readelf and objdump):
#   full RELRO           a GNU_RELRO segment and immediate binding (BIND_NOW)
#   stack protector      calls of __stack_chk_fail
#   fortify              the checked copies of the C library (__memcpy_chk, ...)
#                        where the program uses any of them (FORTIFY_NEEDED)
#   control-flow marks   endbr64 at the function entries (-fcf-protection)
#   check_hardening.sh [--fortify FILE]... FILE...
set -euo pipefail
fail=0
fortified=()
files=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--fortify" ]; then fortified+=("$2"); shift 2; else files+=("$1"); shift; fi
done
for file in "${fortified[@]}" "${files[@]}"; do
  problems=()
  readelf -lW "$file" | grep -q 'GNU_RELRO' || problems+=("no RELRO")
  readelf -dW "$file" | grep -qE '\(BIND_NOW\)|\(FLAGS_1\).*\bNOW\b' || problems+=("no immediate binding")
  symbols=$(readelf -sW --dyn-syms "$file")
  grep -q '__stack_chk_fail' <<<"$symbols" || problems+=("no stack protector")
  if [ "$(objdump -d --no-show-raw-insn "$file" | grep -c 'endbr64')" -lt 10 ]; then
    problems+=("no control-flow marks")
  fi
  for wanted in "${fortified[@]}"; do
    if [ "$wanted" = "$file" ] && ! grep -qE '__[a-z_]+_chk(@|$)' <<<"$symbols"; then
      problems+=("no fortified functions")
    fi
  done
  if [ ${#problems[@]} -gt 0 ]; then
    echo "$file: ${problems[*]}" >&2
    fail=1
  fi
done
exit $fail
