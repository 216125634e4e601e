#!/usr/bin/env bash
# Builds the game's Debian package: a Release build in a build tree of its own
# (build-deb/, or $HURUF_DEB_BUILD), then CPack. Installs the Debian packages
# building and packaging need when they are missing. The last line printed is
# the path of the .deb. Arguments go to CMake: a packager's settings, as
#   scripts/make-deb.sh -DHURUF_HOMEPAGE=https://... -DHURUF_MAINTAINER="Name <mail>"
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
mapfile -t packaging < <(huruf_packages packaging)
huruf_install "${HURUF_PACKAGES[@]}" "${packaging[@]}"

build=${HURUF_DEB_BUILD:-$root/build-deb}
# Only the program: the tests and benchmarks are neither built nor packaged.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DHURUF_BENCH=OFF "$@" >&2
cmake --build "$build" --parallel >&2
rm -f "$build"/huruf_*.deb
(cd "$build" && cpack -G DEB) >&2
rm -rf "$build/_CPack_Packages"
debs=("$build"/huruf_*.deb)
[[ -f ${debs[0]} ]] || { echo "make-deb.sh: cpack made no package" >&2; exit 1; }
echo "${debs[0]}"
