#!/usr/bin/env bash
# Builds examples/consumer outside the tree twice, with Orvex as a subproject and with Orvex
# installed from build/, and runs each for a few frames under SDL's offscreen driver, started
# from another working directory so that it finds its runtime folder and its own data beside
# itself; then checks that programs defining main instead of void Main() fail to link, naming
# Main, also where GCC splits a cold part off that main (in the Release build, with its own
# flags and with -O2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

run() {
  local program=$1
  local out
  out=$(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 120 "$program")
  echo "$out"
  grep -q "consumer: 10 frames" <<<"$out"
  grep -q "consumer: sound found" <<<"$out"
}

echo "check-consumer: installed package"
cmake --install build --prefix "$work/prefix" >/dev/null
cmake -S examples/consumer -B "$work/installed" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/installed" -j"$jobs" >/dev/null
run "$work/installed/consumer"

echo "check-consumer: subproject"
# Without a build type, as a newcomer configures it: the engine builds optimised all the same.
cmake -S examples/consumer -B "$work/sub" -DORVEX_SOURCE="$root" >/dev/null
grep -q -- "-O2" "$work/sub/orvex/engine/CMakeFiles/orvex.dir/flags.make"
cmake --build "$work/sub" -j"$jobs" >/dev/null
run "$work/sub/consumer"

echo "check-consumer: a program that defines main instead of void Main() does not build"
named_main="multiple definition of \`Orvex_write_void_Main_instead_of_main'"
for case in "sub:main_with_header:$named_main" "sub:main_alone:multiple definition of \`main'" \
    "installed:main_cold:$named_main" "installed:main_cold_O2:$named_main"; do
  tree=${case%%:*}
  rest=${case#*:}
  name=${rest%%:*}
  if out=$(cmake --build "$work/$tree" --target "consumer_$name" 2>&1); then
    echo "consumer_$name was built"
    exit 1
  fi
  grep -F "${rest#*:}" <<<"$out"
done
# The two main_cold cases stand for what they claim only while GCC splits the handler off.
for name in main_cold main_cold_O2; do
  nm "$work/installed/CMakeFiles/consumer_$name.dir/main_cold.cpp.o" | grep -q "Orvex_write_void_Main_instead_of_main\.cold"
done
echo "check-consumer: passed"
