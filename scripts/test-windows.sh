#!/usr/bin/env bash
# The Windows pass: cross-builds the game and its unit tests, packages it
# (scripts/make-windows.sh: the folder, the zip and the installer) and runs
# every test labelled "windows" under wine (tests/windows/). The pictures are
# compared with the Linux build's, which is built first when missing.
#
#   scripts/test-windows.sh [CTEST ARGS]
#
# HURUF_QT_MINGW names the Qt for mingw-w64, as for make-windows.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
mapfile -t packages < <(huruf_packages windows-test)
huruf_install "${packages[@]}"
[[ -x $HURUF_BUILD/huruf ]] || huruf_build
"$root/scripts/make-windows.sh" --tests
build=${HURUF_WINDOWS_BUILD:-$root/build-windows}/build
cmake -S "$root" -B "$build" -DHURUF_LINUX_HURUF="$HURUF_BUILD/huruf" >/dev/null
# The unit tests' wine prefix ends with the pass, whatever its outcome.
trap 'WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true' EXIT
cd "$build"
ctest -L windows --output-on-failure --parallel "$(nproc)" "$@"
