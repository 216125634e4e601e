#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
huruf_install "${HURUF_PACKAGES[@]}"
HURUF_TARGETS=huruf huruf_build
exec "$HURUF_BUILD/huruf" "$@"
