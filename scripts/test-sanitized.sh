#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite on it, leak checking on.
# HURUF_ASAN_BUILD sets the build directory (default build-asan beside the
# sources); HURUF_LONGRUN_EVENTS scales the long random game (default 100000
# here, as the sanitizers slow every event down).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
huruf_install "${HURUF_PACKAGES[@]}" "${HURUF_TEST_PACKAGES[@]}"

build="${HURUF_ASAN_BUILD:-$HURUF_ROOT/build-asan}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$HURUF_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DHURUF_BENCH=OFF
fi
cmake --build "$build" --parallel

# No leak is suppressed: a whole session, from start-up through the
# accessibility bridge and the fonts to the exit button, frees what it takes.
# Should a system library ever need one, it goes in a suppressions file here,
# with the reason beside it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export HURUF_LONGRUN_EVENTS="${HURUF_LONGRUN_EVENTS:-100000}"
cd "$build"
# Serially: the sanitizers use much memory, and timing under them is slow.
ctest --output-on-failure "$@"
