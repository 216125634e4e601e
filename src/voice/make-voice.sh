#!/bin/bash
# Renders the game's voice: every row of clips.tsv becomes clips/NAME.wav,
# 16-bit mono PCM.  Spoken rows come from espeak-ng's Arabic voice, with the
# silence before and after trimmed and the loudness brought to one level;
# "tone" rows are the answer sounds, synthesised here.  The output is byte for
# byte the same on every run with the same espeak-ng, so the clips are
# committed and the build needs neither tool.
#
#   make-voice.sh           regenerate every clip
#   make-voice.sh --check   regenerate into a temporary folder and compare with
#                           the committed clips; exit 1 on a difference
#   make-voice.sh --ipa     print each spoken row as espeak-ng reads it
#
# Every spoken clip must last at most MaxSeconds, so that at the fastest pace
# each is heard whole before the next turn; a longer one stops the script.
# Needs Debian's espeak-ng and sox.  It installs nothing itself.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
table=$here/clips.tsv

ESPEAK=/usr/bin/espeak-ng
SOX=/usr/bin/sox
for tool in "$ESPEAK" "$SOX"; do
    if [[ ! -x $tool ]]; then
        echo "make-voice.sh: $tool is missing (apt-get install espeak-ng sox)" >&2
        exit 2
    fi
done

# Words a minute: slow enough for a small child, short enough for the pace.
readonly Speed=130
readonly MaxSeconds=0.8
readonly Rate=22050
# Anything quieter than this at either end counts as silence.
readonly Threshold=-45d

mode=write
case ${1:-} in
    '') ;;
    --check) mode=check ;;
    --ipa) mode=ipa ;;
    *) echo "usage: make-voice.sh [--check | --ipa]" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/clips
mkdir -p "$out"

# -D: no dither and -R: repeatable, so that the bytes never vary.
sox=("$SOX" -D -R)
encode=(-b 16 -c 1 -r "$Rate" -e signed-integer)

speak() { # text wav
    "$ESPEAK" -v ar -s "$Speed" -w "$work/raw.wav" "$1"
    "${sox[@]}" "$work/raw.wav" "${encode[@]}" "$work/trimmed.wav" \
        silence 1 0.005 "$Threshold" reverse silence 1 0.005 "$Threshold" reverse
    # A few ms of fade at each cut end, so that no clip starts or stops with a click.
    "${sox[@]}" "$work/trimmed.wav" "$2" fade q 0.004 -0 0.012 norm -1
}

# The answer sounds: soft sine notes with a quick rise and a gentle decay,
# never a buzzer.  Right: two bright notes going up (C6, G6).  Wrong: two low
# notes going down (G4, E4), quieter.
note() { # frequency seconds gain wav
    "${sox[@]}" -n "${encode[@]}" "$4" synth "$2" sine "$1" \
        fade q 0.006 "$2" "$(awk "BEGIN { print $2 * 0.7 }")" gain "$3"
}
tone() { # name wav
    case $1 in
        right) note 1046.5 0.09 -3 "$work/a.wav"; note 1568 0.16 -3 "$work/b.wav" ;;
        wrong) note 392 0.12 -8 "$work/a.wav"; note 329.6 0.2 -8 "$work/b.wav" ;;
        *) echo "make-voice.sh: no tone called $1" >&2; exit 1 ;;
    esac
    "${sox[@]}" "$work/a.wav" "$work/b.wav" "$2"
}

status=0
while IFS=$'\t' read -r name text caption; do
    [[ -z $name || $name == \#* ]] && continue
    if [[ $mode == ipa ]]; then
        [[ $text == tone ]] || printf '%s\t%s\t%s\n' "$name" "$text" \
            "$("$ESPEAK" -v ar -q -x --ipa "$text")"
        continue
    fi
    if [[ $text == tone ]]; then
        tone "$name" "$out/$name.wav"
        continue
    fi
    speak "$text" "$out/$name.wav"
    seconds=$("$SOX" --info -D "$out/$name.wav")
    if awk "BEGIN { exit !($seconds > $MaxSeconds) }"; then
        echo "make-voice.sh: $name ($caption) lasts $seconds s, more than $MaxSeconds s" >&2
        status=1
    fi
done <"$table"
[[ $mode == ipa ]] && exit 0
((status == 0)) || exit 1

if [[ $mode == check ]]; then
    if ! diff -r "$out" "$here/clips" >&2; then
        echo "make-voice.sh: the committed clips differ from what clips.tsv renders" >&2
        exit 1
    fi
    exit 0
fi
rm -rf "$here/clips"
cp -r "$out" "$here/clips"
