#!/usr/bin/env bash
# Builds the threaded tests and everything they link (JUCE included) with ThreadSanitizer in
# build/threads and runs them: the processor driven from the audio thread, a host thread and the
# message thread at once. Any report fails the test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/threads"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DVELORIN_SANITIZE_THREAD=ON -DVELORIN_BUILD_PLUGIN_FORMATS=OFF -DVELORIN_BUILD_TESTS=ON \
      -DVELORIN_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target velorin_thread_tests
(cd "$build" && xvfb-run -a ctest --output-on-failure)
