#!/usr/bin/env bash
# How long the player takes to exit after a SIGTERM sent while it plays, on
# every slide of the embedded demo and on the slide holding every image effect
# (make_demo --bench writes each as a project of its own, a slide that stays).
# The player runs headless on Mesa's software rasteriser (llvmpipe), pinned
# to two cores, full screen on the offscreen display.
#
#   bench/quit_latency.sh [BUILD_DIR] [CORES] [PLAY_SECONDS] [PROJECT...]
#
# BUILD_DIR defaults to build, CORES to 6,7, PLAY_SECONDS (how long each
# project plays before the signal) to 6: on a loaded machine a project may
# still be loading and preparing its slide after a few seconds: a signal that
# comes while it loads ends the load, one that comes while its slides are
# prepared is answered once they are. Prints one line per project: the
# milliseconds from the signal to the exit and the exit code; a player still
# running 10 s after the signal is killed and shown as "killed". The last
# lines give the slowest exit and how many took longer than 1 s. Projects
# named after the first three arguments are played instead of the demo's
# slides: a large one with PLAY_SECONDS under its load time (0.5, say) gives
# the exit from the middle of its load.
set -uo pipefail
build=${1:-build}
cores=${2:-6,7}
play=${3:-6}
player="$build/bin/tolvessa"
maker="$build/tools/make_demo"
for tool in "$player" "$maker"; do
  [[ -x $tool ]] || { echo "missing $tool (build the tolvessa and make_demo targets)" >&2; exit 2; }
done

projects=("${@:4}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ((${#projects[@]} == 0)); then
  "$maker" "$dir/demo.prj" --bench "$dir" || { echo "make_demo failed" >&2; exit 2; }
  projects=("$dir"/slide_*.prj "$dir/all_effects.prj")
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

worst=0 worst_name="" late=0 count=0
for project in "${projects[@]}"; do
  taskset -c "$cores" "$player" "$project" >/dev/null 2>&1 &
  pid=$!
  sleep "$play"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "$(basename "$project") exited before the signal (code $?)"
    continue
  fi
  sent=$(now_ms)
  kill -TERM "$pid"
  result=""
  while kill -0 "$pid" 2>/dev/null; do
    if (( $(now_ms) - sent > 10000 )); then
      kill -KILL "$pid"
      result=killed
      break
    fi
    sleep 0.005
  done
  wait "$pid"
  code=$?
  ms=$(( $(now_ms) - sent ))
  count=$((count + 1))
  (( ms > 1000 )) && late=$((late + 1))
  if (( ms > worst )); then worst=$ms worst_name=$(basename "$project"); fi
  printf '%-18s %6d ms  %s\n' "$(basename "$project")" "$ms" "${result:-code $code}"
done
echo "slowest: $worst ms ($worst_name); over 1 s: $late of $count"
