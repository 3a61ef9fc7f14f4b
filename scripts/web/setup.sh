#!/usr/bin/env bash
# Installs, only when missing, what the web build and its tests need from
# Debian's packages (on top of scripts/setup.sh), and makes the source
# packages of the configured Debian mirror reachable for scripts/web/deps.sh.
set -euo pipefail

bash "$(dirname "${BASH_SOURCE[0]}")/../setup.sh"

packages=(emscripten dpkg-dev chromium nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# nodejs may come from elsewhere than Debian: any node on PATH does.
if command -v node >/dev/null; then
  missing=("${missing[@]/nodejs}")
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# Source packages: a deb-src entry for the suite the machine already uses.
src_list=/etc/apt/sources.list.d/truckgame-web-src.sources
need_update=0
if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=$(grep -rhs "^URIs:" /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | awk '{print $2}')
  uri=${uri:-http://deb.debian.org/debian}
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

missing=($(printf '%s\n' "${missing[@]}" | grep . || true))
if [ ${#missing[@]} -eq 0 ] && [ $need_update = 0 ]; then
  exit 0
fi
log=$(mktemp)
echo "web setup: installing ${missing[*]:-the source list}"
if ! { "${sudo_cmd[@]}" apt-get update -qq && \
       { [ ${#missing[@]} -eq 0 ] || "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; } >"$log" 2>&1; then
  cat "$log"
  echo "web setup: installing the packages failed" >&2
  exit 1
fi
rm -f "$log"
