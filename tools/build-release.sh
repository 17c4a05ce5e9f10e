#!/usr/bin/env bash
# The optimised build: the VST3 bundle, the Standalone app and velorin-render, in build/release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

"$root/tools/ensure-packages.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DVELORIN_BUILD_TESTS=OFF -DVELORIN_BUILD_BENCH=ON > /dev/null
cmake --build "$root/build/release" -j "$jobs"
