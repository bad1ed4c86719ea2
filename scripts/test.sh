#!/usr/bin/env bash
# Checks that every source file keeps to .clang-format and that includes point
# one way (scripts/check-includes.sh), then sets up, builds
# and runs the whole test suite on the offscreen platform:
# once as built normally (in the build folder, default build), then checks the
# Debian package made from that build (scripts/test-package.sh), once built
# with AddressSanitizer and UndefinedBehaviorSanitizer (in <build folder>-checked),
# where any report fails the test. The fuzz targets replay their corpora in
# both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
export QT_QPA_PLATFORM=offscreen

# Runs the suite of a build folder, then lists each test program's totals
# (passed, failed, skipped) and each corpus replay.
run_suite() {
    ctest --test-dir "$1" --output-on-failure -j"$(nproc)"
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
         /^Totals: / || /inputs run$/ || /^Done [0-9]+ runs/ { printf "  %-26s %s\n", name, $0 }' \
        "$1/Testing/Temporary/LastTest.log" | sort
}

echo "== The test suite"
scripts/setup.sh "$build_dir"
echo "== Formatting and include directions"
scripts/format.sh --check
scripts/check-includes.sh
run_suite "$build_dir"
echo "== The Debian package: built, checked, unpacked and run by an unprivileged user, installed and upgraded"
scripts/test-package.sh "$build_dir"

echo "== The same suite with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/setup.sh "$build_dir-checked" checked
run_suite "$build_dir-checked"
