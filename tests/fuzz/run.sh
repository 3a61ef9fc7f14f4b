#!/usr/bin/env bash
# Runs every fuzz target of a build folder (build-fuzz/ unless given) for
# SECONDS seconds (default 10) from its seeds, as many at once as there are
# cores. The corpus each run grows and any crashing input stay in the build
# folder, never in the source tree. Exits non-zero when a target finds a crash.
#   cmake --preset fuzz && cmake --build build-fuzz --target fuzz_targets
#   bash tests/fuzz/run.sh 600
#   bash tests/fuzz/run.sh 10 build-sanitize    # what scripts/test.sh runs
#   FUZZ_JOBS=1 bash tests/fuzz/run.sh 60      # one target at a time (a shared machine)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
out=${2:-build-fuzz}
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

# Scene and prefab files may be as large as a real one can get (deep nesting
# and long lists need room); the other files are small.
max_len_of() {
  case $1 in
    scene|prefab) echo 1048576 ;;
    *) echo 65536 ;;
  esac
}

# One target's run; its verdict goes to its .result file, its log beside it.
run_one() {
  local name=$1 log="$out/fuzz-$1.log"
  mkdir -p "$out/corpus/$name"
  if "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$name")" \
       -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "$(seeds_of "$name")" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in $seconds s, no crash" >"$out/fuzz-$name.result"
  else
    echo "fuzz_$name: FAILED (see $log; the input is in $out/artifacts/)" >"$out/fuzz-$name.result"
  fi
}

targets=(scene prefab buildlist store touch)
parallel=${FUZZ_JOBS:-$(nproc)}
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
  run_one "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
  cat "$out/fuzz-$name.result"
  if grep -q FAILED "$out/fuzz-$name.result"; then
    tail -n 30 "$out/fuzz-$name.log"
    failed=1
  fi
done
exit $failed
