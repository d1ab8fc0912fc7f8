#!/usr/bin/env bash
# Installs what is missing, builds Brixel and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BRIXEL_BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
