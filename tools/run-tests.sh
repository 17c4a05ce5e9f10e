#!/usr/bin/env bash
# The whole test suite. The tests and everything they link are built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/sanitize; the host-level tests load the optimised VST3
# bundle from build/release, exactly what a DAW loads. The threaded tests run once more under
# ThreadSanitizer (build/threads) and the fuzz targets for a bounded time (build/fuzz). Then the
# Windows product: cross-built and packaged (tools/build-windows.sh), and its own suite run under
# wine in a fresh wine prefix, compared with what the Linux build renders and saves.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

# Ardour's headless session tool hosts the plug-in in one of the host-level tests; lilv's tools
# read the LV2 bundle as LV2 hosts do, with the LV2 ontology (lv2-dev) installed as on a host's
# machine; lv2file, jalv (on a JACK server with a dummy card, driven with xdotool) and Audacity
# host the LV2; clang's libFuzzer builds the fuzz targets.
"$root/tools/ensure-packages.sh" ardour lilv-utils lv2-dev lv2file jalv jackd2 xdotool audacity clang-14 libfuzzer-14-dev
"$root/tools/build-release.sh"
# The Debian package, which the package tests install into a root of their own.
"$root/tools/build-linux-packages.sh" > /dev/null

release="$root/build/release"
# -O1 with line tables: what the sanitizers recommend, and the quickest build of JUCE under them.
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DVELORIN_SANITIZE=ON -DVELORIN_BUILD_PLUGIN_FORMATS=OFF -DVELORIN_BUILD_TESTS=ON -DVELORIN_BUILD_BENCH=OFF \
      -DVELORIN_TEST_BUNDLE="$release/source/Velorin_artefacts/Release/VST3/Quillfern Velorin.vst3" \
      -DVELORIN_TEST_LV2_BUNDLE="$release/source/Velorin_artefacts/Release/LV2/Quillfern Velorin.lv2" \
      -DVELORIN_TEST_RENDER_TOOL="$release/tools/velorin-render" \
      -DVELORIN_TEST_STANDALONE="$release/source/Velorin_artefacts/Release/Standalone/Quillfern Velorin" > /dev/null
cmake --build "$root/build/sanitize" -j "$jobs"

(cd "$root/build/sanitize" && xvfb-run -a ctest --output-on-failure -j "$jobs")

# The threaded tests again under ThreadSanitizer, then the fuzz targets for a fixed number of
# inputs each (a minute in all).
"$root/tools/run-thread-tests.sh"
"$root/tools/run-fuzzers.sh" --fixed

"$root/tools/build-windows.sh" --tests
windows="$root/build/windows"
"$root/tools/windows/linux-references.sh" "$release" "$root/build/sanitize" "$windows/linux-references"
# One test at a time: the tests share the prefix's documents folder and the display's pointer.
"$root/tools/windows/run-suite.sh" "$windows"
