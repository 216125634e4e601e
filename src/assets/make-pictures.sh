#!/bin/bash
# Draws the game's pictures from the SVG sources in art/ and writes them in
# the exact formats the game embeds (pictures/) plus the program's own icon
# (data/icons/hicolor/).  The output is byte for byte the same on every run,
# so the generated files are committed and the build needs no image tool.
#
#   make-pictures.sh            regenerate everything, then draw the contact sheet
#   make-pictures.sh --check    regenerate into a temporary folder and compare
#                               with the committed files; exit 1 on a difference
#   make-pictures.sh --sheet F  draw the contact sheet to F (default
#                               /tmp/huruf-pictures.png) after regenerating
#
# Needs Debian's librsvg2-bin (rsvg-convert), imagemagick (convert) and
# python3 (standard library only).  It installs nothing itself.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
art=$here/art

# Debian's own tools, whatever else may come first on PATH.
RSVG=/usr/bin/rsvg-convert
CONVERT=/usr/bin/convert
PYTHON=/usr/bin/python3
for tool in "$RSVG" "$CONVERT" "$PYTHON"; do
    if [[ ! -x $tool ]]; then
        echo "make-pictures.sh: $tool is missing (apt-get install librsvg2-bin imagemagick python3)" >&2
        exit 2
    fi
done

mode=write
sheet=/tmp/huruf-pictures.png
while (($#)); do
    case $1 in
        --check) mode=check ;;
        --sheet) sheet=${2:?--sheet needs a file name}; shift ;;
        *) echo "usage: make-pictures.sh [--check] [--sheet FILE]" >&2; exit 2 ;;
    esac
    shift
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out
mkdir -p "$out/pictures" "$out/icons/scalable/apps"

render() { # svg width height png
    "$RSVG" --width "$2" --height "$3" --format png --output "$4" "$1"
}
raw() { # png rgba: 8-bit RGBA pixels, nothing else
    "$CONVERT" "$1" -depth 8 "RGBA:$2"
}

# The two photographs: JPEG at a fixed quality, metadata stripped.
jpeg() { # name width height
    render "$art/$1.svg" "$2" "$3" "$work/$1.png"
    "$CONVERT" "$work/$1.png" -alpha off -strip -interlace none \
        -sampling-factor 2x2,1x1,1x1 -quality 92 "JPEG:$out/pictures/$1.jpg"
}
jpeg menu-photo 500 551
jpeg palms 122 220

# The flowers: uncompressed 24-bit BMP.
render "$art/flowers.svg" 128 128 "$work/flowers.png"
"$CONVERT" "$work/flowers.png" -alpha off -type TrueColor -strip "BMP3:$out/pictures/flowers.bmp"

# The three icons: a 32 x 32 and a 16 x 16 image, 16 colours each.  The small
# image has a drawing of its own (NAME-16.svg), bolder than the large one.
for icon in pencil dart sun; do
    render "$art/$icon.svg" 32 32 "$work/$icon-32.png"
    render "$art/$icon-16.svg" 16 16 "$work/$icon-16.png"
    for size in 32 16; do
        raw "$work/$icon-$size.png" "$work/$icon-$size.rgba"
    done
    "$PYTHON" "$here/indexed.py" ico "$out/pictures/$icon.ico" \
        "32:$art/$icon.svg:$work/$icon-32.rgba" "16:$art/$icon-16.svg:$work/$icon-16.rgba"
done

# The star: GIF89a with one transparent colour.
render "$art/star.svg" 16 15 "$work/star.png"
raw "$work/star.png" "$work/star.rgba"
"$PYTHON" "$here/indexed.py" gif "$out/pictures/star.gif" "$art/star.svg" "16x15:$work/star.rgba"

# The activities' pictures: the speaker a heard letter falls as, and the
# letter forms' button picture; PNG with an alpha channel, no metadata.
for picture in speaker forms; do
    render "$art/$picture.svg" 128 128 "$work/$picture.png"
    "$CONVERT" "$work/$picture.png" -strip -define png:exclude-chunks=date,time "PNG32:$out/pictures/$picture.png"
done

# The program's icon for the desktop: the pencil in full colour.
icon_sizes=(16 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    mkdir -p "$out/icons/${size}x${size}/apps"
    # The smallest from the pencil drawn for 16 pixels, the rest from the large one.
    source=$art/pencil.svg
    ((size == 16)) && source=$art/pencil-16.svg
    render "$source" "$size" "$size" "$out/icons/${size}x${size}/apps/huruf.png"
done
cp "$art/pencil.svg" "$out/icons/scalable/apps/huruf.svg"

# Every generated file and where it is kept in the tree.
pairs=()
for f in menu-photo.jpg palms.jpg pencil.ico dart.ico star.gif sun.ico flowers.bmp speaker.png forms.png; do
    pairs+=("$out/pictures/$f" "$here/pictures/$f")
done
for size in "${icon_sizes[@]}"; do
    pairs+=("$out/icons/${size}x${size}/apps/huruf.png" "$root/data/icons/hicolor/${size}x${size}/apps/huruf.png")
done
pairs+=("$out/icons/scalable/apps/huruf.svg" "$root/data/icons/hicolor/scalable/apps/huruf.svg")

if [[ $mode == check ]]; then
    status=0
    for ((i = 0; i < ${#pairs[@]}; i += 2)); do
        if ! cmp -s "${pairs[i]}" "${pairs[i + 1]}"; then
            echo "differs from its sources: ${pairs[i + 1]#"$root"/}" >&2
            status=1
        fi
    done
    ((status == 0)) && echo "all $((${#pairs[@]} / 2)) pictures match their sources"
    exit $status
fi

for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    mkdir -p "$(dirname "${pairs[i + 1]}")"
    cp "${pairs[i]}" "${pairs[i + 1]}"
done
echo "wrote $((${#pairs[@]} / 2)) pictures"

# The contact sheet: each picture as the game has it, then enlarged (small
# ones four times, nearest neighbour) or stretched to the size it is shown at.
# Icons are shown on a grey-blue and on white, to see their edges.
pics=$here/pictures
s=$work/sheet
mkdir -p "$s"
label() { "$CONVERT" -background white -fill black -font DejaVu-Sans -pointsize 14 \
              -size 200x label:"$1" "$2"; }
row() { # out label images...
    local o=$1 l=$2
    shift 2
    label "$l" "$s/label.png"
    "$CONVERT" "$s/label.png" "$@" -bordercolor white -border 6 -background white -gravity center +append "$o"
}
n=0
for icon in pencil dart sun; do
    for frame in 0 1; do
        "$CONVERT" "$pics/$icon.ico[$frame]" "$s/$icon-$frame.png"
        "$CONVERT" "$s/$icon-$frame.png" -background '#b8c8d8' -flatten "$s/$icon-$frame-bg.png"
        "$CONVERT" "$s/$icon-$frame-bg.png" -scale 400% "$s/$icon-$frame-big.png"
        "$CONVERT" "$s/$icon-$frame.png" -background white -flatten "$s/$icon-$frame-white.png"
    done
    row "$s/row$((n++)).png" "$icon.ico 32 and 16" \
        "$s/$icon-0-bg.png" "$s/$icon-1-bg.png" "$s/$icon-0-white.png" "$s/$icon-1-white.png" \
        "$s/$icon-0-big.png" "$s/$icon-1-big.png"
done
"$CONVERT" "$pics/star.gif" -background '#b8c8d8' -flatten "$s/star-bg.png"
"$CONVERT" "$pics/star.gif" -background '#3a3a60' -flatten -scale 800% "$s/star-dark.png"
row "$s/row$((n++)).png" "star.gif 16x15" "$s/star-bg.png" \
    "$("$CONVERT" "$pics/star.gif" -background white -flatten "$s/star-w.png"; echo "$s/star-w.png")" \
    "$("$CONVERT" "$s/star-bg.png" -scale 800% "$s/star-big.png"; echo "$s/star-big.png")" "$s/star-dark.png"
"$CONVERT" "$pics/flowers.bmp" "$s/flowers.png"
"$CONVERT" "$pics/flowers.bmp" -resize '272x428!' "$s/flowers-a.png"
"$CONVERT" "$pics/flowers.bmp" -resize '292x436!' "$s/flowers-b.png"
row "$s/row$((n++)).png" "flowers.bmp 128, 272x428, 292x436" "$s/flowers.png" "$s/flowers-a.png" "$s/flowers-b.png"
"$CONVERT" "$pics/palms.jpg" "$s/palms.png"
"$CONVERT" "$pics/palms.jpg" -scale 200% "$s/palms-big.png"
row "$s/row$((n++)).png" "palms.jpg 122x220 and 2x" "$s/palms.png" "$s/palms-big.png"
# The menu photograph stretched as the menu shows it; the red lines mark
# where the window cuts it off.
"$CONVERT" "$pics/menu-photo.jpg" -resize '756x551!' -fill none -stroke '#ff0000' \
    -draw 'line 0,8 755,8' -draw 'line 0,455 755,455' "$s/menu-wide.png"
row "$s/row$((n++)).png" "menu-photo.jpg 500x551 and 756x551" "$pics/menu-photo.jpg" "$s/menu-wide.png"
apps=()
for size in "${icon_sizes[@]}"; do
    "$CONVERT" "$root/data/icons/hicolor/${size}x${size}/apps/huruf.png" -background '#b8c8d8' -flatten "$s/app-$size.png"
    apps+=("$s/app-$size.png")
done
row "$s/row$((n++)).png" "huruf.png 16 to 256" "${apps[@]}"
rows=()
for ((i = 0; i < n; i++)); do rows+=("$s/row$i.png"); done
"$CONVERT" "${rows[@]}" -background white -gravity west -append "$sheet"
echo "contact sheet: $sheet"
