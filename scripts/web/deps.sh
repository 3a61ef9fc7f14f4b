#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2 with its mixer and font
# libraries, FreeType, libpng, zlib, Bullet) from Debian's source packages,
# with Emscripten, into a cache folder outside the work tree. A folder that is
# complete is reused as it is: only a change of the pinned versions or of this
# recipe's revision builds a new one.
#
#   scripts/web/deps.sh            build when missing, print the prefix
#   scripts/web/deps.sh --check    exit 0 when the cache is complete, 1 if not
#   TRUCKGAME_WEB_DEPS=DIR         use DIR as the cache root
#   TRUCKGAME_WEB_JOBS=N           parallel jobs (default 4)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=versions.sh
source "$here/versions.sh"

root=${TRUCKGAME_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/truckgame-web-deps}
prefix="$root/$web_deps_key"
jobs=${TRUCKGAME_WEB_JOBS:-4}

if [ "${1:-}" = --check ]; then
  [ -f "$prefix/.complete" ]
  exit
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
echo "web deps: building into $prefix (first time only; several minutes)" >&2
src="$prefix/src"
log="$prefix/build.log"
# A build that stopped half-way goes on from the last library it finished.
mkdir -p "$src" "$prefix/include" "$prefix/lib"

# Debian's emcc runs its JavaScript tools with the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Emscripten keeps its own cache of system libraries; a user's copy keeps the
# system one untouched.
export EM_CACHE="$root/emscripten-cache"
if [ ! -d "$EM_CACHE" ]; then
  cp -r /usr/share/emscripten/cache "$EM_CACHE.tmp" && mv "$EM_CACHE.tmp" "$EM_CACHE"
fi

# Each library is one step; a finished step leaves a mark and is not redone.
current=""
step() { current=$1; echo "web deps: $*" >&2; }
done_step() { touch "$prefix/.done-$current"; }
pending() { [ ! -f "$prefix/.done-$1" ]; }
run() { "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; echo "web deps: failed: $* (log: $log)" >&2; exit 1; }; }

fetch() { # source package, pinned version → unpacked in $src/<package>-src
  [ -d "$src/$1-src" ] && return 0
  (cd "$src" && run apt-get source --download-only -q "$1=$2" && run dpkg-source -x --no-check "$1"_*.dsc "$1-src.tmp" \
   && mv "$1-src.tmp" "$1-src")
}

cflags="-O2"
common_cmake=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
              -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags")

step "fetching the source packages"
for pkg in "${!web_deps_versions[@]}"; do fetch "$pkg" "${web_deps_versions[$pkg]}"; done

# SDL2's configure runs for minutes on one core: it goes on beside the other libraries.
sdl_pid=""
if pending SDL2; then
  (
    log="$prefix/build-sdl2.log"
    step SDL2 "(in the background; its configure takes minutes)"
    # No threads: the game's background work runs on the main thread in the
    # browser (the page then needs no shared memory).
    cd "$src/libsdl2-src" && CFLAGS="$cflags" run emconfigure ./configure --host=wasm32-unknown-emscripten \
       --prefix="$prefix" --disable-shared --enable-static --disable-assembly --disable-threads --disable-cpuinfo \
     && run emmake make -j"$jobs" && run emmake make install
    done_step
  ) &
  sdl_pid=$!
fi

if pending zlib; then
step zlib
# zlib's CMake build does not configure under Emscripten; its own script does.
(cd "$src/zlib-src" && CFLAGS="$cflags" run emconfigure ./configure --static --prefix="$prefix" && run emmake make -j"$jobs" install)
done_step
fi

if pending libpng; then
step libpng
(cd "$src/libpng1.6-src" && run emcmake cmake -S . -B build-web "${common_cmake[@]}" \
   -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
   -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DM_LIBRARY="" \
 && run cmake --build build-web -j"$jobs" && run cmake --install build-web)
done_step
fi

if pending freetype; then
step freetype
# FreeType's own copy of zlib clashes with libpng's at link: it uses ours.
(cd "$src/freetype-src" && run emcmake cmake -S . -B build-web "${common_cmake[@]}" \
   -DHAVE_UNISTD_H=1 -DHAVE_FCNTL_H=1 -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
   -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
 && run cmake --build build-web -j"$jobs" && run cmake --install build-web)
done_step
fi

if pending bullet; then
step bullet
(cd "$src/bullet-src" && run emcmake cmake -S . -B build-web "${common_cmake[@]}" \
   -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
   -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
   -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
 && run cmake --build build-web -j"$jobs" && run cmake --install build-web)
done_step
fi

if [ -n "$sdl_pid" ]; then
  wait "$sdl_pid" || { echo "web deps: SDL2 failed" >&2; exit 1; }
  echo "web deps: SDL2 done" >&2
fi

if pending SDL2_mixer; then
step SDL2_mixer
# The game's clips are WAV files: every other decoder stays out.
(cd "$src/libsdl2-mixer-src" && run emcmake cmake -S . -B build-web "${common_cmake[@]}" -DSDL2MIXER_VENDORED=OFF \
   -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
   -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
   -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
 && run cmake --build build-web -j"$jobs" && run cmake --install build-web)
done_step
fi

if pending SDL2_ttf; then
step SDL2_ttf
(cd "$src/libsdl2-ttf-src" && run emcmake cmake -S . -B build-web "${common_cmake[@]}" -DSDL2TTF_VENDORED=OFF \
   -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
   -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
 && run cmake --build build-web -j"$jobs" && run cmake --install build-web)
done_step
fi

# Header-only libraries come from the system's Debian packages, copied so that
# no other system header is on the web build's include path; small CMake
# package files let the game's find_package calls find them here. spdlog and
# fmt are used header-only, as they are not built for the browser.
step "header-only libraries"
for d in glm nlohmann spdlog fmt; do
  [ -d "/usr/include/$d" ] || { echo "web deps: /usr/include/$d is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  rm -rf "${prefix:?}/include/$d"
  cp -r "/usr/include/$d" "$prefix/include/"
done
header_package() { # name, version, target, extra definitions
  mkdir -p "$prefix/lib/cmake/$1"
  cat >"$prefix/lib/cmake/$1/$1Config.cmake" <<CONFIG
if(NOT TARGET $3)
  add_library($3 INTERFACE IMPORTED)
  set_target_properties($3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include"
                        INTERFACE_COMPILE_DEFINITIONS "$4")
endif()
CONFIG
  cat >"$prefix/lib/cmake/$1/$1ConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION "$2")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG
}
header_package nlohmann_json "$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | cut -d- -f1)" nlohmann_json::nlohmann_json ""
header_package glm "$(dpkg-query -W -f='${Version}' libglm-dev | cut -d- -f1 | sed 's/^[0-9]*://; s/+.*//')" glm::glm ""
header_package spdlog "$(dpkg-query -W -f='${Version}' libspdlog-dev | cut -d- -f1 | sed 's/^[0-9]*://; s/+.*//')" spdlog::spdlog \
  "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY"
# The CMake builds of the mixer and the font library install no pkg-config
# entries for static libraries; the game's build finds them through these.
pc_entry() { # name, version, libraries, requires
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
Name: $1
Description: $1 for the web build
Version: $2
Requires: $4
Libs: -L\${prefix}/lib $3
Cflags: -I\${prefix}/include/SDL2
PC
}
pc_entry SDL2_mixer 2.6.2 -lSDL2_mixer sdl2
pc_entry SDL2_ttf 2.20.1 "-lSDL2_ttf -lfreetype -lpng16 -lz" sdl2

# The browser's GL is WebGL2, linked by emcc itself: the loader the desktop
# build takes from pkg-config stands here as an entry with no flags.
cat >"$prefix/lib/pkgconfig/epoxy.pc" <<'PC'
Name: epoxy
Description: WebGL2 through Emscripten (no loader needed)
Version: 1.5.10
Libs:
Cflags:
PC

rm -rf "$src"
touch "$prefix/.complete"
echo "web deps: built in $(( $(date +%s) - started )) s" >&2
echo "$prefix"
