#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-sanitize/ and runs the whole test
# suite there, then a one-minute soak of the sanitized game. The leak suppressions for system
# libraries are in cmake/SanitizerDefaults.cpp; a report from the engine's own code fails the run.
# Usage: tools/sanitize.sh [soak seconds, default 60; 0 leaves the soak out]
set -euo pipefail
cd "$(dirname "$0")/.."
soak_seconds="${1:-60}"
bash tools/install-deps.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=ON \
  -DORVEX_BUILD_BENCH=OFF -DORVEX_BUILD_EXAMPLES=ON
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
(cd build-sanitize && ctest --output-on-failure -j"$(nproc)" --timeout 900)
if [ "$soak_seconds" -gt 0 ]; then
  bash tools/soak.sh "$soak_seconds" build-sanitize/run/HueDuel
fi
