#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then
# configures and builds into the build folder given as $1 (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev libopengl-dev libxkbcommon-dev
    qt6-multimedia-dev
    fonts-noto-cjk fonts-liberation2 fonts-dejavu-core
    fp-utils xchm xdg-utils
    xvfb xauth
    libespeak-ng-dev flite1-dev
    pulseaudio pulseaudio-utils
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

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
