#!/usr/bin/env bash
# Builds examples/consumer outside the tree twice, with Orvex as a subproject and with Orvex
# installed from build/, and runs each for a few frames under SDL's offscreen driver, started
# from another working directory so that it finds its runtime folder beside itself.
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
}

echo "check-consumer: installed package"
cmake --install build --prefix "$work/prefix" >/dev/null
cmake -S examples/consumer -B "$work/installed" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/installed" -j"$jobs" >/dev/null
run "$work/installed/consumer"

echo "check-consumer: subproject"
cmake -S examples/consumer -B "$work/sub" -DCMAKE_BUILD_TYPE=Release -DORVEX_SOURCE="$root" >/dev/null
cmake --build "$work/sub" -j"$jobs" >/dev/null
run "$work/sub/consumer"
echo "check-consumer: passed"
