#!/bin/sh
# Runs program-loads.lua in Ardour's headless session tool against one VST3 bundle, in a home of
# its own so neither the user's plug-ins nor Ardour's settings and caches take part.
# Usage: program-loads.sh <bundle> <class id> <parameter count> <loads> <seed>
set -eu
bundle="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/home" "$work/vst3"
# A copy with an old time, not a link: Ardour drops a scanned plug-in whose binary is not at
# least a second older than its cache entry ("plug-in not found"), so a bundle linked in the
# second of the scan, or rebuilt during the run, would fail it for a reason not the plug-in's.
cp -R "$bundle" "$work/vst3/"
find "$work/vst3" -type f -exec touch -d "2000-01-01 00:00:00" {} +
export HOME="$work/home" VST3_PATH="$work/vst3"
unset XDG_CONFIG_HOME XDG_CACHE_HOME

# ardour7-lua reads plug-ins from the scanner's cache only.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$work/vst3/$(basename "$bundle")"

VELORIN_SESSION_DIR="$work/session" VELORIN_CLASS_ID="$2" VELORIN_PARAMETER_COUNT="$3" \
VELORIN_LOADS="$4" VELORIN_SEED="$5" \
    ardour7-lua "$(dirname "$0")/program-loads.lua" 2>&1
