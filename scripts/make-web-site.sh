#!/usr/bin/env bash
# Puts the static site together from a web build: the page around the game's
# .js and .wasm, the manifest, the icons and the service worker, whose version
# is the site's content, each compressible file also as .br and .gz.
#   scripts/make-web-site.sh BUILD SITE
# (scripts/make-web.sh builds the game and calls this.)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${1:?usage: make-web-site.sh BUILD SITE}
site=${2:?usage: make-web-site.sh BUILD SITE}
rm -rf "$site"
mkdir -p "$site/icons"
cp "$build/huruf.js" "$build/huruf.wasm" "$site/"
web="$root/web"
cp "$web/index.html" "$web/manifest.webmanifest" "$site/"
sed "s/@WASM_BYTES@/$(stat -c %s "$build/huruf.wasm")/" "$web/huruf-page.js" > "$site/huruf-page.js"
icons="$root/data/icons/hicolor"
for size in 48 64 128 256; do
    cp "$icons/${size}x${size}/apps/huruf.png" "$site/icons/huruf-$size.png"
done
cp "$icons/scalable/apps/huruf.svg" "$site/icons/huruf.svg"

# The service worker keeps every file; its version is the site's content, so
# that a new build is a new version and an unchanged one is not.
files=(./ $(cd "$site" && find . -type f -printf '%P\n' | LC_ALL=C sort))
version=$(cd "$site" && LC_ALL=C sort <(find . -type f -exec sha256sum {} +) | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|${list%, }|" "$web/sw.js" > "$site/sw.js"

# Precompressed, the best each way; the .wasm, by far the largest, in the
# background meanwhile.
compress() {
    gzip -9 -n -k -f "$1"
    brotli -q 11 -k -f "$1"
}
compress "$site/huruf.wasm" &
wasm_job=$!
for f in "$site"/*.html "$site"/*.js "$site"/*.webmanifest "$site"/icons/*.svg; do
    compress "$f"
done
wait "$wasm_job"
echo "make-web-site.sh: the site is in $site (version $version)"
