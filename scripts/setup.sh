#!/usr/bin/env bash
# Installs what building, running and testing the game need (Debian packages,
# only those missing), then configures and builds it. Sourced by run.sh and
# test.sh; safe to run again: a second run installs nothing and rebuilds only
# what changed.
set -euo pipefail

HURUF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HURUF_BUILD="${HURUF_BUILD:-$HURUF_ROOT/build}"

# The Debian packages each kind of work needs, one list a file: build.txt
# for building and running, the others for testing and packaging.
huruf_packages() {
    local list
    for list in "$@"; do
        grep -v '^#' "$HURUF_ROOT/scripts/packages/$list.txt" | grep -v '^[[:space:]]*$'
    done
}
mapfile -t HURUF_PACKAGES < <(huruf_packages build)
mapfile -t HURUF_TEST_PACKAGES < <(cd "$HURUF_ROOT/scripts/packages" && for f in *.txt; do
    [ "$f" = build.txt ] || grep -v '^#' "$f" | grep -v '^[[:space:]]*$'; done)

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
