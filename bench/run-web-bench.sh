#!/usr/bin/env bash
# The web page's benchmark: builds the site (scripts/make-web.sh) and the
# floor for the web (bench/floor.cpp in the same page), then prints sizes,
# load times beside the floor's, the idle menu and the fall's CPU per tick
# beside the desktop program's (bench/webpage.py; --runs N, --ticks N).
#   HURUF_QT_WASM=/path/to/qt-6.4.2-wasm bench/run-web-bench.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
"$root/scripts/make-web.sh" >/dev/null
build="${HURUF_WEB_BUILD:-$root/build-web}"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
cmake "$build" -DHURUF_BENCH=ON >/dev/null
cmake --build "$build" --target huruf-floor >/dev/null
# The floor in the game's page: the same loader, the same server.
floor="$build/site-floor"
rm -rf "$floor"
cp -r "$build/site" "$floor"
cp "$build/web/huruf-floor.js" "$floor/huruf.js"
cp "$build/web/huruf-floor.wasm" "$floor/huruf.wasm"
sed -i "s/const WASM_BYTES = Number(\"[0-9]*\")/const WASM_BYTES = Number(\"$(stat -c %s "$floor/huruf.wasm")\")/" "$floor/huruf-page.js"
for f in "$floor/huruf.js" "$floor/huruf.wasm" "$floor/huruf-page.js"; do
    gzip -9 -n -k -f "$f" & brotli -q 11 -k -f "$f" & wait
done
[ -x "$HURUF_BUILD/huruf" ] || huruf_build
exec /usr/bin/python3 "$root/bench/webpage.py" --site "$build/site" --floor-site "$floor" \
    --desktop "$HURUF_BUILD/huruf" "$@"
