#!/usr/bin/env bash
# Runs the Windows suite of a Windows build (CTest, one test at a time) under wine on a virtual
# display, in a fresh wine prefix of the build's own.
#   tools/windows/run-suite.sh <Windows build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
export VELORIN_WINEPREFIX="$build/wine-prefix"
rm -rf "$VELORIN_WINEPREFIX"

# Inside the virtual display (wine needs 24 bits for the editor): wine's server and its desktop
# process start once, outside CTest. Started by a test, they would hold the test's output open for
# as long as they live, and CTest would wait for them after every test.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    wine_run="$1"
    "$wine_run" "$2/tests/velorin_windows_tests.exe" --gtest_list_tests > /dev/null 2>&1 < /dev/null
    WINEPREFIX="$VELORIN_WINEPREFIX" wineserver -w
    WINEPREFIX="$VELORIN_WINEPREFIX" wineserver -p > /dev/null 2>&1 < /dev/null
    "$wine_run" "$2/tests/velorin_windows_tests.exe" --gtest_list_tests > /dev/null 2>&1 < /dev/null
    status=0
    (cd "$2" && ctest --output-on-failure -j 1) || status=$?
    WINEPREFIX="$VELORIN_WINEPREFIX" wineserver -k || true
    exit "$status"
' run-suite "$root/tools/windows/wine-run.sh" "$build"
