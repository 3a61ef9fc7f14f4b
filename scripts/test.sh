#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test; then does the same with the address and undefined-behaviour sanitizers;
# then, where clang is installed, builds the fuzz targets and runs each for a
# few seconds from its seeds (a longer run: see tests/fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

echo "== release build (warnings are errors)"
cmake --preset ci >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

echo "== sanitizer build (address, undefined)"
cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j"$jobs"
# The runs that play whole levels one after another (three to nineteen of them)
# take minutes each under the sanitizers; they run in the release build above,
# and every component they drive has its own tests here.
whole_runs='^(Autopilot|Playthrough|CargoLoop)\.|^LevelCheck\.EveryShipped'
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure -E "$whole_runs"

if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets (clang, libFuzzer), a short run each"
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_targets
  bash tests/fuzz/run.sh 10
else
  echo "== fuzz targets skipped: clang++ is not installed"
fi
