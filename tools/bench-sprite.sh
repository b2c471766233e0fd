#!/usr/bin/env bash
# Runs the 2D benchmark (engine and SFML) on llvmpipe under a private Xvfb, then stops the server.
# Extra arguments go to the benchmark: rounds, then a part of a case name.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/bench_SpriteBench
[ -x "$bench" ] || { echo "build $bench first (tools/build.sh)"; exit 1; }
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb ":$display" -nolisten tcp -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"
SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 "$bench" "$(pwd)/build/run" "$@" &
bench_pid=$!
# On the software rasterizer the engine's start shows the WARP warning and waits for it.
# (xdotool's search matches no name outside ASCII: the names are compared here.)
while kill -0 "$bench_pid" 2>/dev/null; do
  for box in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
    if [ "$(xdotool getwindowname "$box" 2>/dev/null || true)" = "初期化エラー" ]; then
      xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    fi
  done
  sleep 0.2
done
wait "$bench_pid"
