#!/bin/bash
# Renders the game's voice: every row of clips.tsv becomes clips/NAME.wav,
# 16-bit mono PCM.  Spoken rows come from espeak-ng's Arabic voice, with the
# silence before and after trimmed, a few consonants espeak-ng makes too
# faint raised, the qalqala letters' echo kept short (raise_consonant and
# bounce below), and the loudness (BS.1770 K-weighted, not the peak) brought
# to one level; "tone" rows are the answer sounds, synthesised here, at the
# same loudness.  The output is byte for byte the same on every run with the
# same espeak-ng, so the clips are committed and the build needs neither tool.
#
#   make-voice.sh           regenerate every clip, and phonemes.tsv: what
#                           espeak-ng reads from each spoken row
#   make-voice.sh --check   regenerate into a temporary folder and compare with
#                           the committed clips and phonemes.tsv; exit 1 on a
#                           difference
#   make-voice.sh --ipa     print each spoken row as espeak-ng reads it
#
# Every spoken clip must last at most MaxSeconds, so that at the fastest pace
# each is heard whole before the next turn; a longer one stops the script.
# Needs Debian's espeak-ng and sox.  It installs nothing itself.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# awk's figures (gains, filter coefficients) with a decimal point, anywhere.
export LC_NUMERIC=C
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
# Between the steps the sound stays in floating point: one rounding, at the end.
float=(-b 32 -c 1 -r "$Rate" -e floating-point)

# Loudness, in LUFS: ITU-R BS.1770's K-weighting (its high shelf and high pass,
# drawn for this rate), and its integrated loudness with 100 ms gating blocks
# instead of 400 ms, since a clip lasts well under a second: the mean power of
# the blocks above -70 LUFS and no more than 10 LU below their own mean.  The
# clip test takes the same measure of the committed clips.
kweighting=$(awk -v rate="$Rate" 'BEGIN {
    pi = atan2(0, -1)
    # The high shelf: +4 dB above about 1.7 kHz.
    a = exp(3.99984385397 / 40 * log(10)); w = 2 * pi * 1681.9744509555319 / rate
    c = cos(w); s = 2 * sqrt(a) * sin(w) / (2 * 0.7071752369554193)
    printf "biquad %.12g %.12g %.12g %.12g %.12g %.12g ", a * ((a + 1) + (a - 1) * c + s),
        -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - s),
        (a + 1) - (a - 1) * c + s, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s
    # The high pass at 38 Hz.
    w = 2 * pi * 38.13547087613982 / rate; c = cos(w); al = sin(w) / (2 * 0.5003270373253953)
    printf "biquad %.12g %.12g %.12g %.12g %.12g %.12g\n", (1 + c) / 2, -(1 + c), (1 + c) / 2,
        1 + al, -2 * c, 1 - al }')
# shellcheck disable=SC2086 # the effects are words
loudness() { # wav
    # 12 dB down first and back up after, for room above full scale in sox.
    "${sox[@]}" "$1" -t dat - gain -12 $kweighting | awk -v rate="$Rate" '
        /^;/ { next }
        { x[n++] = $2 * $2 }
        END {
            block = int(0.1 * rate); hop = int(block / 4)
            for (at = 0; at + block <= n; at += hop) {
                sum = 0
                for (i = at; i < at + block; i++) sum += x[i]
                p[blocks++] = sum / block
            }
            gate = -70
            for (pass = 0; pass < 2; pass++) {
                sum = 0; count = 0
                for (b = 0; b < blocks; b++)
                    if (p[b] > 0 && -0.691 + 10 * log(p[b]) / log(10) > gate) { sum += p[b]; count++ }
                if (count == 0) { print "-inf"; exit }
                mean = -0.691 + 10 * log(sum / count) / log(10)
                gate = mean - 10
            }
            printf "%.2f\n", mean + 12
        }'
}

# Every clip is brought to this loudness; a clip whose peak would then come
# within 1 dB of full scale stops the script.
readonly Target=-17
level() { # in out
    local measured gain peak
    measured=$(loudness "$1")
    gain=$(awk "BEGIN { printf \"%.2f\", $Target - ($measured) }")
    "${sox[@]}" "$1" "${encode[@]}" "$2" gain "$gain"
    peak=$("$SOX" "$2" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
    if awk "BEGIN { exit !($peak > -1) }"; then
        echo "make-voice.sh: $(basename "$2" .wav) peaks at $peak dBFS at $Target LUFS" >&2
        exit 1
    fi
}

# What the two shapers below share, in awk: a clip as sox writes it in text
# (its header passed on, then a time and a sample a line, kept in t and x),
# and frames_of(), which cuts it in 10 ms frames and gives each its level in
# dB (db[], frame, frames) and the loudest of them (loudest).
readonly ReadFrames='
        /^;/ { print; next }
        { t[n + 0] = $1; x[n + 0] = $2; n++ }
        function frames_of(x, n,    f, i, sum) {
            frame = int(0.01 * rate); frames = int(n / frame)
            loudest = -999
            for (f = 0; f < frames; f++) {
                sum = 0
                for (i = f * frame; i < (f + 1) * frame; i++) sum += x[i] * x[i]
                db[f] = sum > 0 ? 10 * log(sum / frame) / log(10) : -999
                if (db[f] > loudest) loudest = db[f]
            }
        }'

# Some of espeak-ng's consonants are far below the vowel they lead into (or
# end on): its ع (phoneme A) a murmur some 20 dB below, its خ ث ف (X T f) a
# hiss 22-30 dB below, hard to hear at all on a small speaker.  Where a clip
# begins (or ends) with one, the part before (after) the vowel is raised: by
# the gain that brings its middle 10 ms frame (the median, which the vowel's
# louder edge does not pull up as it would a mean) to BELOW dB under the
# vowel's loudest 10 ms, with a 10 ms ramp up to the join, and no frame
# raised above that level (the vowel's own edge, in the ramp, stays under it).
# The vowel is the stretch of 10 ms frames within 14 dB of its loudest: the
# consonant is far below that, the vowel's own rise and fall above it.
raise_consonant() { # in out lead|tail below
    "${sox[@]}" "$1" -t dat - | awk -v rate="$Rate" -v side="$3" -v below="$4" "$ReadFrames"'
        END {
            frames_of(x, n)
            first = -1
            for (f = 0; f < frames; f++)
                if (db[f] >= loudest - 14) { if (first < 0) first = f; last = f }
            # The consonant: the frames on its side of the vowel, less the faded edge.
            count = 0
            for (f = 0; f < frames; f++)
                if ((side == "lead" && f >= 2 && f < first) || (side == "tail" && f > last && f < frames - 2))
                    level[++count] = db[f]
            gain = 0
            if (count > 0) {
                for (a = 2; a <= count; a++) # insertion sort: a few dozen frames
                    for (b = a; b > 1 && level[b - 1] > level[b]; b--) { s = level[b]; level[b] = level[b - 1]; level[b - 1] = s }
                target = loudest - below
                gain = target - level[int((count + 1) / 2)]
            }
            if (gain < 0) gain = 0
            g = 10 ^ (gain / 20); ramp = 0.01 * rate
            # Each frame at most up to the target: a limit of its own, drawn
            # from the middle of one frame to the next so that it never steps.
            for (f = 0; f < frames; f++) {
                c = gain > 0 ? target - db[f] : 0
                cap[f] = c <= 0 ? 1 : 10 ^ (c / 20)
            }
            join = side == "lead" ? first * frame : (last + 1) * frame
            for (i = 0; i < n; i++) {
                d = side == "lead" ? join - i : i - join # how far into the consonant
                k = d <= 0 ? 1 : d >= ramp ? g : 1 + (g - 1) * d / ramp
                if (d > 0) {
                    at = (i - frame / 2) / frame; f = int(at)
                    if (at < 0) limit = cap[0]
                    else if (f >= frames - 1) limit = cap[frames - 1]
                    else limit = cap[f] + (cap[f + 1] - cap[f]) * (at - f)
                    if (k > limit) k = limit < 1 ? 1 : limit
                }
                printf "%s %.9g\n", t[i], x[i] * k
            }
        }' >"$work/raised.dat"
    "${sox[@]}" "$work/raised.dat" "${float[@]}" "$2"
}

# A qalqala letter (ق ط ب ج د) with sukun bounces: a teacher releases the
# stop with a slight echo of a vowel, or it is hardly heard at all after the
# vowel.  Its row gives espeak-ng the stop and a neutral vowel after it
# (@), which espeak-ng says as long and as loud as any vowel: a second
# syllable, as in أْ's released hamza.  So after the stop's closure (the
# first vowel's end: the first 10 ms frame after it more than 12 dB below its
# loudest) the echo is kept short and soft: from where the sound is back
# within 12 dB of the loudest, 10 ms of ramp down to the gain that brings the
# loudest 10 ms of what is kept to 6 dB below the first vowel's, held to
# 30 ms, faded out to nothing at 70 ms, and cut there.  The closure and the
# stop's burst before the join are left as espeak-ng makes them.
bounce() { # in out
    "${sox[@]}" "$1" -t dat - | awk -v rate="$Rate" "$ReadFrames"'
        END {
            frames_of(x, n)
            for (f = 0; f < frames && db[f] < loudest - 12; f++) ;
            for (; f < frames && db[f] >= loudest - 12; f++) ;
            for (; f < frames && db[f] < loudest - 12; f++) ;
            if (f >= frames) { print "make-voice.sh: no release after the stop" > "/dev/stderr"; exit 1 }
            join = f * frame; ramp = 0.01 * rate; hold = 0.03 * rate; keep = 0.07 * rate
            peak = -999
            for (h = f; h < frames && h * frame < join + keep; h++) if (db[h] > peak) peak = db[h]
            gain = loudest - 6 - peak
            if (gain > 0) gain = 0
            g = 10 ^ (gain / 20)
            for (i = 0; i < n && i < join + keep; i++) {
                d = i - join # how far into the echo
                k = d <= 0 ? 1 : d < ramp ? 1 + (g - 1) * d / ramp : d < hold ? g : g * (keep - d) / (keep - hold)
                printf "%s %.9g\n", t[i], x[i] * k
            }
        }' >"$work/bounced.dat"
    "${sox[@]}" "$work/bounced.dat" "${float[@]}" "$2"
}

speak() { # text phonemes wav
    "$ESPEAK" -v ar -s "$Speed" -w "$work/raw.wav" "$1"
    "${sox[@]}" "$work/raw.wav" "${float[@]}" "$work/trimmed.wav" \
        silence 1 0.005 "$Threshold" reverse silence 1 0.005 "$Threshold" reverse
    # ع raised to 8 dB below its vowel, a voiced sound that carries; the
    # voiceless hiss of خ ث ف to 12 dB below, where a fricative is plainly
    # heard and still a consonant, not a vowel of its own.
    if [[ $2 == A* ]]; then
        raise_consonant "$work/trimmed.wav" "$work/shaped.wav" lead 8
    elif [[ $2 == *A ]]; then
        raise_consonant "$work/trimmed.wav" "$work/shaped.wav" tail 8
    elif [[ $2 == [XTf]* ]]; then
        raise_consonant "$work/trimmed.wav" "$work/shaped.wav" lead 12
    elif [[ $2 == *[XTf] ]]; then
        raise_consonant "$work/trimmed.wav" "$work/shaped.wav" tail 12
    elif [[ $2 =~ (q|t\[|b|dZ|d)@$ ]]; then
        bounce "$work/trimmed.wav" "$work/shaped.wav"
    else
        cp "$work/trimmed.wav" "$work/shaped.wav"
    fi
    # A few ms of fade at each cut end, so that no clip starts or stops with a click.
    "${sox[@]}" "$work/shaped.wav" "$work/faded.wav" fade q 0.004 -0 0.012
    level "$work/faded.wav" "$3"
}

# The answer sounds: soft notes with a quick rise and a gentle decay, never a
# buzzer, at the voice's loudness.  Right: two bright sine notes going up (C6,
# G6).  Wrong: two low notes going down (G4, E4), mellow but with their
# second to fourth harmonics, so that a small speaker, which gives out below
# some 500 Hz, still sounds them.
note() { # frequency seconds wav [harmonics]
    local f=$1 partials=(sine "$1") mix=1v1
    if [[ ${4:-} == harmonics ]]; then
        partials=(sine "$f" sine "$(awk "BEGIN { print $f * 2 }")" \
                  sine "$(awk "BEGIN { print $f * 3 }")" sine "$(awk "BEGIN { print $f * 4 }")")
        mix=1v0.45,2v0.45,3v0.2,4v0.1
    fi
    "${sox[@]}" -r "$Rate" -c $((${#partials[@]} / 2)) -n "${float[@]}" "$3" \
        synth "$2" "${partials[@]}" remix "$mix" \
        fade q 0.006 "$2" "$(awk "BEGIN { print $2 * 0.7 }")"
}
tone() { # name wav
    case $1 in
        right) note 1046.5 0.09 "$work/a.wav"; note 1568 0.16 "$work/b.wav" ;;
        wrong) note 392 0.12 "$work/a.wav" harmonics; note 329.6 0.2 "$work/b.wav" harmonics ;;
        *) echo "make-voice.sh: no tone called $1" >&2; exit 1 ;;
    esac
    "${sox[@]}" "$work/a.wav" "$work/b.wav" "$work/tone.wav"
    level "$work/tone.wav" "$2"
}

status=0
phonemes=$work/phonemes.tsv
{
    echo "# What espeak-ng reads from each spoken row of clips.tsv (espeak-ng -x),"
    echo "# written by make-voice.sh; make-voice.sh --check compares it."
} >"$phonemes"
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
    reading=$("$ESPEAK" -v ar -q -x "$text" | tr -d ' \n')
    printf '%s\t%s\n' "$name" "$reading" >>"$phonemes"
    speak "$text" "$reading" "$out/$name.wav"
    seconds=$("$SOX" --info -D "$out/$name.wav")
    if awk "BEGIN { exit !($seconds > $MaxSeconds) }"; then
        echo "make-voice.sh: $name ($caption) lasts $seconds s, more than $MaxSeconds s" >&2
        status=1
    fi
done <"$table"
[[ $mode == ipa ]] && exit 0
((status == 0)) || exit 1

if [[ $mode == check ]]; then
    # The reading first: a change there says why the sound changed.
    if ! diff -u "$here/phonemes.tsv" "$phonemes" >&2; then
        echo "make-voice.sh: espeak-ng reads clips.tsv otherwise than phonemes.tsv says" >&2
        status=1
    fi
    if ! diff -r "$out" "$here/clips" >&2; then
        echo "make-voice.sh: the committed clips differ from what clips.tsv renders" >&2
        status=1
    fi
    exit $status
fi
rm -rf "$here/clips"
cp -r "$out" "$here/clips"
cp "$phonemes" "$here/phonemes.tsv"
