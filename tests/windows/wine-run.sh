#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine, as CTest's emulator:
#   wine-run.sh PROGRAM.exe ARGS...
# The toolkit's variables (QT_*) reach it as wine passes them, renamed
# WINEQT_*; its messages go to standard error; it finds Qt's and the
# compiler's DLLs where they lie, and the fonts the tests draw with in one
# folder (the offscreen platform on Windows reads no other). The prefix is
# HURUF_WINEPREFIX, made by the first test that runs; wine's own chatter is off.
set -euo pipefail
: "${HURUF_WINEPREFIX:?names the wine prefix the tests share}"
: "${HURUF_QT_MINGW:?names the Qt for mingw-w64 the tests were built with}"
: "${HURUF_WINE_FONTS:?names the folder of the fonts the tests draw with}"
export WINEPREFIX=$HURUF_WINEPREFIX WINEDEBUG=-all
# No menu entries or file associations on the host, no Mono or Gecko asked for.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(winpath "$HURUF_QT_MINGW/bin");$(winpath "$gccdir");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR="$(winpath "$HURUF_WINE_FONTS")"
for name in $(compgen -e); do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done
# Tests run side by side: the first makes the prefix, the others wait for it.
flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1'
exec wine "$@"
