#!/usr/bin/env bash
# Runs a Windows program under wine in the test command's own wine prefix: its documents folder
# and registry belong to the test run, never to the user, and its HOME is a folder of its own, so
# wine links no user folder of this machine into it. Carriage returns are taken out of what the
# program prints (CTest reads the test list from it). Used by CTest as the Windows build's
# emulator, and by the scripts.
#   tools/windows/wine-run.sh program.exe [arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

export WINEPREFIX="${VELORIN_WINEPREFIX:-$root/build/windows/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# No Mono or Gecko installer dialogs (nothing here needs .NET or a browser engine), and no sound
# card: the tests play no audio through the system.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
export HOME="$WINEPREFIX/unix-home"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$HOME"
    wine wineboot --init > /dev/null 2>&1
    # Windows are not handed to a window manager: the virtual display has none, and wine would
    # wait two seconds for one each time a window closes.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
    wineserver --wait
fi

# Now and then wine fails to start a program at all: it exits at once, having printed nothing
# (seen once in a hundred and forty tests). Such a start is tried once more; a program that ran
# and failed is not.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
status=0
wine "$@" > "$output" || status=$?
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
    status=0
    wine "$@" > "$output" || status=$?
fi
tr -d '\r' < "$output"
exit "$status"
