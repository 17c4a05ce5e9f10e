#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 into ~/.vst3 and the LV2 into ~/.lv2, and renders a demo
# through the installed VST3 bundle with velorin-render: demo/velorin-demo.wav.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/tools/build-release.sh"

bundle="$root/build/release/source/Velorin_artefacts/Release/VST3/Quillfern Velorin.vst3"
installed="$HOME/.vst3/Quillfern Velorin.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$installed"
cp -R "$bundle" "$installed"
echo "Installed $installed"

lv2="$root/build/release/source/Velorin_artefacts/Release/LV2/Quillfern Velorin.lv2"
installedLv2="$HOME/.lv2/Quillfern Velorin.lv2"
mkdir -p "$HOME/.lv2"
rm -rf "$installedLv2"
cp -R "$lv2" "$installedLv2"
echo "Installed $installedLv2"

mkdir -p "$root/demo"
"$root/build/release/tools/velorin-render" --plugin "$installed" \
    --signal noise --length 0.3 --tail 10 --set decay=8 --set mix=50 \
    --output "$root/demo/velorin-demo.wav"
