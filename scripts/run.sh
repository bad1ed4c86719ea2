#!/usr/bin/env bash
# Sets up, builds and starts the program from its staged program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
scripts/setup.sh "$build_dir"
exec "$build_dir/quillbay/quillbay"
