#!/usr/bin/env bash
# Installs what is missing, builds the player and plays its embedded demo project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DZOR_BENCH=OFF >/dev/null
cmake --build build --target tolvessa
exec build/bin/tolvessa "$@"
