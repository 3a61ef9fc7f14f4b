#!/usr/bin/env bash
# Installs what is missing, builds the game (the binary and its packaged
# assets, no tests or benchmarks) and starts it in its window.
# Extra arguments go to the game (see build/truckgame --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build --target truckgame -j"$(nproc)"
exec ./build/truckgame "$@"
