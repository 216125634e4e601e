#!/bin/bash
# Brings the English translation up to date with the strings in the code
# (Debian's qt6-l10n-tools: lupdate), for a translator to fill in with
# Qt Linguist or a text editor.
#
#   update.sh           rewrite huruf_en.ts from the sources
#   update.sh --check   exit 1 when huruf_en.ts lags behind the sources or a
#                       string has no English yet
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LUPDATE=/usr/lib/qt6/bin/lupdate
if [[ ! -x $LUPDATE ]]; then
    echo "update.sh: $LUPDATE is missing (apt-get install qt6-l10n-tools)" >&2
    exit 2
fi
ts=$here/huruf_en.ts
update() { # ts
    "$LUPDATE" -silent -no-obsolete -locations none -source-language ar -target-language en \
        "$here/.." -ts "$1"
}
case ${1:-} in
    "") update "$ts" ;;
    --check)
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        cp "$ts" "$work/huruf_en.ts"
        update "$work/huruf_en.ts"
        status=0
        if ! cmp -s "$ts" "$work/huruf_en.ts"; then
            echo "huruf_en.ts lags behind the sources: run src/teacher/translations/update.sh" >&2
            diff "$ts" "$work/huruf_en.ts" | head -20 >&2
            status=1
        fi
        if grep -q 'type="unfinished"' "$work/huruf_en.ts"; then
            echo "strings with no English yet:" >&2
            grep -B2 'type="unfinished"' "$work/huruf_en.ts" | grep '<source>' >&2
            status=1
        fi
        ((status == 0)) && echo "the English translation covers every string"
        exit $status
        ;;
    *) echo "usage: update.sh [--check]" >&2; exit 2 ;;
esac
