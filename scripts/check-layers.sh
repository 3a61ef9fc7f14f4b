#!/usr/bin/env bash
# Checks the layering of the game's folders: a file may include headers of its
# own folder and of the folders below it, never of one above. Prints every
# upward include and fails if there is one.
# Usage: scripts/check-layers.sh [source-root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# Bottom layer first; the same order as the libraries link (core/CMakeLists.txt).
layers=(core driving cargo hazards effects publisher levels flow app)

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        if [[ "${layers[$i]}" == "$1" ]]; then echo "$i"; return; fi
    done
    echo -1
}

upward=0
for folder in "${layers[@]}"; do
    [[ -d "$root/$folder" ]] || continue
    own=$(rank_of "$folder")
    while IFS= read -r hit; do
        file="${hit%%:*}"
        rest="${hit#*:}"
        line="${rest%%:*}"
        target="${rest#*:}"
        target="${target#*\"}"
        target="${target%%/*}"
        other=$(rank_of "$target")
        if (( other > own )); then
            echo "upward include: ${file#"$root"/}:$line includes $target/ (layer $other above $folder, layer $own)"
            upward=$((upward + 1))
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$root/$folder" || true)
done

echo "upward includes: $upward"
(( upward == 0 ))
