#!/usr/bin/env bash
# The Windows x86-64 product, cross-built on Debian with MinGW-w64 (Release, in build/windows), and
# its packages in dist/windows: the VST3 bundle, the Standalone app, velorin-render.exe, the user
# manual, the installer (NSIS) and a zip of the same files for installing by hand.
#   tools/build-windows.sh [--tests]     (--tests also builds the Windows test suite)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
tests=OFF
if [ "${1:-}" = "--tests" ]; then tests=ON; fi

# Wine with the libraries it loads at run time for its display driver and graphics (installed as
# wine's recommendations, which ensure-packages leaves out), so the Windows suite runs as tested.
"$root/tools/ensure-packages.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64 \
    googletest nsis zip icoutils dpkg-dev wine wine64 fonts-wine libgl1 libgl1-mesa-dri libvulkan1 libxrender1 libxrandr2 \
    libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libxxf86vm1 libdbus-1-3 libgnutls30

image_libs="$("$root/tools/windows/build-image-libs.sh")"
juce_config="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$')")"
build="$root/build/windows"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DJUCE_DIR="$juce_config" -DVELORIN_MINGW_IMAGE_LIBS="$image_libs" \
      -DVELORIN_BUILD_TESTS="$tests" -DVELORIN_BUILD_BENCH=OFF \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/windows/wine-run.sh" \
      -DVELORIN_LINUX_REFERENCES="$build/linux-references" -DVELORIN_WINDOWS_DIST="$root/dist/windows" > /dev/null
cmake --build "$build" -j "$jobs"

# The packages.
product="Quillfern Velorin"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
artefacts="$build/source/Velorin_artefacts/Release"
dist="$root/dist/windows"
rm -rf "$dist"
mkdir -p "$dist"
cp -R "$artefacts/VST3/$product.vst3" "$dist/"
cp "$artefacts/Standalone/$product.exe" "$dist/"
cp "$build/tools/velorin-render.exe" "$dist/"
x86_64-w64-mingw32-strip --strip-unneeded "$dist/$product.vst3/Contents/x86_64-win/$product.vst3" \
    "$dist/$product.exe" "$dist/velorin-render.exe"

# Linked statically: every binary imports Windows system DLLs only (no MinGW runtime DLL, no zlib).
system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|SHLWAPI|OLE32|OLEAUT32|COMDLG32|COMCTL32|WINMM|WS2_32|WSOCK32|WINHTTP|VERSION|IMM32|WININET|DWMAPI|OPENGL32|WINSPOOL|MSVCRT|CRYPT32|RPCRT4|SETUPAPI|IPHLPAPI|NETAPI32|USERENV|DBGHELP|PSAPI|AVRT|MMDEVAPI|DSOUND|MFPLAT|MF|MFREADWRITE|KSUSER|POWRPROF|DWRITE|D2D1|D3D11|DXGI|SHCORE|UXTHEME)\.(DLL|DRV)$'
for binary in "$dist/$product.vst3/Contents/x86_64-win/$product.vst3" "$dist/$product.exe" "$dist/velorin-render.exe"; do
    imports="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort -u)"
    foreign="$(grep -Ev "$system_dlls" <<< "$imports" || true)"
    if [ -n "$foreign" ]; then
        echo "$(basename "$binary") imports DLLs that are not part of Windows: $foreign" >&2
        exit 1
    fi
    echo "$(basename "$binary") imports: $(tr '\n' ' ' <<< "$imports")"
done

# The user manual (HTML), its pictures drawn by the Linux build of the same sources.
"$root/tools/build-manual.sh" "$dist/Manual" > /dev/null

# The installer's icon (the Linux package's, drawn by tools/app-icon) and the fonts' licence it shows.
icotool -c -o "$dist/$product.ico" "$root"/resources/icons/velorin-{256,128,64,48}.png
for licence in "$root"/resources/fonts/OFL-*.txt; do
    printf '%s\n\n' "$(basename "$licence" .txt | sed 's/^OFL-//'): the SIL Open Font License 1.1"
    cat "$licence"
    printf '\n\n'
done > "$build/fonts-licence.txt"
makensis -V2 "$build/installer.nsi"
(cd "$dist" && zip -qr "Quillfern-Velorin-$version-Windows-x64.zip" "$product.vst3" "$product.exe" velorin-render.exe Manual)
echo "Windows packages in $dist:"
ls -1 "$dist"
