#!/usr/bin/env bash
# Makes the two bundled sounds with sox: alert.wav, the buzz of a wrong key, and clap.wav, a
# short round of applause heard on exit. Both are generated here from tones and noise, so the
# program ships sounds of its own; the results are committed and users do not need sox.
# The runs are repeatable (fixed random seeds), so regenerating gives the same files.
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources/sounds"}
mkdir -p "$out"
command -v sox >/dev/null || { echo "sox is needed: apt-get install sox" >&2; exit 1; }

# Every sound is 22050 Hz, mono, 16-bit PCM: the format the speech voice uses, which every
# output accepts and which keeps the files small.
format=(-r 22050 -c 1 -b 16 -e signed-integer)

# alert: two detuned low tones beating against each other, chopped by a fast tremolo, 0.2 s.
sox -R -n "${format[@]}" "$out/alert.wav" \
    synth 0.2 sawtooth 110 synth 0.2 square mix 117 \
    gain -6 tremolo 33 70 lowpass 2500 gain -n -4 fade t 0.004 0.2 0.04

# clap: a few hands clapping out of step. One clap is a burst of filtered noise that dies away
# fast; a few dozen of them, each with its own start, pitch and loudness, are mixed together.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
RANDOM=1957
claps=()
for i in $(seq 1 26); do
    # Kept out of command substitutions: a subshell would reseed RANDOM.
    start_ms=$((RANDOM % 1000))
    noise_ms=$((RANDOM % 1900))
    centre=$((900 + RANDOM % 1600))
    level=$((-(RANDOM % 9)))
    sox -R -n "${format[@]}" "$work/clap$i.wav" \
        synth 2 whitenoise trim "$(printf '%d.%03d' $((noise_ms / 1000)) $((noise_ms % 1000)))" 0.09 \
        bandpass "$centre" 1.2q fade l 0 0.09 0.089 gain "$level" \
        pad "$(printf '0.%03d' "$start_ms")"
    claps+=("$work/clap$i.wav")
done
# -V1: sox cannot foresee the length of a mix and would warn about the trim and pad.
sox -V1 -R -m "${claps[@]}" "${format[@]}" "$out/clap.wav" \
    pad 0 0.5 reverb 25 50 35 trim 0 1.3 norm -2 fade t 0.005 1.3 0.35
