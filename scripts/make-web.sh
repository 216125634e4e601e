#!/usr/bin/env bash
# Builds the game for the web and writes the static site to build-web/site/:
# the page, the game's .js and .wasm, the manifest, the icons and the service
# worker, each compressible file also as .br and .gz, as a static host serves
# them. Copy that folder to any web host; scripts/serve-web.sh serves it here.
#   HURUF_QT_WASM=/path/to/qt-6.4.2-wasm scripts/make-web.sh
# HURUF_QT_WASM names a Qt 6.4 built for WebAssembly (static, no threads);
# without it the Qt in build-qt-wasm/ is used, built there from Debian's
# source the first time (scripts/setup.sh, huruf_qt; docs/packaging.md).
# HURUF_WEB_BUILD names the build folder (default build-web).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

qt=$(huruf_qt wasm)
mapfile -t web_packages < <(huruf_packages web)
huruf_install "${web_packages[@]}"

build="${HURUF_WEB_BUILD:-$HURUF_ROOT/build-web}"
toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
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
