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

# The Qt for Windows (mingw) or for the web (wasm) that make-windows.sh and
# make-web.sh build against, its prefix on standard output: the folder
# HURUF_QT_MINGW or HURUF_QT_WASM names, or else build-qt-mingw/ or
# build-qt-wasm/ in the sources, built there the first time from Debian 12's
# source packages (scripts/build-qt-mingw.sh, build-qt-wasm.sh: apt-get
# source, then the whole of Qt's build, which takes a long while; its
# output goes to standard error).
huruf_qt() {
    local kind=$1 var sdk mark
    case $kind in
        mingw) var=HURUF_QT_MINGW sdk=qt-6.4.2-mingw64 mark=toolchain/BUILD-INFO.txt ;;
        wasm) var=HURUF_QT_WASM sdk=qt-6.4.2-wasm mark=emsdk/BUILD-INFO.txt ;;
        *) echo "huruf_qt: mingw or wasm, not '$kind'" >&2; return 2 ;;
    esac
    local prefix=${!var:-}
    if [ -n "$prefix" ]; then
        if [ ! -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
            echo "$var=$prefix is not a Qt prefix (it has no lib/cmake/Qt6/qt.toolchain.cmake)" >&2
            return 2
        fi
    else
        prefix=$HURUF_ROOT/build-qt-$kind/$sdk
        if [ ! -f "$prefix/$mark" ]; then
            echo "No $var given: building Qt 6.4.2 for $kind from Debian's source into $prefix" \
                 "(once; it takes long)" >&2
            JOBS=${HURUF_JOBS:-$(nproc)} "$HURUF_ROOT/scripts/build-qt-$kind.sh" "$prefix" >&2
        fi
    fi
    (cd "$prefix" && pwd)
}
