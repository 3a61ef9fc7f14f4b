#!/usr/bin/env bash
# The game in the browser: installs what is missing (Emscripten and the
# rest, from Debian's packages), builds the libraries from Debian's source
# packages into a cache outside the work tree (once), builds the game into
# build-web/ and serves it on 127.0.0.1.
#
#   bash scripts/web.sh                 build and serve (PORT=8080 by default)
#   bash scripts/web.sh --build-only    build only
#
# build-web/ then holds the whole game (index.html and what it loads): copy
# those files to any static web host to play it on a phone.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_only=0
for a in "$@"; do
  case "$a" in
    --build-only) build_only=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

bash scripts/web/setup.sh
prefix=$(bash scripts/web/deps.sh | tail -1)

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE="$(dirname "$prefix")/emscripten-cache"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
jobs=${TRUCKGAME_WEB_JOBS:-4}

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
if [ ! -f build-web/CMakeCache.txt ] || ! grep -q "CMAKE_PREFIX_PATH:.*=$prefix\$" build-web/CMakeCache.txt; then
  emcmake cmake --preset web -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DTRUCKGAME_FONT_FILE="$font" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
fi
cmake --build build-web -j"$jobs"

echo "web.sh: the game is in build-web/ (index.html with what it loads)"
[ "$build_only" = 1 ] && exit 0
exec node scripts/web/serve.js build-web "${PORT:-8080}"
