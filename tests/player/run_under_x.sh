#!/usr/bin/env bash
# Runs a test program on a real X server with a window manager (Xvfb and
# openbox, installed by tools/install-deps.sh): the windows it opens are mapped,
# placed and made full screen as on a desktop. The screen is small (its size is
# the full-screen frame). Exits 77 (skipped) when either is missing.
#   run_under_x.sh PROGRAM [ARGS...]
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb or openbox missing"; exit 77; }
lock_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 800x450x24 -nolisten tcp 3>"$lock_dir/display" >"$lock_dir/xvfb.log" 2>&1 &
xvfb=$!
# On a small machine busy with other tests the server may take seconds to
# start: wait for it while it runs, up to half a minute.
for _ in $(seq 600); do
  [ -s "$lock_dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
display=:$(cat "$lock_dir/display" 2>/dev/null)
if [ "$display" = ":" ]; then kill "$xvfb" 2>/dev/null; echo "Xvfb did not start"; cat "$lock_dir/xvfb.log"; rm -rf "$lock_dir"; exit 1; fi
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
# Under the leak checker: what the message bus library keeps until exit is its own.
suppressions="$(cd "$(dirname "$0")" && pwd)/x_leaks.supp"
DISPLAY=$display SDL_VIDEODRIVER=x11 LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions" "$@"
code=$?
kill "$wm" "$xvfb" 2>/dev/null
wait "$wm" "$xvfb" 2>/dev/null
rm -rf "$lock_dir"
exit $code
