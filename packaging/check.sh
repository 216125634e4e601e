#!/usr/bin/env bash
# The checks of the installed game and of its Debian package, one per CTest
# test (see packaging/CMakeLists.txt). Exit 77 (skipped) only when a tool the
# check needs is not installed.
#
#   check.sh install BUILD STAGE   install BUILD into STAGE/usr (a DESTDIR)
#   check.sh desktop STAGE         the desktop entry validates without a remark
#   check.sh appstream STAGE       the software-centre entry validates, offline,
#                                  alone and with the installed tree
#   check.sh deb BUILD DEBDIR      build the .deb of BUILD into DEBDIR
#   check.sh lintian DEBDIR        lintian finds no error or warning in it
#   check.sh contents DEBDIR       its fields and files are those of the game
#   check.sh starts DEBDIR BUILD   its program, unpacked, starts to the menu,
#                                  finds a sound output and ends from its exit
#                                  button (BUILD holds huruf-layouts)
# The settings a packager gives CMake come from CTest's environment.
set -euo pipefail
: "${HURUF_APPSTREAM_ID:=org.example.huruf}"
: "${HURUF_MAINTAINER:=The Huruf team <team@huruf.example.org>}"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed" >&2
            exit 77
        fi
    done
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

end_process() { # pid: asks it to end, then makes it, and reaps it
    local i
    kill "$1" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

the_deb() { # debdir: the one package built there
    local debs=("$1"/huruf_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one huruf_*.deb in $1, found: ${debs[*]}"
    echo "${debs[0]}"
}

mode=${1:?usage: check.sh MODE ...}
shift
case $mode in
install)
    build=$1 stage=$2
    rm -rf "$stage"
    DESTDIR=$stage cmake --install "$build" --prefix /usr
    ;;

desktop)
    need desktop-file-validate
    entry=$1/usr/share/applications/huruf.desktop
    [[ -f $entry ]] || fail "no desktop entry at $entry"
    # A hint (two main categories, say) is printed but still exits 0: the
    # entry is clean only when the validator says nothing at all.
    out=$(desktop-file-validate "$entry" 2>&1) || fail "$out"
    [[ -z $out ]] || fail "$out"
    # What no validator asks: the icon it names is installed, and the game
    # is found among the education programs.
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -n $icon && -f $1/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "its icon \"$icon\" is not installed"
    grep -qE '^Categories=(.*;)?Education;' "$entry" || fail "it is not in the Education category"
    echo "$entry: clean"
    ;;

appstream)
    need appstreamcli
    metainfo=$1/usr/share/metainfo/$HURUF_APPSTREAM_ID.metainfo.xml
    [[ -f $metainfo ]] || fail "no metainfo at $metainfo"
    appstreamcli validate --no-net --explain "$metainfo"
    # And together with the rest of the tree: the desktop entry it launches
    # is installed beside it.
    appstreamcli validate-tree --no-net --explain "$1"
    ;;

deb)
    need cpack dpkg-deb dpkg-shlibdeps fakeroot
    build=$1 debdir=$2
    rm -rf "$debdir"
    mkdir -p "$debdir"
    cd "$build"
    cpack -G DEB -B "$debdir" >"$debdir/cpack.log" 2>&1 || { cat "$debdir/cpack.log" >&2; fail "cpack"; }
    # CPack's staging tree is large and of no further use.
    rm -rf "$debdir/_CPack_Packages"
    deb=$(the_deb "$debdir")
    dpkg-deb --info "$deb"
    echo "$deb"
    ;;

lintian)
    need lintian
    deb=$(the_deb "$1")
    # Everything down to the informational tags is shown; an error or a
    # warning fails.
    lintian --fail-on error,warning --display-info "$deb"
    ;;

contents)
    need dpkg-deb file
    deb=$(the_deb "$1")
    field() { dpkg-deb --field "$deb" "$1"; }
    [[ $(field Package) == huruf ]] || fail "Package: $(field Package)"
    [[ $(field Section) == education ]] || fail "Section: $(field Section)"
    [[ $(field Maintainer) == "$HURUF_MAINTAINER" ]] \
        || fail "Maintainer: $(field Maintainer)"
    depends=$(field Depends)
    echo "Depends: $depends"
    # Computed from the binary, plus what the program loads without linking.
    # The package names alone, one a line, versions and alternatives apart.
    names=$(sed -E 's/\([^)]*\)//g; s/[,|]/\n/g' <<<"$depends" | tr -d ' ' | sed '/^$/d')
    for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libpulse0 qt6-qpa-plugins fonts-hosny-amiri; do
        grep -qxF "$p" <<<"$names" || fail "Depends lacks $p"
    done
    # Nothing needed only to build.
    if bad=$(grep -E -- '-dev$|-dev-tools$|^(cmake|ninja-build|g\+\+|gcc)$' <<<"$names"); then
        fail "Depends names what only building needs: $bad"
    fi
    # What the game does well with but plays without: the counters' serif,
    # and a sound server, either of the two a desktop runs. One group a
    # line, its alternatives sorted, versions apart.
    recommends=$(field Recommends)
    echo "Recommends: $recommends"
    groups=$(sed -E 's/\([^)]*\)//g; s/ //g; s/,/\n/g' <<<"$recommends" \
        | while read -r group; do tr '|' '\n' <<<"$group" | LC_ALL=C sort | paste -sd'|'; done | LC_ALL=C sort)
    [[ $groups == $'fonts-liberation2\npipewire-pulse|pulseaudio' ]] \
        || fail "Recommends is not the serif and one of the sound servers: $recommends"

    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg-deb -x "$deb" "$root"
    for f in usr/bin/huruf \
             usr/share/applications/huruf.desktop \
             usr/share/metainfo/$HURUF_APPSTREAM_ID.metainfo.xml \
             usr/share/icons/hicolor/scalable/apps/huruf.svg \
             usr/share/man/man1/huruf.1.gz \
             usr/share/doc/huruf/copyright \
             usr/share/doc/huruf/changelog.gz; do
        [[ -f $root/$f ]] || fail "the package lacks /$f"
    done
    for size in 16 32 48 64 128 256; do
        icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/huruf.png
        [[ -f $icon ]] || fail "no ${size}px icon"
        file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not ${size}x${size}"
    done
    file -b "$root/usr/bin/huruf" | grep -q ', stripped' || fail "/usr/bin/huruf is not stripped"
    # The sound module is where the program looks for it, from its own folder
    # (a UTF-16 string in the program).
    module=$(strings -el "$root/usr/bin/huruf" | grep -E '^\.\./.*/huruf-sound\.so$' | head -n1)
    [[ -n $module ]] || fail "the program names no sound module"
    [[ -f $root/usr/bin/$module ]] || fail "the program loads /usr/bin/$module, which the package lacks"
    # gzip -9n: no file name and no time stamp in the header, so the bytes
    # depend on the text alone.
    for gz in usr/share/doc/huruf/changelog.gz usr/share/man/man1/huruf.1.gz; do
        info=$(file -b "$root/$gz")
        [[ $info == *"max compression"* ]] || fail "$gz not at gzip -9: $info"
        [[ $info != *"was \""* && $info != *"last modified"* ]] || fail "$gz has a name or date: $info"
    done
    grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/huruf/copyright" || fail "copyright names no GPL-3.0-or-later"
    echo "contents: as expected"
    ;;

starts)
    need dpkg-deb Xvfb xdotool xprop dbus-daemon pulseaudio pactl
    deb=$(the_deb "$1")
    build=$2
    # A display and a session bus of its own, as on a desktop (Qt looks for
    # one at start-up); the check runs again inside them, and they end with it.
    if [[ -z ${HURUF_CHECK_SESSION:-} ]]; then
        HURUF_CHECK_SESSION=1 PYTHONPATH="$here/../tests" exec /usr/bin/python3 -m drivers.xsession --bus -- \
            "${BASH_SOURCE[0]}" starts "$@"
    fi
    root=$(mktemp -d)
    game= sound=
    # However the check ends, what it started ends with it and its status is
    # kept. Not under set -e: a wait that returns the killed game's status
    # would end the trap half-way and leave the sound server running, holding
    # CTest's output open until its timeout.
    finish() {
        local status=$?
        set +e
        [[ -z $game ]] || end_process "$game"
        [[ -z $sound ]] || end_process "$sound"
        rm -rf "$root"
        exit "$status"
    }
    trap finish EXIT
    dpkg-deb -x "$deb" "$root/pkg"
    # A sound server of its own with a sink that plays nowhere: the game
    # finds an output there, or says it has none.
    mkdir -m 700 "$root/pulse"
    export PULSE_SERVER=unix:$root/pulse/native PULSE_RUNTIME_PATH=$root/pulse PULSE_STATE_PATH=$root/pulse
    echo "autospawn = no" >"$root/pulse/client.conf"
    export PULSE_CLIENTCONFIG=$root/pulse/client.conf
    # Both end with the check even when it is killed outright (by CTest's
    # timeout), which leaves no trap to run.
    setpriv --pdeathsig KILL pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$root/pulse/log" -L "module-null-sink sink_name=huruf" -L "module-native-protocol-unix socket=$root/pulse/native auth-anonymous=1" &
    sound=$!
    for ((i = 0; i < 300; i++)); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || fail "the test's sound server did not start"
    # The menu's title and its exit button's box as the game's layouts have them.
    "$build/huruf-layouts" >"$root/layouts.json" 2>/dev/null || fail "no $build/huruf-layouts"
    layout() { /usr/bin/python3 "$here/../tests/drivers/layouts.py" "$root/layouts.json" "$@"; }
    menu_title=$(layout title frmgameAAAA)
    read -r left top width height < <(layout box frmgameAAAA Command3)
    twips=$(layout twips)
    mkdir -m 700 "$root/run"
    # The program from the package, with no help from the build tree.
    setpriv --pdeathsig KILL env -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH XDG_RUNTIME_DIR="$root/run" \
        "$root/pkg/usr/bin/huruf" \
        >"$root/program.log" 2>&1 &
    game=$!
    # Found by its process and read by its UTF-8 title, whatever the locale.
    window=
    for ((i = 0; i < 600 && ${#window} == 0; i++)); do
        window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n1) || true
        [[ -n $window ]] || sleep 0.1
    done
    [[ -n $window ]] || { cat "$root/program.log" >&2; fail "no window of the game after 60 s"; }
    title=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME)
    [[ $title == *"= \"$menu_title\""* ]] || fail "its first window is not the menu: $title"
    echo "menu window $window: $title"
    # Its sound module loaded and found the output, a moment after the menu
    # painted: the installed game speaks.
    for ((i = 0; i < 50 && ! $(grep -c 'no sound output' "$root/program.log"); i++)); do sleep 0.1; done
    ! grep 'no sound output' "$root/program.log" || fail "the installed game is silent"
    # Its exit button, Command3 "خروج", ends it with status 0.
    xdotool mousemove --window "$window" \
        "$(awk -v l="$left" -v w="$width" -v p="$twips" 'BEGIN { printf "%d", (l + w / 2) / p }')" \
        "$(awk -v t="$top" -v h="$height" -v p="$twips" 'BEGIN { printf "%d", (t + h / 2) / p }')" click 1
    status=0
    timeout 20 tail --pid="$game" -f /dev/null || fail "the game did not end from its exit button"
    wait "$game" || status=$?
    game=
    [[ $status -eq 0 ]] || fail "the game ended with status $status"
    echo "ended from its exit button with status 0"
    ;;

*)
    fail "unknown check: $mode"
    ;;
esac
