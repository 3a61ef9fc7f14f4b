#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for SECONDS seconds (default 10), one
# after the other, from its seeds. The corpus each run grows and any crashing
# input stay in build-fuzz/, never in the source tree. Exits non-zero when a
# target finds a crash.
#   cmake --preset fuzz && cmake --build build-fuzz --target fuzz_targets
#   bash tests/fuzz/run.sh 600
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
out=build-fuzz
mkdir -p "$out/artifacts" "$out/seeds/buildlist"
cp assets/scenes/build.json "$out/seeds/buildlist/"

seeds_of() {
  case $1 in
    scene) echo assets/scenes ;;
    prefab) echo assets/prefabs ;;
    buildlist) echo "$out/seeds/buildlist" ;;
    store) echo tests/fuzz/seeds/store ;;
    touch) echo tests/fuzz/seeds/touch ;;
  esac
}

failed=0
for name in scene prefab buildlist store touch; do
  mkdir -p "$out/corpus/$name"
  log="$out/fuzz-$name.log"
  if "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "$(seeds_of "$name")" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in $seconds s, no crash"
  else
    echo "fuzz_$name: FAILED (see $log; the input is in $out/artifacts/)"
    tail -n 30 "$log"
    failed=1
  fi
done
exit $failed
