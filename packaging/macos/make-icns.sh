#!/usr/bin/env bash
# Draws the macOS bundle icon, huruf.icns, from the pencil SVG. The result is
# committed, so building on a Mac needs no image tool; run this again after
# the pencil changes. Needs Debian's librsvg2-bin and icnsutils.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
svg=$here/../../src/assets/art/pencil.svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
# The sizes png2icns knows; each its own rendering, sharp at every size.
for size in 16 32 48 128 256 512; do
    /usr/bin/rsvg-convert --width "$size" --height "$size" --format png \
        --output "$work/pencil-$size.png" "$svg"
    pngs+=("$work/pencil-$size.png")
done
/usr/bin/png2icns "$here/huruf.icns" "${pngs[@]}" >/dev/null
echo "$here/huruf.icns"
