#!/usr/bin/env bash
# Builds the Debian package quillbay_<version>_<arch>.deb into the build folder
# given as $1 (default: build) from the same CMake build as the program: sets
# up and builds what is missing (scripts/setup.sh), then CPack installs the
# tree (packaging/CMakeLists.txt) and dpkg-shlibdeps computes its dependencies.
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
scripts/setup.sh "$build_dir" >&2
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
deb="$build_dir/quillbay_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build_dir" && cpack -G DEB >&2)
[ -f "$deb" ] || { echo "package.sh: CPack made no $deb" >&2; exit 1; }
echo "$deb"
