#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# optimised build, then the byte readers, loaders and everything else under
# AddressSanitizer and UndefinedBehaviorSanitizer, with each fuzz target fed
# random bytes; all targets share FUZZ_TOTAL_SECONDS (default 540) evenly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure)

CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DZOR_SANITIZE=ON -DZOR_FUZZ=ON -DZOR_BENCH=OFF >/dev/null
cmake --build build-san -j "$jobs"
# The runtime's __tls_get_addr hook mistakes some dynamic TLS blocks (the GL
# driver's) for an old glibc layout and makes the leak checker's tracer read a
# wild address at exit, now and then; with it off, those blocks are still found
# through the thread's own pointers to them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The fuzz time is one fixed total, shared evenly by however many targets there are.
fuzzers=()
for fuzzer in build-san/fuzz/fuzz_*; do [ -x "$fuzzer" ] && fuzzers+=("$fuzzer"); done
total=${FUZZ_TOTAL_SECONDS:-540}
each=$(( ${#fuzzers[@]} ? total / ${#fuzzers[@]} : 0 ))
(( each >= 5 )) || each=5
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  echo "== $name for $each s"
  # A legal project may fill a particle system to its cap of 1 048 576 at its
  # start: up to a minute for one input under the sanitizers, slow but not a
  # hang, so one input may take two before it counts as one.
  "$fuzzer" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" $([ -d "$seeds" ] && echo "$seeds") 2>&1 | tail -n 12
  rm -rf "$corpus"
done
(cd build-san && ctest -j "$jobs" --output-on-failure)
