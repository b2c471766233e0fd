#!/usr/bin/env bash
# Builds examples/consumer outside the tree twice, with Orvex installed from build/ (configured
# without a build type, as a newcomer does) and with Orvex as a subproject in a Release build
# that must give no warning, and runs each for a few frames under SDL's offscreen driver,
# started from another working directory so that it finds its runtime folder and its own data
# beside itself. The Release build also compiles and links every C++ block of README.md; then
# programs defining main instead of void Main() must fail to link, naming Main.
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

# Writes each fenced C++ block of README.md into $1: a block with "void Main()" as
# program_NN.cpp, any other as snippet_NN.cpp, the body of a function of its own. #line keeps
# the compiler's messages on the README's lines.
extract_readme_code() {
  local out=$1
  mkdir -p "$out"
  awk -v out="$out" -v readme="$root/README.md" '
    function flush(   name, file) {
      if (body ~ /void Main\(\)/) {
        name = sprintf("program_%02d", n)
        file = out "/" name ".cpp"
        printf "#line %d \"%s\"\n%s", start + 1, readme, body > file
        ++programs
      } else {
        name = sprintf("snippet_%02d", n)
        file = out "/" name ".cpp"
        printf "#include \"engine/api/Orvex.hpp\"\n#include \"engine/core/OrvexEngine.hpp\"\n\nusing namespace orx;\n\nvoid ReadmeSnippet%02d()\n{\n#line %d \"%s\"\n%s}\n", n, start + 1, readme, body > file
      }
      close(file)
    }
    !inside && /^[[:space:]]*```(cpp|c\+\+)[[:space:]]*$/ { inside = 1; ++n; start = NR; body = ""; next }
    inside && /^[[:space:]]*```[[:space:]]*$/ { inside = 0; flush(); next }
    inside { body = body $0 "\n" }
    END {
      if (inside) { print "README.md: the C++ block at line " start " is not closed" > "/dev/stderr"; exit 1 }
      if (programs < 1) { print "README.md: no C++ block with void Main()" > "/dev/stderr"; exit 1 }
      print "check-consumer: " n " C++ blocks of README.md, " programs " of them programs"
    }' "$root/README.md"
}

echo "check-consumer: installed package"
cmake --install build --prefix "$work/prefix" >/dev/null
cmake -S examples/consumer -B "$work/installed" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/installed" -j"$jobs" >/dev/null
run "$work/installed/consumer"

echo "check-consumer: without a build type, the engine is optimised and the program's own code is not"
cmake -S examples/consumer -B "$work/plain" -DORVEX_SOURCE="$root" >/dev/null
grep -q -- "-O2" "$work/plain/orvex/engine/CMakeFiles/orvex.dir/flags.make"
if grep -q -- "-O[0-9s]" "$work/plain/CMakeFiles/consumer.dir/flags.make"; then
  echo "the program's own code was given an optimisation level"
  exit 1
fi

echo "check-consumer: subproject, Release, no warning, with the README's code"
extract_readme_code "$work/readme"
cmake -S examples/consumer -B "$work/sub" -DORVEX_SOURCE="$root" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCONSUMER_README_CODE="$work/readme" >/dev/null
grep -q -- "-O3" "$work/sub/orvex/engine/CMakeFiles/orvex.dir/flags.make"
if ! cmake --build "$work/sub" -j"$jobs" >"$work/sub.log" 2>&1 || grep -i "warning:" "$work/sub.log"; then
  grep -i -B2 -A8 "error\|warning:" "$work/sub.log" | head -n 200
  exit 1
fi
run "$work/sub/consumer"

echo "check-consumer: a program that defines main instead of void Main() does not build"
named_main="multiple definition of \`Orvex_write_void_Main_instead_of_main'"
for case in "main_with_header:$named_main" "main_alone:multiple definition of \`main'" \
    "main_cold:$named_main" "main_cold_O2:$named_main"; do
  name=${case%%:*}
  if out=$(cmake --build "$work/sub" --target "consumer_$name" 2>&1); then
    echo "consumer_$name was built"
    exit 1
  fi
  grep -F "${case#*:}" <<<"$out"
done
# The two main_cold cases stand for what they claim only while GCC splits the handler off.
for name in main_cold main_cold_O2; do
  if ! nm "$work/sub/CMakeFiles/consumer_$name.dir/main_cold.cpp.o" | grep -q "Orvex_write_void_Main_instead_of_main\.cold"; then
    echo "consumer_$name: the compiler split no cold part off main; the case no longer shows it"
    exit 1
  fi
done
echo "check-consumer: passed"
