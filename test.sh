#!/usr/bin/env bash
# Installs what is missing, builds Brixel and runs every test (headless):
# first the Release build's suite, then the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, together with a short
# fuzzing run (fuzz/). Fails when any part fails. Arguments go to both ctest
# runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BRIXEL_BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
scripts/sanitize.sh
ctest --test-dir "${BRIXEL_SANITIZE_DIR:-build-sanitize}" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
