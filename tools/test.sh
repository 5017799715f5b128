#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# optimised build, then the byte readers, loaders and everything else under
# AddressSanitizer and UndefinedBehaviorSanitizer, with each fuzz target fed
# random bytes; all targets share FUZZ_TOTAL_SECONDS (default 540) evenly and
# run side by side, as many at once as there are cores. Every step prints its
# wall time and the CPU time it took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpu_now: sets cpu_ms to the CPU time of every finished child so far.
# (`times` must run in this shell, not in a command substitution.)
cpu_now() {
  local line user sys t sec
  times >"$work/times"
  { read -r line; read -r user sys; } <"$work/times"
  cpu_ms=0
  for t in "$user" "$sys"; do  # 1m2.345s
    t=${t%s} sec=${t#*m}
    cpu_ms=$(( cpu_ms + 10#${t%%m*} * 60000 + 10#${sec%.*} * 1000 + 10#${sec#*.} ))
  done
}
# step NAME COMMAND...: runs COMMAND, then prints its wall and CPU seconds.
step() {
  local name=$1 start=$SECONDS cpu_start
  shift
  echo "== $name"
  cpu_now; cpu_start=$cpu_ms
  "$@"
  cpu_now
  echo "== $name: $(( SECONDS - start )) s wall, $(( (cpu_ms - cpu_start) / 1000 )) s CPU"
}

# ctest starts the longest tests first when it knows their times from an
# earlier run in the same build folder; a fresh folder takes them from
# .ci/test-times-NAME.txt (the tests that took over a second there), so that
# the step does not end on one core running a long test alone.
known_times() {  # known_times BUILD_DIR NAME
  local dir=$1/Testing/Temporary
  [ -f "$dir/CTestCostData.txt" ] || { mkdir -p "$dir"; cp ".ci/test-times-$2.txt" "$dir/CTestCostData.txt"; }
}

# ccache, when installed, is used through the compiler launcher (see CMakeLists.txt).
# The optimised build is the play command's -O2 without debug information,
# which the tests never use and which costs a third of a compile.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZOR_SANITIZE=OFF -DZOR_FUZZ=OFF -DZOR_BENCH=ON >/dev/null
step "optimised build" cmake --build build -j "$jobs"
known_times build optimised
step "tests" ctest --test-dir build -j "$jobs" --output-on-failure

# The sanitizer build writes its resources with the optimised build's tools
# rather than compiling them again.
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DZOR_SANITIZE=ON -DZOR_FUZZ=ON -DZOR_BENCH=OFF \
  -DZOR_HOST_TOOLS="$PWD/build" >/dev/null
step "sanitizer build" cmake --build build-san -j "$jobs"
# The runtime's __tls_get_addr hook mistakes some dynamic TLS blocks (the GL
# driver's) for an old glibc layout and makes the leak checker's tracer read a
# wild address at exit, now and then; with it off, those blocks are still found
# through the thread's own pointers to them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# fuzz_one FUZZER SECONDS: feeds one target random bytes (from its seeds on),
# its output kept in $work/NAME.log.
fuzz_one() {
  local name corpus seeds
  name=$(basename "$1")
  corpus="$work/corpus_$name"
  seeds=fuzz/corpus/${name#fuzz_}
  mkdir -p "$corpus"
  # A legal project may fill a particle system to its cap of 1 048 576 at its
  # start: up to a minute for one input under the sanitizers, slow but not a
  # hang, so one input may take two before it counts as one.
  "$1" -max_total_time="$2" -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" $([ -d "$seeds" ] && echo "$seeds") >"$work/$name.log" 2>&1
}
# fuzz_all: the fuzz time is one fixed total, shared evenly by however many
# targets there are; as many run at once as there are cores.
fuzz_all() {
  local fuzzers=() fuzzer total each pid status failed=0
  declare -A names=()
  for fuzzer in build-san/fuzz/fuzz_*; do [ -x "$fuzzer" ] && fuzzers+=("$fuzzer"); done
  total=${FUZZ_TOTAL_SECONDS:-540}
  each=$(( ${#fuzzers[@]} ? total / ${#fuzzers[@]} : 0 ))
  (( each >= 5 )) || each=5
  report() {  # report PID STATUS
    local name=${names[$1]}
    echo "== $name for $each s$( (( $2 == 0 )) || echo ": FAILED ($2)")"
    tail -n 12 "$work/$name.log"
  }
  for fuzzer in "${fuzzers[@]}"; do
    if (( ${#names[@]} >= jobs )); then
      status=0; wait -n -p pid || status=$?
      report "$pid" "$status"; (( status == 0 )) || failed=1
      unset "names[$pid]"
    fi
    fuzz_one "$fuzzer" "$each" &
    names[$!]=$(basename "$fuzzer")
  done
  while (( ${#names[@]} )); do
    status=0; wait -n -p pid || status=$?
    report "$pid" "$status"; (( status == 0 )) || failed=1
    unset "names[$pid]"
  done
  return $failed
}
step "fuzz" fuzz_all
known_times build-san sanitizer
step "sanitizer tests" ctest --test-dir build-san -j "$jobs" --output-on-failure
