#!/usr/bin/env bash
# Fails when a source file includes a folder above its own. From the top:
# core/, then the window folders (dialogs/ study/ practice/ games/ review/), then
# kit/ (the UI kit, the modes' base, the shared window policy), then platform/
# (adapters to the operating system and libraries), then data/. A window folder
# may include another window folder (to show its dialog); data/ includes only
# data/. The word-library tool and the benchmarks use data/ only; other tools
# may use kit/, platform/ and data/.
# Only data/session.* reads the session global among data/ and platform/: the
# rest of them take what they need as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
    core) echo 0 ;;
    dialogs | study | practice | games | review) echo 1 ;;
    kit) echo 2 ;;
    platform) echo 3 ;;
    data) echo 4 ;;
    *) echo 9 ;;
    esac
}

found=0
while IFS= read -r file; do
    top=${file%%/*}
    case "$file" in
    tools/qblib/* | tools/benchmarks/*) own=3 ;; # below platform/: data/ only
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
done < <(git ls-files -co --exclude-standard -- 'core/*' 'dialogs/*' 'study/*' 'practice/*' 'games/*' 'review/*' 'kit/*' 'platform/*' \
    'data/*' 'tools/*' | grep -E '\.(h|cpp)$')

if ((found)); then
    echo "Includes must point down: core/ → dialogs/ study/ practice/ games/ review/ → kit/ → platform/ → data/." >&2
    exit 1
fi

while IFS= read -r hit; do
    echo "$hit: reads the session; take what is needed as an argument (only data/session.* may)" >&2
    found=1
done < <(git ls-files -co --exclude-standard -- 'data/*' 'platform/*' | grep -E '\.(h|cpp)$' |
    grep -v '^data/session\.' | xargs -r grep -nw 'session()' || true)
if ((found)); then
    exit 1
fi
echo "Includes point one way."
