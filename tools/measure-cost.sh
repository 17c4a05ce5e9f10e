#!/usr/bin/env bash
# Instructions per stereo sample of processBlock for every case of velorin_profile, counted by
# callgrind (repeatable to the instruction): the default case at 44.1, 48, 96 and 192 kHz, the
# others at 48 kHz, and JUCE's plain Freeverb beside them. Needs the release build
# (tools/build-release.sh) and valgrind.
#   tools/measure-cost.sh [case ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/ensure-packages.sh" valgrind
profile="${PROFILE:-$root/build/release/bench/velorin_profile}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

measure() # case rate
{
    local file="$out/$1-$2.out"
    local samples
    samples=$(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" \
        --toggle-collect='ambient::BaseProcessor::processBlock*' "$profile" "$1" "$2" 2>/dev/null |
        sed -n 's/.*: \([0-9]*\) measured samples/\1/p')
    local instructions
    instructions=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$file")
    awk -v i="$instructions" -v s="$samples" -v c="$1" -v r="$2" \
        'BEGIN { printf "| %s | %s | %.0f |\n", c, r, i / s }'
}

# JUCE's plain Freeverb, the yardstick, counted in the same way.
yardstick() # rate
{
    local file="$out/yardstick-$1.out"
    local samples
    samples=$(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" \
        --toggle-collect='runYardstick*' "${YARDSTICK:-$root/build/release/bench/velorin_reverb_yardstick}" "$1" 2>/dev/null |
        sed -n 's/.*: \([0-9]*\) measured samples/\1/p')
    local instructions
    instructions=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$file")
    awk -v i="$instructions" -v s="$samples" -v r="$1" \
        'BEGIN { printf "| juce::Reverb (the yardstick) | %s | %.0f |\n", r, i / s }'
}

echo "| case | rate | instructions per stereo sample |"
echo "|---|---|---|"
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
    for rate in 44100 48000 96000 192000; do measure defaults "$rate"; done
    cases=(freeze shimmer100 size10 size300 silence glides)
fi
for name in "${cases[@]}"; do measure "$name" 48000; done
if [ $# -eq 0 ]; then yardstick 48000; fi
