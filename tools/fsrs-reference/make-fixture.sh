#!/usr/bin/env bash
# Makes the scheduler's reference vectors, tests/fixtures/fsrs6-reference.tsv,
# with the npm package ts-fsrs (FSRS-6), installed into a temporary folder that
# is removed afterwards. Not run by the build or the tests; needs node and npm.
# Usage: tools/fsrs-reference/make-fixture.sh [output file]
set -euo pipefail
cd "$(dirname "$0")/../.."
version=5.4.2
out="${1:-tests/fixtures/fsrs6-reference.tsv}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --silent --no-audit --no-fund --prefix "$work" "ts-fsrs@$version" >/dev/null
NODE_PATH="$work/node_modules" node tools/fsrs-reference/sequences.cjs "$version" >"$work/fixture.tsv"
mv "$work/fixture.tsv" "$out"
echo "$out: $(grep -vc '^#' "$out") lines from ts-fsrs $version"
