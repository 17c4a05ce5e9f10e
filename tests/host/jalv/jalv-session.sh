#!/bin/sh
# A user's session in jalv (Debian's reference LV2 host) on a JACK server of its own with a
# dummy sound card, on the X display the test gives: jalv.gtk3 opens the plug-in with its editor,
# one parameter set on its port from the command line; the state is saved (File > Save, as a user
# does), Random is clicked in the editor and the state saved again; that state is loaded into a
# new jalv.gtk3 and saved a third time, and into the console jalv, which prints its port values.
# Usage: jalv-session.sh <folder holding the bundle> <plug-in URI> <work folder>
# Writes <work>/saved-1, saved-2, saved-3 (state folders) and <work>/restored-controls.txt.
set -eu
export LV2_PATH="$1"
uri="$2"
work="$3"
mkdir -p "$work"

# A server of its own, so that no user's JACK session takes part.
export JACK_DEFAULT_SERVER="velorin-test-$$"
jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd=$!
jalv=""
cleanup() {
    [ -n "$jalv" ] && kill "$jalv" 2>/dev/null || true
    kill "$jackd" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

# The window of the given title, once it is shown.
window() {
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# File > Save (Ctrl+S over the plug-in's window), the folder typed into the dialog, Save clicked.
save_state() {
    editor=$(window "Quillfern Velorin")
    # The keys go to jalv's window, not to the editor inside it, which has the focus after a click.
    xdotool mousemove --window "$editor" 300 8
    xdotool windowfocus "$editor"
    sleep 0.5
    xdotool key ctrl+s
    dialog=$(window "Save State")
    sleep 0.5
    xdotool windowfocus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/$1"
    # The dialog may still be growing to its size: the click is repeated until jalv has saved.
    for _ in $(seq 10); do
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$dialog")"
        xdotool mousemove --window "$dialog" $((WIDTH - 50)) $((HEIGHT - 24)) click 1
        sleep 0.5
        [ -s "$work/$1/state.ttl" ] && break
    done
    sleep 0.5
    [ -s "$work/$1/state.ttl" ] || { echo "jalv did not save $1"; exit 1; }
}

# Clicks the editor's Random button, found by its place in the header (a share of the width).
click_random() {
    editor=$(window "Quillfern Velorin")
    eval "$(xdotool getwindowgeometry --shell "$editor")"
    xdotool mousemove --window "$editor" $((WIDTH * 710 / 1000)) $((HEIGHT * 120 / 1000)) click 1
    sleep 1 # the editor reports its changes to the host at 30 Hz
}

jalv.gtk3 -c decay=25 "$uri" >"$work/jalv-1.log" 2>&1 &
jalv=$!
window "Quillfern Velorin" >/dev/null
sleep 1
save_state saved-1
click_random
save_state saved-2
kill "$jalv"; wait "$jalv" 2>/dev/null || true; jalv=""

jalv.gtk3 -l "$work/saved-2" "$uri" >"$work/jalv-2.log" 2>&1 &
jalv=$!
window "Quillfern Velorin" >/dev/null
sleep 1
save_state saved-3
kill "$jalv"; wait "$jalv" 2>/dev/null || true; jalv=""

(sleep 1; echo controls; sleep 1) | jalv -l "$work/saved-2" "$uri" >"$work/restored-controls.txt" 2>&1 || true
echo "session done"
