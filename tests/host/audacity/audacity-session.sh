#!/bin/sh
# Audacity, the audio editor most Linux users have, applies the LV2 to a file through its
# scripting pipe (mod-script-pipe), in a home of its own so that neither the user's settings nor
# plug-ins take part: once with a factory preset, once with a user preset holding parameter
# values (Audacity 3.2 drops the parameter values a script gives an LV2 effect, whichever the
# plug-in, so values reach it as a user preset does), each exported as 32-bit float WAV.
# Usage: audacity-session.sh <folder holding the bundle> <input.wav> <work folder>
# Writes <work>/factory-preset.wav ("Fifth Horizon") and <work>/user-preset.wav ("Long Wash":
# decay 20 s, mix 100 %, interval +7, low cut 150 Hz, the rest at their defaults).
set -eu
export LV2_PATH="$1"
input="$2"
work="$3"
config="$work/home/.config/audacity"
mkdir -p "$config"

# The scripting module enabled as Audacity records a module the user has allowed; WAV exported as
# 32-bit float; no welcome dialog; a temporary folder of its own (Audacity offers to recover the
# projects it finds in its temporary folder, in a dialog that holds every script command).
module=/usr/lib/audacity/modules/mod-script-pipe.so
mkdir -p "$work/temp"
cat >"$config/audacity.cfg" <<CFG
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/temp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=65542
CFG

# A user preset, as Audacity keeps the ones a user saves from the effect's dialog.
effect=$(printf '%s' "Effect_LV2_Quillfern Audio_Quillfern Velorin" | base64 -w 0 | sed 's/=/\\=/g')
cat >"$config/pluginsettings.cfg" <<CFG
pluginsettingsversion=1.0
[pluginsettings/base64\\:$effect/private/UserPresets/Long Wash]
Parameters=Blur="60" Damping="35" Decay="20" Diffusion="80" Enabled="1" Flutter="20" Free_Wheeling="0" Freeze="0" High_Cut="12000" Interval="7" Low_Cut="150" Mix="100" Modulation="30" Output="0" Pre-Delay="20" Shimmer="0" Size="100"
CFG

# The pipes are named after the user; a stale pair from an earlier run would never be answered.
to="/tmp/audacity_script_pipe.to.$(id -u)"
from="/tmp/audacity_script_pipe.from.$(id -u)"
audacity=""
trap '[ -n "$audacity" ] && kill "$audacity" 2>/dev/null || true' EXIT
start() {
    rm -f "$to" "$from"
    HOME="$work/home" audacity >>"$work/audacity.log" 2>&1 &
    audacity=$!
    xdotool search --sync --onlyvisible --name "^Audacity\$" >/dev/null
    sleep 2
}

# On its first start in a home Audacity registers the plug-ins and does not answer its pipe: it
# is started once to set up, closed, and started again (without the projects it autosaved).
start
kill "$audacity"; wait "$audacity" 2>/dev/null || true
rm -rf "$work/temp"/*
start
[ -p "$to" ] && [ -p "$from" ] || { echo "Audacity opened no scripting pipe"; cat "$work/audacity.log"; exit 1; }
exec 3>"$to" 4<"$from"

# Sends one command and prints Audacity's answer, which ends with "BatchCommand finished: ..."
# and an empty line.
send() {
    printf '%s\n' "$1" >&3
    while IFS= read -r line <&4; do
        printf '%s\n' "$line"
        case "$line" in
            "BatchCommand finished:"*) IFS= read -r line <&4; return ;;
        esac
    done
    echo "Audacity closed its scripting pipe"
    exit 1
}

apply() {
    send "SelectAll:"
    send "RemoveTracks:"
    send "Import2: Filename=\"$input\""
    send "SelectAll:"
    send "QuillfernVelorin: Use_Preset=\"$1\""
    send "Export2: Filename=\"$work/$2\" NumChannels=2"
}

apply "Factory Preset:Fifth Horizon" factory-preset.wav
apply "User Preset:Long Wash" user-preset.wav
echo "session done"
