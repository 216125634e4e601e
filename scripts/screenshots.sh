#!/usr/bin/env bash
# Takes the pictures of the game shown in the README and the software centres:
# the menu, and each drill in the middle of a turn with a few stars won. The
# game runs in a real window on a virtual X display of its own and is played
# with xdotool, the way a child would: click a drill's button, start, click
# the right letter a few turns running.
#
#   scripts/screenshots.sh [--scale N] [--fullscreen] [--out DIR] [--bin PROGRAM]
#
# --scale N    run at QT_SCALE_FACTOR=N (default 1) and add "@Nx" to the
#              names when N is not 1
# --fullscreen run the game full screen on a 1920x1080 screen and add
#              "-fullscreen" to the names
# --out DIR    where the PNG files go (default docs/screenshots)
# --bin FILE   the program (default: build/huruf, built first when missing)
#
# Needs xvfb, xdotool and imagemagick (Debian's /usr/bin/import and convert).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scale=1
fullscreen=
out=$root/docs/screenshots
bin=
while (($#)); do
    case $1 in
        --scale) scale=${2:?}; shift ;;
        --fullscreen) fullscreen=--fullscreen ;;
        --out) out=${2:?}; shift ;;
        --bin) bin=${2:?}; shift ;;
        *) sed -n '8,16p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
    esac
    shift
done
if [[ -z $bin ]]; then
    source "$root/scripts/setup.sh"
    [[ -x $HURUF_BUILD/huruf ]] || huruf_build
    bin=$HURUF_BUILD/huruf
fi
IMPORT=/usr/bin/import
CONVERT=/usr/bin/convert
for tool in "$IMPORT" "$CONVERT" "$(command -v xdotool)" "$(command -v Xvfb)"; do
    [[ -x $tool ]] || { echo "screenshots.sh: needs xvfb, xdotool and imagemagick" >&2; exit 2; }
done
suffix=
[[ $scale == 1 ]] || suffix="@${scale}x"
[[ -z $fullscreen ]] || suffix="$suffix-fullscreen"
mkdir -p "$out"

source "$root/packaging/xsession.sh"
trap xsession_stop EXIT
if [[ -n $fullscreen ]]; then
    xsession_start 1920x1080
else
    # Room for the largest window at twice its size.
    xsession_start 2000x1300
fi
export QT_SCALE_FACTOR=$scale
xsession_run "$bin" $fullscreen

# Each window's client area at scale 1, by window id.
declare -A client

# A point given in twips from the window's client area, which without a
# window manager starts at the window's origin. Full screen, the client area
# is drawn scaled to fit the window, centred.
click() { # window left top width height (twips: the control's box)
    local x y s=$scale ox=0 oy=0 WIDTH HEIGHT X Y SCREEN WINDOW
    if [[ -n $fullscreen ]]; then
        eval "$(xdotool getwindowgeometry --shell "$1")"
        read -r s ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v c="${client[$1]}" 'BEGIN {
            split(c, a, " "); s = w / a[1]; if (h / a[2] < s) s = h / a[2]
            printf "%.9f %d %d\n", s, int((w - a[1] * s) / 2 + 0.5), int((h - a[2] * s) / 2 + 0.5) }')
    fi
    x=$(awk -v l="$2" -v w="$4" -v s="$s" -v o="$ox" 'BEGIN { printf "%d", (l + w / 2) / 15 * s + o }')
    y=$(awk -v t="$3" -v h="$5" -v s="$s" -v o="$oy" 'BEGIN { printf "%d", (t + h / 2) / 15 * s + o }')
    xdotool mousemove --window "$1" "$x" "$y" click 1
}

shoot() { # window name
    sleep 0.5 # the last paint
    local raw X Y WIDTH HEIGHT SCREEN WINDOW
    raw=$(mktemp --suffix=.png)
    # The whole screen, cut to the window: the same pixels a child sees.
    eval "$(xdotool getwindowgeometry --shell "$1")"
    "$IMPORT" -window root "$raw"
    "$CONVERT" "$raw" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -define png:compression-level=9 "$out/$2$suffix.png"
    rm -f "$raw"
    echo "$out/$2$suffix.png"
}

# Seconds since the drill's start button was clicked.
started=
elapsed_until() { # seconds
    local now
    now=$(date +%s.%N)
    sleep "$(awk -v s="$started" -v n="$now" -v t="$1" 'BEGIN { d = s + t - n; print (d > 0 ? d : 0) }')"
}

# Plays one drill: starts the fall at the given tick and answers turns right.
# The target starts at 60 twips and steps down 907.5 a tick, so a new turn
# begins at every sixth tick; the game then shows choice table[count mod 7],
# where count is the ticks so far (each drill's own table below).
play() { # window tick-ms start-box speed-box choice-boxes-array pick-table...
    local window=$1 tick=$2 start=$3 speed=$4 choices_name=$5
    shift 5
    local -a table=("$@")
    local -n boxes=$choices_name
    click "$window" $speed
    click "$window" $start
    started=$(date +%s.%N)
    local turn
    for turn in 1 2 3 4 5; do
        # One and a half ticks into the turn: well inside it, whatever the
        # small delays of the X server.
        elapsed_until "$(awk -v n="$turn" -v t="$tick" 'BEGIN { print (6 * n + 1.5) * t / 1000 }')"
        click "$window" ${boxes[${table[$((6 * turn % 7))]}]}
    done
    # The next turn's letter halfway down.
    elapsed_until "$(awk -v t="$tick" 'BEGIN { print (6 * 6 + 2.5) * t / 1000 }')"
}

menu=$(xsession_wait_window "اختر لعبة")
client[$menu]="758 447"
shoot "$menu" menu

# The letter drill: Command2 "الحروف" on the menu; medium speed (600 ms).
click "$menu" 4740 1680 1995 795
letters=$(xsession_wait_window "التعرف على الحروف")
client[$letters]="774 551"
sleep 0.5
letter_choices=("8580 6420 1155 1455" "7380 6420 1155 1455" "6120 6420 1215 1455" "4860 6420 1215 1455")
play "$letters" 600 "9960 2940 1155 615" "9960 4380 1155 615" letter_choices 2 1 0 1 0 3 3
shoot "$letters" letters
# Back to the menu: Command4 "رجوع".
click "$letters" 120 6780 1455 615
menu=$(xsession_wait_window "اختر لعبة")
sleep 0.5

# The vowel drill: Command1 "الحركات"; medium speed (500 ms).
click "$menu" 4740 2580 1995 795
vowels=$(xsession_wait_window "حركات الحروف")
client[$vowels]="792 559"
sleep 0.5
vowel_choices=("10020 6720 1095 1395" "8820 6660 1095 1455" "7680 6720 1095 1395" "6420 6660 1155 1455")
play "$vowels" 500 "4740 4380 1335 615" "4680 6180 1335 615" vowel_choices 1 2 0 1 0 3 2
shoot "$vowels" vowels
