#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then
# configures and builds into the build folder given as $1 (default: build).
# With "checked" as $2 the build is made with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets are libFuzzer programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
kind="${2:-plain}"

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev libopengl-dev libxkbcommon-dev
    qt6-multimedia-dev libfontconfig-dev
    fonts-noto-cjk fonts-liberation2 fonts-dejavu-core
    fp-utils xchm xdg-utils
    xvfb xauth xdotool imagemagick libx11-dev
    libespeak-ng-dev flite1-dev libpulse-dev
    pulseaudio pulseaudio-utils
    clang libclang-rt-dev clang-format
    ccache tzdata
    libsqlite3-dev sqlite3
    dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin
    poppler-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

if [ "$kind" = checked ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_FUZZ=ON >/dev/null
else
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)"
