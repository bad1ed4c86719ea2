#!/usr/bin/env bash
# Formats every C++ source file of the repository with clang-format and the
# .clang-format at the root. With --check nothing is changed: the files that
# differ from the house style are listed and the exit status is non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find core data dialogs study practice games platform tools tests \
        \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi
if [ "${1:-}" = --check ]; then
    bad=()
    for f in "${files[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
    done
    if [ ${#bad[@]} -gt 0 ]; then
        echo "Not formatted as .clang-format says (run scripts/format.sh):"
        printf '  %s\n' "${bad[@]}"
        exit 1
    fi
    echo "All ${#files[@]} source files keep to .clang-format."
else
    clang-format -i "${files[@]}"
fi
