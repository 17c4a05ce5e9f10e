#!/usr/bin/env bash
# Fetches the ten open fonts the kit embeds and writes them, with their licences, into
# resources/fonts. Run once when the fonts change; the results are committed.
#   Sora and Archivo: static TTFs from the npm packages @expo-google-fonts/sora and /archivo.
#   Archivo Expanded SemiBold: instanced from the variable Archivo of @fontsource-variable/archivo.
#   JetBrains Mono: Debian's fonts-jetbrains-mono.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/resources/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

apt-get install -y --no-install-recommends fonts-jetbrains-mono python3-fonttools python3-brotli > /dev/null

cd "$work"
npm pack --silent @expo-google-fonts/sora@0.4.2 @expo-google-fonts/archivo@0.4.2 @fontsource-variable/archivo@5.3.0 > /dev/null
for package in *.tgz; do mkdir -p "${package%.tgz}" && tar xzf "$package" -C "${package%.tgz}"; done

mkdir -p "$out"
sora="$work/expo-google-fonts-sora-0.4.2/package"
archivo="$work/expo-google-fonts-archivo-0.4.2/package"
cp "$sora/300Light/Sora_300Light.ttf" "$out/Sora-Light.ttf"
cp "$sora/400Regular/Sora_400Regular.ttf" "$out/Sora-Regular.ttf"
cp "$sora/500Medium/Sora_500Medium.ttf" "$out/Sora-Medium.ttf"
cp "$sora/600SemiBold/Sora_600SemiBold.ttf" "$out/Sora-SemiBold.ttf"
cp "$sora/LICENSE_FONT" "$out/OFL-Sora.txt"
cp "$archivo/400Regular/Archivo_400Regular.ttf" "$out/Archivo-Regular.ttf"
cp "$archivo/500Medium/Archivo_500Medium.ttf" "$out/Archivo-Medium.ttf"
cp "$archivo/400Regular_Italic/Archivo_400Regular_Italic.ttf" "$out/Archivo-Italic.ttf"
cp "$archivo/LICENSE_FONT" "$out/OFL-Archivo.txt"

# Debian's own python3: fontTools and brotli come from Debian, not from another python on PATH.
/usr/bin/python3 "$root/tools/fonts/instance-archivo-expanded.py" \
    "$work/fontsource-variable-archivo-5.3.0/package/files/archivo-latin-wdth-normal.woff2" \
    "$out/ArchivoExpanded-SemiBold.ttf"

cp /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf "$out/JetBrainsMono-Regular.ttf"
cp /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf "$out/JetBrainsMono-Medium.ttf"
# The fonts carry the SIL Open Font License 1.1 (name table); Debian's copyright file describes
# its packaging. Write the font's own copyright line over the OFL text.
{
    echo "Copyright 2020 The JetBrains Mono Project Authors (https://github.com/JetBrains/JetBrainsMono)"
    tail -n +2 "$out/OFL-Sora.txt"
} > "$out/OFL-JetBrainsMono.txt"
echo "Fonts written to $out"
