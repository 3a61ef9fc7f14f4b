#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test and each benchmark for a moment; then does the same with clang and the
# address and undefined-behaviour sanitizers (no benchmarks), in a build that
# also makes the fuzz targets, and runs each of those for a few seconds from
# its seeds (a longer run: see tests/fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

echo "== release build (warnings are errors)"
cmake --preset ci >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

echo "== sanitizer build (clang: address, undefined; the tests and the fuzz targets)"
cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j"$jobs"
# The runs that play whole levels one after another (three to nineteen of them),
# and the world-label survey that drives levels to seven moments at five screen
# shapes in the window, take minutes each under the sanitizers; they run in the
# release build above, and every component they drive has its own tests here.
whole_runs='^(Autopilot|Playthrough|CargoLoop)\.|^LevelCheck\.EveryShipped|^Layout\.EveryWorldLabel'
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure -E "$whole_runs"

echo "== fuzz targets (libFuzzer), a short run each"
bash tests/fuzz/run.sh 10 build-sanitize

bash scripts/test-web.sh
