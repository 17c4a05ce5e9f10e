#!/usr/bin/env bash
# Makes the Debian package of the Linux product from the optimised build: dist/
# quillfern-velorin_<version>-1_amd64.deb with the VST3 in /usr/lib/vst3, the LV2 in /usr/lib/lv2,
# the stand-alone application and velorin-render in /usr/bin (a desktop entry, icons, AppStream
# metainfo and man pages beside them), the user manual (HTML) and the licences under
# /usr/share/doc. Dependencies are computed from the binaries; lintian checks the package and its
# report is printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
here="$root/tools/linux-packages"

"$root/tools/ensure-packages.sh" dpkg-dev lintian desktop-file-utils appstream man-db
"$root/tools/build-release.sh"

version="$(sed -n 's/^project(QuillfernVelorin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
package="quillfern-velorin"
release="$root/build/release"
artefacts="$release/source/Velorin_artefacts/Release"
work="$root/build/linux-packages"
stage="$work/$package"
rm -rf "$work"
mkdir -p "$stage/DEBIAN" "$root/dist"

# The release date is the last commit's, so that the same sources make the same package.
epoch="$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)"
date="$(date -u -d "@$epoch" +%Y-%m-%d)"
fill() { sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/g" \
             -e "s/@CHANGELOG_DATE@/$(date -u -d "@$epoch" -R)/g" "$1"; }

install -d "$stage/usr/lib/vst3" "$stage/usr/lib/lv2" "$stage/usr/bin"
cp -r "$artefacts/VST3/Quillfern Velorin.vst3" "$stage/usr/lib/vst3/"
cp -r "$artefacts/LV2/Quillfern Velorin.lv2" "$stage/usr/lib/lv2/"
install -m 755 "$artefacts/Standalone/Quillfern Velorin" "$stage/usr/bin/quillfern-velorin"
install -m 755 "$release/tools/velorin-render" "$stage/usr/bin/velorin-render"
find "$stage/usr" -type f \( -name '*.so' -o -perm -u+x \) -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
find "$stage/usr/lib" -type f -name '*.so' -exec chmod 644 {} +

install -D -m 644 "$here/audio.quillfern.Velorin.desktop" "$stage/usr/share/applications/audio.quillfern.Velorin.desktop"
fill "$here/audio.quillfern.Velorin.metainfo.xml" > "$work/metainfo.xml"
install -D -m 644 "$work/metainfo.xml" "$stage/usr/share/metainfo/audio.quillfern.Velorin.metainfo.xml"
for size in 48 64 128 256 512; do
    install -D -m 644 "$root/resources/icons/velorin-$size.png" \
        "$stage/usr/share/icons/hicolor/${size}x$size/apps/audio.quillfern.Velorin.png"
done
install -d "$stage/usr/share/man/man1"
for page in velorin-render quillfern-velorin; do
    fill "$here/$page.1" | gzip -9n > "$stage/usr/share/man/man1/$page.1.gz"
done

doc="$stage/usr/share/doc/$package"
install -d "$doc/fonts"
install -m 644 "$here/copyright" "$doc/copyright"
install -m 644 "$root/resources/fonts/"OFL-*.txt "$doc/fonts/"
fill "$here/changelog" | gzip -9n > "$doc/changelog.Debian.gz"
# The user manual, its pictures drawn by the build made above.
VELORIN_MANUAL_PICTURES="$release/tools/manual-pictures" VELORIN_RENDER_TOOL="$release/tools/velorin-render" \
    VELORIN_VST3="$artefacts/VST3/Quillfern Velorin.vst3" "$root/tools/build-manual.sh" "$work/manual" > /dev/null
cp -r "$work/manual" "$doc/manual"
find "$doc/manual" -type f -exec chmod 644 {} +

# dpkg-shlibdeps reads the package's name from a control file of its own.
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: amd64\n' "$package" "$package" > "$work/debian/control"
depends="$(cd "$work" && dpkg-shlibdeps -O -e"$stage/usr/bin/quillfern-velorin" -e"$stage/usr/bin/velorin-render" \
    -e"$stage/usr/lib/vst3/Quillfern Velorin.vst3/Contents/x86_64-linux/Quillfern Velorin.so" \
    -e"$stage/usr/lib/lv2/Quillfern Velorin.lv2/libQuillfern Velorin.so" 2>/dev/null | sed 's/^shlibs:Depends=//')"

# JUCE opens the X libraries (the editor's windows) and JACK (the application's JACK device) at
# run time, where dpkg-shlibdeps cannot see them.
x11="libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1"

# Not a package for Debian's archive: there is no bug that asks for it.
install -D -m 644 /dev/stdin "$stage/usr/share/lintian/overrides/$package" <<OVERRIDES
$package: initial-upload-closes-no-bugs
OVERRIDES

size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: $package
Version: $version-1
Architecture: amd64
Maintainer: Quillfern Audio <support@quillfern.audio>
Installed-Size: $size
Depends: $depends, $x11
Recommends: libjack-jackd2-0 | libjack0
Section: sound
Priority: optional
Homepage: https://quillfern.audio
Description: ambient cloud reverb with shimmer and freeze (VST3, LV2, application)
 Quillfern Velorin is a stereo shimmer reverb that turns any sound into a
 slowly moving cloud: pre-delay, smearing all-passes, a cloud of modulated taps,
 a dense feedback network, a pitch-shifted shimmer, freeze and tone filters.
 .
 This package holds the VST3 and LV2 plug-ins, the stand-alone application,
 velorin-render, which renders audio files through the plug-in, and the user
 manual.
CONTROL
(cd "$stage" && find usr -type f -exec md5sum {} + | sort -k2) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 755 {} +

deb="$root/dist/${package}_${version}-1_amd64.deb"
SOURCE_DATE_EPOCH="$epoch" dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
echo "$deb"
lintian --info --profile debian "$deb" || true
