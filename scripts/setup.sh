#!/usr/bin/env bash
# Installs what building, running and testing the game need (Debian packages,
# only those missing), then configures and builds it. Sourced by run.sh and
# test.sh; safe to run again: a second run installs nothing and rebuilds only
# what changed.
set -euo pipefail

HURUF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HURUF_BUILD="${HURUF_BUILD:-$HURUF_ROOT/build}"

# The Debian packages each kind of work needs, one list a file: build.txt
# for building and running, the others for testing, packaging, the benchmark
# (bench.txt) and the macOS icon (macos-icon.txt).
huruf_packages() {
    local list
    for list in "$@"; do
        grep -v '^#' "$HURUF_ROOT/scripts/packages/$list.txt" | grep -v '^[[:space:]]*$'
    done
}
mapfile -t HURUF_PACKAGES < <(huruf_packages build)
# What the whole test suite runs on: the real-window tools, the picture
# and clips rebuild checks and the package checks.
mapfile -t HURUF_TEST_PACKAGES < <(huruf_packages test e2e art voice packaging | sort -u)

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

# Configures on the first build, and again whenever it is given CMake flags
# (huruf_build -DHURUF_BENCH=ON), so that flags reach an existing build too.
# Builds everything, or only the targets HURUF_TARGETS names (run.sh: the
# game alone, not the test suite).
huruf_build() {
    if [ ! -f "$HURUF_BUILD/CMakeCache.txt" ] || [ $# -gt 0 ]; then
        cmake -S "$HURUF_ROOT" -B "$HURUF_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    local targets=()
    [ -z "${HURUF_TARGETS:-}" ] || read -r -a targets <<<"$HURUF_TARGETS"
    cmake --build "$HURUF_BUILD" --parallel ${targets[@]+--target "${targets[@]}"}
}
