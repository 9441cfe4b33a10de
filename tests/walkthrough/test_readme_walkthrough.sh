#!/usr/bin/env bash
# Runs the README's simulator walkthrough as it is written: its command lines
# are read out of README.md and run in a scratch folder that holds the built
# programs as build/release/bin (a portable program folder), with HOME there
# too. Then an update of every step goes to the simulator over both links, as
# the configurator starts it for a project with and without Ethernet port.
#
#   test_readme_walkthrough.sh BIN_DIR SOURCE_DIR
set -euo pipefail

bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d)
sim_pid=
cleanup() {
  if [[ -n $sim_pid ]]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; [[ -f $scratch/sim.log ]] && sed 's/^/  sim: /' "$scratch/sim.log" >&2; exit 1; }

# The walkthrough's commands: the indented lines of "Updating a converter, or
# the simulator" that run raduvaviri-sim.
mapfile -t commands < <(awk '/^## Updating a converter, or the simulator/{on=1; next} /^## /{on=0}
                             on && /^    build\/release\/bin\/raduvaviri-sim /{sub(/^    /, ""); print}' \
                             "$source_dir/README.md")
[[ ${#commands[@]} -eq 2 ]] || fail "expected two raduvaviri-sim commands in the README, found ${#commands[@]}"
[[ ${commands[0]} == *--write-firmware* ]] || fail "the first command writes no firmware: ${commands[0]}"

workspace=$scratch/build/release/bin
mkdir -p "$workspace" "$scratch/home"
for program in raduvaviri-sim raduvaviri-cli Ser_43916_Update TCP_43916_Update; do
  ln -s "$bin/$program" "$workspace/$program"
done
touch "$workspace/Raduvaviri.portable"
cd "$scratch"
export HOME=$scratch/home

# 1. The firmware, as written.
eval "${commands[0]}" > write.log 2>&1 || fail "\"${commands[0]}\" failed: $(cat write.log)"
for name in sim43916.sim sim43916K.sim; do
  [[ -s $workspace/MASTER/$name ]] || fail "no MASTER/$name after \"${commands[0]}\""
done

# 2. The simulator, as written; it ends with this script.
eval "${commands[1]} --watch-pid $$" > sim.log 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  grep -q ' ready$' sim.log 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || fail "the simulator ended"
  sleep 0.1
done
grep -q ' ready$' sim.log || fail "the simulator did not get ready"
state=$HOME/sim-state
[[ -d $state ]] || fail "no state folder $state"

# 3. A project, built as "Update Device" builds it.
project=$workspace/PROJECTS/Line_1
mkdir -p "$project"
cp "$source_dir/tests/data/model/ParGen_new_project.xml" "$project/ParGen.xml"
"$workspace/raduvaviri-cli" build "$project" > build.log 2>&1 || fail "build failed: $(cat build.log)"

# 4. "Firmware + Configuration" with "Read Back" over TCP/IP to 127.0.0.1, the
#    parameter text the configurator builds.
"$workspace/TCP_43916_Update" 127.0.0.1 2007 FW FR PW PR "$workspace/MASTER/sim43916K.sim" \
  "$project/bin/bank2.bin" > tcp.log 2>&1 || fail "TCP/IP update failed: $(cat tcp.log)"
cmp -s "$state/firmware.sim" "$workspace/MASTER/sim43916K.sim" || fail "the device holds another firmware"
cmp -s "$state/bank2.bin" "$project/bin/bank2.bin" || fail "the device holds another bank2.bin"

# 5. The same over the simulator's serial port, as the port list offers it.
port=$(sed -n 's/.*serial on \(\/dev\/[^ ]*\) .*/\1/p' sim.log | head -n 1)
if [[ -n $port ]]; then
  rm -f "$state/firmware.sim"
  "$workspace/Ser_43916_Update" "$port" FW FR PW PR "$workspace/MASTER/sim43916.sim" "$project/bin/" \
    > serial.log 2>&1 || fail "serial update failed: $(cat serial.log)"
  cmp -s "$state/firmware.sim" "$workspace/MASTER/sim43916.sim" || fail "the device holds another firmware (serial)"
  cmp -s "$state/bank.bin" "$project/bin/bank.bin" || fail "the device holds another bank.bin"
fi
echo "1 passed, 0 failed"
