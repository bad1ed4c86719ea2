#!/usr/bin/env bash
# Measures how well each speech voice is understood: speaks random words of the
# shipped books with every voice into WAV files and lets the offline recogniser
# pocketsphinx name each from the words of the same section.
#   scripts/measure-voices.sh [build-dir] [voicecheck options]
# Default: 300 words, seed 17, the candidate voices below (--voices LIST to
# choose others). Not part of CI.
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
# British: eSpeak NG's RP and British voices, plain and with the Klatt variant
# edward (the program's British voice is the RP one at 150 words a minute);
# American: eSpeak NG's and flite's (the program's is flite's rms).
voices="espeak-ng/en-gb-x-rp,espeak-ng/en-gb-x-rp+edward,espeak-ng/en-gb-x-rp+edward@150,espeak-ng/en,espeak-ng/en+edward"
voices="$voices,espeak-ng/en-us,espeak-ng/en-us+edward,flite/slt,flite/rms,flite/kal16,flite/awb"
wav_dir="$(mktemp -d)"
trap 'rm -rf "$wav_dir"' EXIT
nice "$build_dir/tools/voicecheck/voicecheck" "$build_dir/quillbay" --voices "$voices" --wav-dir "$wav_dir" "$@"
