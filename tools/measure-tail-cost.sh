#!/usr/bin/env bash
# What silence costs after a sound: instructions per stereo sample of 60 s of silent tail after
# half a second of noise, rendered by velorin-render through the built VST3 and counted by
# callgrind over the whole process (a render with a 60 s tail less the same render with none).
# An engine whose settings have settled sleeps in silence, so every case should cost about what
# the defaults cost. Needs the release build (tools/build-release.sh) and valgrind.
#   tools/measure-tail-cost.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
"$root/tools/ensure-packages.sh" valgrind
render="$build/tools/velorin-render"
bundle="$build/source/Velorin_artefacts/Release/VST3/Quillfern Velorin.vst3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

instructions() # tail-seconds render-options...
{
    local tail="$1"
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out/count.out" "$render" --plugin "$bundle" \
        --signal noise --length 0.5 --tail "$tail" --output "$out/render.wav" "$@" > /dev/null 2>&1
    sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out/count.out"
}

measure() # name render-options...
{
    local name="$1"
    shift
    local long short
    long=$(instructions 60 "$@")
    short=$(instructions 0 "$@")
    awk -v a="$long" -v b="$short" -v n="$name" 'BEGIN { printf "| %s | %.0f |\n", n, (a - b) / (60 * 48000) }'
}

echo "| after | instructions per stereo sample of silent tail |"
echo "|---|---|"
measure "every setting at its default"
measure "--set blur=90 decay=2 highcut=9000 damping=70" --set blur=90 --set decay=2 --set highcut=9000 --set damping=70
measure "three settings automated in the first second" \
    --automate decay=8@0,3@1 --automate highcut=12000@0,5000@1 --automate mod=30@0,80@1
