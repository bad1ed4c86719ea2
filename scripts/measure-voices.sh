#!/usr/bin/env bash
# Measures how well each speech voice is understood: speaks random words of the
# shipped books with every voice into WAV files and lets the offline recogniser
# pocketsphinx name each from the words of the same section.
#   scripts/measure-voices.sh [build-dir] [voicecheck options]
# Default: 300 words, seed 17, the candidate voices below. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="build"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    build_dir="$1"
    shift
fi

packages=(libpocketsphinx-dev libsphinxbase-dev pocketsphinx pocketsphinx-en-us)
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

scripts/setup.sh "$build_dir"
voices="espeak-ng/en-gb-x-rp,espeak-ng/en-gb,espeak-ng/en-us,flite/slt,flite/rms,flite/kal16,flite/awb"
wav_dir="$(mktemp -d)"
trap 'rm -rf "$wav_dir"' EXIT
nice "$build_dir/tools/voicecheck/voicecheck" "$build_dir/quillbay" --voices "$voices" --wav-dir "$wav_dir" "$@"
