#!/usr/bin/env bash
# Runs HueDuel on a private Xvfb for a while (600 s by default) under random key presses and
# checks that it neither crashes nor reports a sanitizer error (leaks included, as it ends on
# Escape), and that its resident memory stays flat once it has warmed up (the first minute, or
# the first third of a shorter run): the peak of the last half of the rest may exceed the peak
# of the first half by 5% (at least 8 MB).
# Usage: tools/soak.sh [seconds] [program]   (program: build/run/HueDuel; one built with
# -DORVEX_SANITIZE=ON, such as build-asan/run/HueDuel, runs under its sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
program="$(realpath "${2:-build/run/HueDuel}")"
run_dir="$(dirname "$program")"
warmup=$(( seconds / 3 < 60 ? seconds / 3 : 60 ))

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The game's working directory: its engine folder links to the staged files, with our own
# configuration (no splash).
mkdir "$work/engine"
for entry in "$run_dir"/engine/*; do
  [ "$(basename "$entry")" = config.ini ] || ln -s "$entry" "$work/engine/"
done
printf '[Window]\nbDisplaySplash = false\n' > "$work/engine/config.ini"

exec 3> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 2> "$work/xvfb.log" &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Built with AddressSanitizer: Mesa's software driver is kept loaded to the end (unloaded at
# exit, what it still holds would be reported as leaks of an unknown module), and what the
# system's dbus and fontconfig libraries keep until exit is not reported.
preload=""
asan_lib="$(ldd "$program" | awk '/libasan\.so/ { print $3; exit }')"
if [ -n "$asan_lib" ]; then
  swrast="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n1 || true)"
  preload="$asan_lib${swrast:+ $swrast}"
  printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' > "$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

(cd "$work" && LD_PRELOAD="$preload" exec "$program" 2> "$work/stderr.txt") &
game_pid=$!
wid=""
warned=""
for _ in $(seq 600); do
  # On the software rasterizer the start shows the WARP warning first and waits for it.
  # (xdotool's search matches no name outside ASCII: the names are compared here.)
  for box in $(xdotool search --onlyvisible --name '.*' 2>/dev/null || true); do
    if [ "$(xdotool getwindowname "$box" 2>/dev/null || true)" = "初期化エラー" ]; then
      xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
      warned=yes
    fi
  done
  wid="$(xdotool search --onlyvisible --name '^Hue Duel$' 2>/dev/null | head -n1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$warned" ] && echo "soak: answered the start's warning box"
if [ -z "$wid" ]; then
  echo "soak: the window did not appear"; cat "$work/stderr.txt"; exit 1
fi

# True, after printing them, when the game's standard error holds sanitizer reports.
sanitizer_report() {
  local pattern="ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer"
  grep -qE "$pattern" "$work/stderr.txt" || return 1
  echo "soak: sanitizer report"
  sed -En "/$pattern/,\$p" "$work/stderr.txt" | head -n 200
}

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0; }

# Every key the game reads; Escape would end it. Enter comes often so that the scenes move on.
keys=(Return Return Return Up Down Left Right Left Right z x c space BackSpace Return Right)
RANDOM=20140300
start=$SECONDS
first_peak=0
last_peak=0
next_sample=0
echo "soak: ${seconds}s on $DISPLAY, warm-up ${warmup}s"
while (( SECONDS - start < seconds )); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "soak: the game ended after $(( SECONDS - start ))s"
    sanitizer_report || tail -n 20 "$work/stderr.txt"
    exit 1
  fi
  key="${keys[RANDOM % ${#keys[@]}]}"
  xdotool windowfocus --sync "$wid" keydown "$key" 2>/dev/null || true
  sleep 0.1
  xdotool windowfocus --sync "$wid" keyup "$key" 2>/dev/null || true
  sleep "0.$(( RANDOM % 4 ))"
  elapsed=$(( SECONDS - start ))
  if (( elapsed >= next_sample )); then
    now="$(rss)"
    if (( elapsed >= warmup + (seconds - warmup) / 2 )); then
      (( now > last_peak )) && last_peak=$now
    elif (( elapsed >= warmup )); then
      (( now > first_peak )) && first_peak=$now
    fi
    echo "soak: ${elapsed}s resident ${now} kB"
    next_sample=$(( elapsed + 10 ))
  fi
done

if sanitizer_report; then
  exit 1
fi
allowed=$(( first_peak / 20 > 8192 ? first_peak / 20 : 8192 ))
echo "soak: resident peak ${first_peak} kB after the warm-up, ${last_peak} kB in the last half"
if (( last_peak > first_peak + allowed )); then
  echo "soak: resident memory grew by $(( last_peak - first_peak )) kB"; exit 1
fi

# Escape ends it cleanly.
xdotool windowfocus --sync "$wid" key Escape 2>/dev/null || true
for _ in $(seq 1200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "soak: Escape did not end the game"; exit 1
fi
status=0
wait "$game_pid" || status=$?
game_pid=""
# The leak check runs as the game ends.
if sanitizer_report; then
  exit 1
fi
if (( status != 0 )); then
  echo "soak: the game exited with $status"; tail -n 20 "$work/stderr.txt"; exit 1
fi
echo "soak: passed"
