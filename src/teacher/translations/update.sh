#!/bin/bash
# Brings the translations up to date with the strings in the code (Debian's
# qt6-l10n-tools: lupdate), for a translator to fill in with Qt Linguist or
# a text editor: huruf_en.ts, the English of the teacher's page (written in
# Arabic), and huruf_ar.ts, the Arabic of the activities' settings (written
# in English).
#
#   update.sh           rewrite both from the sources
#   update.sh --check   exit 1 when one lags behind the sources or a string
#                       has no translation yet
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LUPDATE=/usr/lib/qt6/bin/lupdate
if [[ ! -x $LUPDATE ]]; then
    echo "update.sh: $LUPDATE is missing (apt-get install qt6-l10n-tools)" >&2
    exit 2
fi
src=$(cd "$here/../.." && pwd)
update() { # language ts: each file from the sources written in the other language
    case $1 in
        en) "$LUPDATE" -silent -no-obsolete -locations none -source-language ar -target-language en \
                "$src/teacher" -ts "$2" ;;
        ar) "$LUPDATE" -silent -no-obsolete -locations none -source-language en -target-language ar \
                "$src/activities" -ts "$2" ;;
    esac
}
case ${1:-} in
    "") for l in en ar; do update $l "$here/huruf_$l.ts"; done ;;
    --check)
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        status=0
        for l in en ar; do
            ts=$here/huruf_$l.ts
            cp "$ts" "$work/huruf_$l.ts"
            update $l "$work/huruf_$l.ts"
            if ! cmp -s "$ts" "$work/huruf_$l.ts"; then
                echo "huruf_$l.ts lags behind the sources: run src/teacher/translations/update.sh" >&2
                diff "$ts" "$work/huruf_$l.ts" | head -20 >&2
                status=1
            fi
            if grep -q 'type="unfinished"' "$work/huruf_$l.ts"; then
                echo "strings with no translation yet in huruf_$l.ts:" >&2
                grep -B2 'type="unfinished"' "$work/huruf_$l.ts" | grep '<source>' >&2
                status=1
            fi
        done
        ((status == 0)) && echo "both translations cover every string"
        exit $status
        ;;
    *) echo "usage: update.sh [--check]" >&2; exit 2 ;;
esac
