#!/usr/bin/env bash
# Builds static MinGW-w64 (x86-64) libpng and libjpeg from Debian's own source packages, once, into
# a cache folder, and prints that folder (its include/ and lib/ are what the Windows build uses).
# Debian ships zlib for MinGW but not these two: JUCE's copies of them are stripped from its
# packaged modules. The source versions are pinned; the sources come through a private apt
# configuration whose deb-src entries are derived from this machine's own apt sources.
#   tools/windows/build-image-libs.sh [cache folder]
set -euo pipefail

png_version="1.6.39-2+deb12u5"
jpeg_version="1:2.1.5-2"

cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quillfern-velorin/mingw-image-libs}"
prefix="$cache/png-${png_version//[:+]/_}-jpeg-${jpeg_version//[:+]/_}"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# deb-src twins of the machine's own deb entries (one-line and deb822 formats), nothing else.
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$work/apt/parts/derived.list"
fi
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed 's/^Types:.*$/Types: deb-src/' "$sources" > "$work/apt/parts/$(basename "$sources")"
done
for list in /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list" > "$work/apt/parts/$(basename "$list")"
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/parts"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -q update > "$work/apt-update.log" 2>&1 \
    || { cat "$work/apt-update.log" >&2; exit 1; }

fetch() # source package, version
{
    (cd "$work" && apt-get "${apt_options[@]}" -q source --download-only "$1=$2" > /dev/null) \
        || { echo "Debian no longer offers $1 $2: update the pinned version in $0" >&2; exit 1; }
    # apt has checked the files against the archive's signed index; the uploader's own signature
    # would need keyrings this machine does not have.
    (cd "$work" && dpkg-source --no-check -x ./"$1"_"${2#*:}".dsc "src-$1" > /dev/null)
}
fetch libpng1.6 "$png_version"
fetch libjpeg-turbo "$jpeg_version"

toolchain="$(cd "$(dirname "$0")/../.." && pwd)/cmake/MinGW-w64.cmake"
common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
jobs="$(nproc)"

cmake -S "$work/src-libjpeg-turbo" -B "$work/build-jpeg" "${common[@]}" \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF > /dev/null
cmake --build "$work/build-jpeg" -j "$jobs" > /dev/null
cmake --install "$work/build-jpeg" > /dev/null
# JUCE's loader defines JPEG_INTERNALS and includes jpeglib.h after windows.h: it needs the
# internal header and a `boolean` typedef that windows.h's own does not hide.
cp "$work/src-libjpeg-turbo/jpegint.h" "$prefix/include/"
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* JUCE reads this header inside a namespace of its own */|' "$prefix/include/jconfig.h"

cmake -S "$work/src-libpng1.6" -B "$work/build-png" "${common[@]}" \
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a > /dev/null
cmake --build "$work/build-png" -j "$jobs" > /dev/null
cmake --install "$work/build-png" > /dev/null

touch "$prefix/.complete"
echo "$prefix"
