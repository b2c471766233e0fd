#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang under AddressSanitizer and UBSan in build-fuzz/ and runs
# each for a bounded time (seconds, default 60): bash tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEX_BUILD_FUZZ=ON -DORVEX_SANITIZE=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)"

# Seed inputs made here with the ffmpeg tool, so that the readers are reached from the start.
seeds=build-fuzz/corpus
mkdir -p "$seeds/fuzz_WavFuzz" "$seeds/fuzz_OggFuzz"
ff="ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=500:duration=0.05"
[ -e "$seeds/fuzz_WavFuzz/seed16.wav" ] || $ff -ac 2 "$seeds/fuzz_WavFuzz/seed16.wav"
[ -e "$seeds/fuzz_WavFuzz/seed8.wav" ] || $ff -ac 1 -c:a pcm_u8 "$seeds/fuzz_WavFuzz/seed8.wav"
[ -e "$seeds/fuzz_WavFuzz/seedf.wav" ] || $ff -ac 2 -c:a pcm_f32le "$seeds/fuzz_WavFuzz/seedf.wav"
[ -e "$seeds/fuzz_OggFuzz/seed.ogg" ] || $ff -c:a libvorbis "$seeds/fuzz_OggFuzz/seed.ogg"
for harness in build-fuzz/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  corpus="$seeds/$(basename "$harness")"
  mkdir -p "$corpus"
  echo "fuzz: $(basename "$harness") for ${seconds}s"
  "$harness" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus"
done
