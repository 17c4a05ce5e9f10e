#!/usr/bin/env bash
# The user manual as HTML pages and one PDF document (manual.pdf), from docs/manual, with
# pictures drawn now by the optimised build: tools/manual-pictures draws the editor on a virtual display, velorin-render draws a decay
# analysis through the built VST3. Both package commands put the result beside the product.
#   tools/build-manual.sh OUTPUT_FOLDER
# A caller that has the tools built already (the Linux package command, the test run) names them
# instead: VELORIN_MANUAL_PICTURES, VELORIN_RENDER_TOOL and VELORIN_VST3 (all three or none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:?usage: build-manual.sh OUTPUT_FOLDER}"

# Debian's own Python with Debian's Markdown (a Python of another installation lacks it), and
# WeasyPrint for the PDF.
"$root/tools/ensure-packages.sh" python3 python3-markdown weasyprint
if [ -z "${VELORIN_MANUAL_PICTURES:-}" ]; then
    "$root/tools/build-release.sh"
    artefacts="$root/build/release/source/Velorin_artefacts/Release"
    VELORIN_MANUAL_PICTURES="$root/build/release/tools/manual-pictures"
    VELORIN_RENDER_TOOL="$root/build/release/tools/velorin-render"
    VELORIN_VST3="$artefacts/VST3/Quillfern Velorin.vst3"
fi
version="$(sed -n 's/^project(QuillfernVelorin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

pictures="$(mktemp -d)"
trap 'rm -rf "$pictures"' EXIT
# A screen larger than the editor at the pictures' scale, so menus open where a user's do.
xvfb-run -a -s "-screen 0 1920x1080x24" "$VELORIN_MANUAL_PICTURES" "$pictures" > /dev/null
"$VELORIN_RENDER_TOOL" --plugin "$VELORIN_VST3" --program "Deep Overcast" --set mix=100 --tail 40 \
    --analyze --plot "$pictures/decay-analysis.png" > /dev/null

/usr/bin/python3 "$root/tools/manual/build-manual.py" --source "$root/docs/manual" --pictures "$pictures" \
    --output "$output" --version "$version" --pdf "$output/manual.pdf"
