# Debian source packages the web build's libraries come from, pinned to the
# versions of the main suite (the security suite's are not always served).
# shellcheck shell=bash
declare -A web_deps_versions=(
  [zlib]="1:1.2.13.dfsg-1"
  [libpng1.6]="1.6.39-2+deb12u5"
  [freetype]="2.12.1+dfsg-5+deb12u4"
  [bullet]="3.24+dfsg-2"
  [libsdl2]="2.26.5+dfsg-1"
  [libsdl2-mixer]="2.6.2+dfsg-2"
  [libsdl2-ttf]="2.20.1+dfsg-2"
)
# Bump when the recipe in deps.sh changes, so an old cache is not reused.
web_deps_revision=1
web_deps_key="emscripten-$(emcc -dumpversion 2>/dev/null || echo none)-r${web_deps_revision}-$(
  for k in "${!web_deps_versions[@]}"; do echo "$k=${web_deps_versions[$k]}"; done | sort | sha1sum | cut -c1-8)"
