#!/usr/bin/env bash
# Installs what is missing, builds, runs every test and a one-minute soak of the game, then runs
# each fuzz harness for a bounded time (ORVEX_FUZZ_SECONDS each, default 15; 0 leaves the fuzzing out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# The game played by random keys for a minute: no crash, memory flat.
bash tools/soak.sh 60
# A program of its own built against the engine as a subproject and as an installed package.
bash tools/check-consumer.sh
fuzz_seconds="${ORVEX_FUZZ_SECONDS:-15}"
if [ "$fuzz_seconds" -gt 0 ]; then
  bash tools/fuzz.sh "$fuzz_seconds"
fi
