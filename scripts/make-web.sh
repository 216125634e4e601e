#!/usr/bin/env bash
# Builds the game for the web and writes the static site to build-web/site/:
# the page, the game's .js and .wasm, the manifest, the icons and the service
# worker, each compressible file also as .br and .gz, as a static host serves
# them. Copy that folder to any web host; scripts/serve-web.sh serves it here.
#   HURUF_QT_WASM=/path/to/qt-6.4.2-wasm scripts/make-web.sh
# HURUF_WEB_BUILD names the build folder (default build-web).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ -z "${HURUF_QT_WASM:-}" ] || [ ! -f "$HURUF_QT_WASM/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "make-web.sh: set HURUF_QT_WASM to a Qt 6.4 built for WebAssembly (unpack the team's" \
         "qt-6.4.2-wasm.tar.xz with tar -xJf, or build one with its build-qt-wasm.sh)." >&2
    exit 2
fi
mapfile -t web_packages < <(huruf_packages web)
huruf_install "${web_packages[@]}"

build="${HURUF_WEB_BUILD:-$HURUF_ROOT/build-web}"
toolchain="$HURUF_QT_WASM/lib/cmake/Qt6/qt.toolchain.cmake"
# emcc's optimiser needs Debian's acorn, which a node from elsewhere does not
# look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if ! grep -qsF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build"
    cmake -S "$HURUF_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain"
fi
cmake --build "$build" --parallel "${HURUF_JOBS:-$(nproc)}"

"$HURUF_ROOT/scripts/make-web-site.sh" "$build" "$build/site"
