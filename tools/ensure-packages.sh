#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing, and any
# named on the command line. Idempotent.
set -euo pipefail

packages=(cmake g++ make pkg-config juce-modules-source libjpeg-dev libjack-jackd2-dev libgtest-dev libbenchmark-dev libx11-dev libxtst-dev xvfb xauth "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y --no-install-recommends "${missing[@]}" \
        || { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
fi
