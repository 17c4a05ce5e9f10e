#!/bin/sh
# Runs lv2-session.lua in Ardour's headless session tool with the LV2 found through LV2_PATH,
# in a home of its own so neither the user's plug-ins nor Ardour's settings and caches take part.
# The session is written to <work>/session. The preset is a factory preset's number or a preset's
# URI; a preset bundle of the test's own can lie in <work>/presets.
# Usage: lv2-session.sh <folder holding the bundle> <plug-in URI> <preset number or URI> <work>
set -eu
work="$4"
mkdir -p "$work/home" "$work/presets"
export HOME="$work/home" LV2_PATH="$1:$work/presets"
unset XDG_CONFIG_HOME XDG_CACHE_HOME

# Ardour counts its own ports (latency, free-wheeling, enabled) among the parameters: decay is
# the fourth, mix the eighth.
export VELORIN_SESSION_DIR="$work/session" VELORIN_LV2_URI="$2" VELORIN_PRESET="$3" \
       VELORIN_DECAY_INDEX=3 VELORIN_MIX_INDEX=7 VELORIN_PARAMETER_COUNT=18
VELORIN_STEP=save ardour7-lua "$(dirname "$0")/lv2-session.lua" 2>&1
VELORIN_STEP=open ardour7-lua "$(dirname "$0")/lv2-session.lua" 2>&1
