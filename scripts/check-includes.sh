#!/usr/bin/env bash
# Fails when a source file includes a folder above its own. From the top:
# core/, then the window folders (dialogs/ study/ practice/ games/ review/), then
# platform/, then data/. A window folder may include another window folder
# (to show its dialog); data/ includes only data/. The word-library tool and
# the benchmarks use data/ only; other tools may use platform/ and data/.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
    core) echo 0 ;;
    dialogs | study | practice | games | review) echo 1 ;;
    platform) echo 2 ;;
    data) echo 3 ;;
    *) echo 9 ;;
    esac
}

found=0
while IFS= read -r file; do
    top=${file%%/*}
    case "$file" in
    tools/qblib/* | tools/benchmarks/*) own=2 ;; # below platform/: data/ only
    tools/*) own=1 ;;
    *) own=$(rank "$top") ;;
    esac
    while IFS= read -r line; do
        target=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$line")
        [[ $target == */* ]] || continue # a file of the same folder
        folder=${target%%/*}
        [[ $folder == "$top" ]] && continue
        theirs=$(rank "$folder")
        [[ $theirs == 9 ]] && continue # not a layered folder (tools/, tests/)
        if ((theirs < own)) || { ((theirs == own)) && ((own != 1)); }; then
            echo "$file:${line%%:*}: includes $target, a folder above or beside its own" >&2
            found=1
        fi
    done < <(grep -n '^#include "' "$file" || true)
done < <(git ls-files -co --exclude-standard -- 'core/*' 'dialogs/*' 'study/*' 'practice/*' 'games/*' 'review/*' 'platform/*' \
    'data/*' 'tools/*' | grep -E '\.(h|cpp)$')

if ((found)); then
    echo "Includes must point down: core/ → dialogs/ study/ practice/ games/ review/ → platform/ → data/." >&2
    exit 1
fi
echo "Includes point one way."
