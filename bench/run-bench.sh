#!/usr/bin/env bash
# The whole benchmark in one command: builds the game, the floor and the
# handler benchmark (Release, in their own build directory), then prints the
# handler costs and the whole-process figures beside the floor's.
# Options go to wholeprocess.py: --runs N, --ticks N, --idle SECONDS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HURUF_BENCH_BUILD:-/tmp/build-bench}"
source "$root/scripts/setup.sh"
huruf_install "${HURUF_PACKAGES[@]}" $(huruf_packages bench test)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHURUF_BENCH=ON >/dev/null
cmake --build "$build" --target huruf huruf-layouts huruf-floor huruf-handlers >/dev/null
exec /usr/bin/python3 "$root/bench/wholeprocess.py" --game "$build/huruf" \
    --floor "$build/bench/huruf-floor" --handlers "$build/bench/huruf-handlers" "$@"
