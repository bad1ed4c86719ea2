#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite on the offscreen platform:
# once as built normally (in the build folder, default build), once built
# with AddressSanitizer and UndefinedBehaviorSanitizer (in <build folder>-checked),
# where any report fails the test. The fuzz targets replay their corpora in
# both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
export QT_QPA_PLATFORM=offscreen

scripts/setup.sh "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

echo "== The same suite with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/setup.sh "$build_dir-checked" checked
ctest --test-dir "$build_dir-checked" --output-on-failure -j"$(nproc)"
