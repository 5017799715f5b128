#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# optimised build, then the byte readers, loaders and everything else under
# AddressSanitizer and UndefinedBehaviorSanitizer, with each fuzz target fed
# random bytes for FUZZ_SECONDS (default 60).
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
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for fuzzer in build-san/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  echo "== $name for ${FUZZ_SECONDS:-60} s"
  "$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" $([ -d "$seeds" ] && echo "$seeds") 2>&1 | tail -n 12
  rm -rf "$corpus"
done
(cd build-san && ctest -j "$jobs" --output-on-failure)
