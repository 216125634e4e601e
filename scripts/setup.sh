#!/usr/bin/env bash
# Installs what building, running and testing the game need (Debian packages,
# only those missing), then configures and builds it. Sourced by run.sh and
# test.sh; safe to run again: a second run installs nothing and rebuilds only
# what changed.
set -euo pipefail

HURUF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HURUF_BUILD="${HURUF_BUILD:-$HURUF_ROOT/build}"

# Build and run: the toolkit, the compiler and the Arabic fonts.
HURUF_PACKAGES=(
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6svg6
    fonts-hosny-amiri fonts-noto-core fonts-liberation2
)
# Headless tests: an X server, input and screenshots.
HURUF_TEST_PACKAGES=(xvfb xauth xdotool x11-utils imagemagick)

huruf_install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

huruf_build() {
    if [ ! -f "$HURUF_BUILD/CMakeCache.txt" ]; then
        cmake -S "$HURUF_ROOT" -B "$HURUF_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$HURUF_BUILD" --parallel
}
