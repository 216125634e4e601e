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
args=("$@")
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
    [[ -x $HURUF_BUILD/huruf && -x $HURUF_BUILD/huruf-layouts ]] ||
        HURUF_TARGETS="huruf huruf-layouts" huruf_build >/dev/null
    bin=$HURUF_BUILD/huruf
fi
bin=$(realpath "$bin")
IMPORT=/usr/bin/import
CONVERT=/usr/bin/convert
for tool in "$IMPORT" "$CONVERT" "$(command -v xdotool)" "$(command -v Xvfb)"; do
    [[ -x $tool ]] || { echo "screenshots.sh: needs xvfb, xdotool and imagemagick" >&2; exit 2; }
done

# The rest runs again inside a virtual display of its own, which ends with it.
if [[ -z ${HURUF_SCREENSHOTS_DISPLAY:-} ]]; then
    screen=2000x1300 # room for the largest window at twice its size
    [[ -z $fullscreen ]] || screen=1920x1080
    HURUF_SCREENSHOTS_DISPLAY=$screen PYTHONPATH="$root/tests" exec /usr/bin/python3 -m drivers.xsession \
        --screen "$screen" -- "${BASH_SOURCE[0]}" "${args[@]}" --bin "$bin"
fi

suffix=
[[ $scale == 1 ]] || suffix="@${scale}x"
[[ -z $fullscreen ]] || suffix="$suffix-fullscreen"
mkdir -p "$out"
work=$(mktemp -d)
chmod 700 "$work"
game=
# Not under set -e: the wait for a killed game fails, and would end the trap
# before the folder goes and the script's own status is kept.
trap 'status=$?; set +e; [[ -z $game ]] || { kill "$game"; wait "$game"; } 2>/dev/null; rm -rf "$work"
      exit $status' EXIT

# The layouts as the game prints them: every box clicked below, the speeds'
# intervals and the turns' ticks and choices.
"$(dirname "$bin")/huruf-layouts" >"$work/layouts.json" 2>/dev/null
layout() { /usr/bin/python3 "$root/tests/drivers/layouts.py" "$work/layouts.json" "$@"; }
twips=$(layout twips)

export QT_SCALE_FACTOR=$scale XDG_RUNTIME_DIR=$work
"$bin" $fullscreen >"$work/program.log" 2>&1 &
game=$!

# The first visible window whose title starts with the screen's title.
wait_window() { # screen
    local title id i
    title=$(layout title "$1")
    for ((i = 0; i < 300; i++)); do
        id=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -n1) || true
        [[ -z $id ]] || { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window titled '$title' after 30 s; the program said:" >&2
    cat "$work/program.log" >&2
    return 1
}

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
    x=$(awk -v l="$2" -v w="$4" -v s="$s" -v o="$ox" -v p="$twips" 'BEGIN { printf "%d", (l + w / 2) / p * s + o }')
    y=$(awk -v t="$3" -v h="$5" -v s="$s" -v o="$oy" -v p="$twips" 'BEGIN { printf "%d", (t + h / 2) / p * s + o }')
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

# Plays one drill: starts the fall and answers its first turns right, on the
# ticks and with the choices the layouts give for each turn as it begins.
play() { # window screen speed-button
    local window=$1 screen=$2 speed=$3 tick turn=0 at choice
    tick=$(layout interval "$screen" "$speed")
    click "$window" $(layout box "$screen" "$speed")
    click "$window" $(layout role "$screen" start)
    started=$(date +%s.%N)
    while read -r at choice; do
        turn=$((turn + 1))
        if ((turn <= 5)); then
            # One and a half ticks into the turn: well inside it, whatever the
            # small delays of the X server.
            elapsed_until "$(awk -v n="$at" -v t="$tick" 'BEGIN { print (n + 1.5) * t / 1000 }')"
            click "$window" $(layout role "$screen" choices "$choice")
        else
            # The next turn's letter halfway down.
            elapsed_until "$(awk -v n="$at" -v t="$tick" 'BEGIN { print (n + 2.5) * t / 1000 }')"
            break
        fi
    done < <(layout turns "$screen")
}

menu=$(wait_window frmgameAAAA)
client[$menu]=$(layout client frmgameAAAA)
shoot "$menu" menu

# The letter drill: Command2 "الحروف" on the menu; medium speed, Command8.
click "$menu" $(layout box frmgameAAAA Command2)
letters=$(wait_window frmgameB)
client[$letters]=$(layout client frmgameB)
sleep 0.5
play "$letters" frmgameB Command8
shoot "$letters" letters
# Back to the menu: Command4 "رجوع".
click "$letters" $(layout role frmgameB back)
menu=$(wait_window frmgameAAAA)
sleep 0.5

# The vowel drill: Command1 "الحركات"; medium speed, Command7.
click "$menu" $(layout box frmgameAAAA Command1)
vowels=$(wait_window frmg15)
client[$vowels]=$(layout client frmg15)
sleep 0.5
play "$vowels" frmg15 Command7
shoot "$vowels" vowels
