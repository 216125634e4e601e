#!/usr/bin/env bash
# Serves the web site built by make-web.sh on http://127.0.0.1:8000/ (or the
# port given), for trying the game in a browser on this machine.
#   scripts/serve-web.sh [PORT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${HURUF_WEB_BUILD:-$root/build-web}/site"
[ -f "$site/index.html" ] || { echo "serve-web.sh: no site in $site; run scripts/make-web.sh first" >&2; exit 2; }
exec python3 "$root/scripts/serve-web.py" "$site" --port "${1:-8000}"
