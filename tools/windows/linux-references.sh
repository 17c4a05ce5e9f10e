#!/usr/bin/env bash
# What the Windows suite compares the Windows build with: renders of the Linux VST3 for every case
# of tests/windows/parity-cases.txt and one state document, written by the Linux velorin-render,
# and the editor pictures the Linux suite drew (a fresh editor, and the steps the Windows suite
# takes through a real window).
#   tools/windows/linux-references.sh <Linux release build> <Linux test build> <output folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
release="$1"
tests="$2"
out="$3"
render="$release/tools/velorin-render"
bundle="$release/source/Velorin_artefacts/Release/VST3/Quillfern Velorin.vst3"

rm -rf "$out"
mkdir -p "$out"
while read -r name arguments; do
    case "$name" in ''|'#'*) continue ;; esac
    # shellcheck disable=SC2086 # the arguments are words on purpose
    "$render" --plugin "$bundle" $arguments --output "$out/$name.wav" > /dev/null
done < "$root/tests/windows/parity-cases.txt"

# The state of a sound set by a program and typed values: the Windows build must
# restore it and write back the same bytes, and write the same bytes for the same sound.
"$render" --plugin "$bundle" --program 6 --set decay=23.5 --set interval=-12 --set freeze=On --set highcut=7200 \
    --state-out "$out/linux.state" --signal impulse --tail 0 --output "$out/state-render.wav" > /dev/null

cp "$tests/tests/linux-editor@1x.png" "$tests/tests/"linux-steps-*.png "$out/"
