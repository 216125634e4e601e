#!/usr/bin/env bash
# Installs what is missing, builds the game and runs the whole test suite
# headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
huruf_install "${HURUF_PACKAGES[@]}" "${HURUF_TEST_PACKAGES[@]}"
huruf_build
cd "$HURUF_BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
