#!/usr/bin/env bash
# The web pass: builds the site (scripts/make-web.sh, in build-web) and runs
# its tests in headless Chromium (CTest label web). The menu is compared with
# the desktop program's, which is built first if it is missing.
#   HURUF_QT_WASM=/path/to/qt-6.4.2-wasm scripts/test-web.sh [ctest options]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
"$HURUF_ROOT/scripts/make-web.sh"
mapfile -t desktop_test_packages < <(huruf_packages web-test)
huruf_install "${desktop_test_packages[@]}"
[ -x "$HURUF_BUILD/huruf" ] || huruf_build
build="${HURUF_WEB_BUILD:-$HURUF_ROOT/build-web}"
cmake "$build" -DHURUF_DESKTOP="$HURUF_BUILD/huruf" >/dev/null
cd "$build"
ctest --output-on-failure -L web --parallel "${HURUF_WEB_TEST_JOBS:-2}" "$@"
