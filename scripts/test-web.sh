#!/usr/bin/env bash
# The web build's stage of the test command: builds the game for the browser
# and runs its tests (tests/web: the wasm build headless under node against
# the native build, and the page in Debian's headless chromium). The library
# cache it needs is built first when missing, once per machine: that time is
# printed on its own, apart from the stage's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TRUCKGAME_WEB_JOBS:-4}
export TRUCKGAME_WEB_JOBS=$jobs

bash scripts/web/setup.sh
if ! bash scripts/web/deps.sh --check; then
  echo "== web: building the library cache (first time on this machine)"
  cache_start=$(date +%s)
  bash scripts/web/deps.sh >/dev/null
  echo "== web: library cache built in $(( $(date +%s) - cache_start )) s (not part of the stage's time)"
fi

stage_start=$(date +%s)
echo "== web build"
bash scripts/web.sh --build-only
# The native game the wasm build is compared with (the release stage has
# built it already; this only makes sure it is of the same sources).
[ -f build/build.ninja ] || cmake --preset ci >/dev/null
cmake --build build --target truckgame -j"$jobs"
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "== web tests (the build took $(( $(date +%s) - stage_start )) s)"
node --test tests/web/
