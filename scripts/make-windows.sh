#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows with mingw-w64 and packages it:
#   build-windows/huruf-VERSION-windows-x64/            the game as it runs
#   build-windows/huruf-VERSION-windows-x64.zip         that folder, for a USB stick
#   build-windows/huruf-VERSION-windows-x64-setup.exe   the installer (NSIS)
#
#   scripts/make-windows.sh [--tests]
#
# --tests  also builds the unit tests in the same tree, for scripts/test-windows.sh
#
# HURUF_QT_MINGW names a Qt 6 for mingw-w64 (the folder that holds
# lib/cmake/Qt6/qt.toolchain.cmake); without it the Qt in build-qt-mingw/ is
# used, built there from Debian's source the first time (scripts/setup.sh,
# huruf_qt; docs/packaging.md). The build tree is build-windows/build;
# HURUF_WINDOWS_BUILD names another folder for all of build-windows/, and
# HURUF_JOBS how many compilers run at once (default: the cores there are).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tests=OFF
case ${1:-} in
    --tests) tests=ON ;;
    "") ;;
    *) sed -n '7,9p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
esac
source "$root/scripts/setup.sh"
qt=$(huruf_qt mingw)
mapfile -t packages < <(huruf_packages windows)
huruf_install "${packages[@]}"

out=${HURUF_WINDOWS_BUILD:-$root/build-windows}
build=$out/build
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
      -DBUILD_TESTING=$tests >/dev/null
cmake --build "$build" --parallel "${HURUF_JOBS:-$(nproc)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=huruf-$version-windows-x64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$stage"

# What Windows runs: the program and its sound module, the plugins they use
# (the window system, the pictures' formats, the sound backend, the record's
# SQLite driver, which no import names), and every
# DLL any of them imports that is Qt's or the compiler's; Windows' own DLLs
# are not shipped.
objdump=x86_64-w64-mingw32-objdump
gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
dlldirs=("$qt/bin" "$gccdir" /usr/x86_64-w64-mingw32/lib)
cp "$build/huruf.exe" "$build/huruf-sound.dll" "$stage/"
for plugin in platforms/qwindows imageformats/qjpeg imageformats/qgif imageformats/qico \
              multimedia/windowsmediaplugin sqldrivers/qsqlite; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin.dll" "$stage/$plugin.dll"
done
declare -A seen
pending=("$stage"/*.dll "$stage"/*.exe "$stage"/*/*.dll)
while ((${#pending[@]})); do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [[ -n ${seen[$key]:-} ]] && continue
        seen[$key]=1
        for dir in "${dlldirs[@]}"; do
            if [[ -f $dir/$dll ]]; then
                cp "$dir/$dll" "$stage/$dll"
                pending+=("$stage/$dll")
                break
            fi
        done
    done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
# Qt looks for its plugins beside the program, and nowhere else (not in a
# folder above it, which on a USB stick anyone may fill).
printf '[Paths]\nPrefix=.\nPlugins=.\n' >"$stage/qt.conf"
find "$stage" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded

(cd "$out" && rm -f "$name.zip" && cmake -E tar cf "$name.zip" --format=zip "$name")
# The installer installs these files and its uninstaller deletes them,
# one by one, and the folders they fill.
files=$out/files.nsh
{
    echo '!ifdef Install'
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        dir=${dir#.}
        echo "SetOutPath \"\$INSTDIR${dir//\//\\}\""
        find "$stage$dir" -maxdepth 1 -type f | sort | sed 's/.*/File "&"/'
    done
    echo '!else'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        file=${file#.}
        echo "Delete \"\$INSTDIR${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        dir=${dir#.}
        echo "RMDir \"\$INSTDIR${dir//\//\\}\""
    done
    echo '!endif'
} >"$files"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
         -DSIZE_KB="$(du -sk "$stage" | cut -f1)" -DOUTFILE="$out/$name-setup.exe" -DROOT="$root" \
         "$root/packaging/windows/huruf.nsi"
echo "$out/$name.zip"
echo "$out/$name-setup.exe"
