#!/usr/bin/env bash
# Installs what is missing, builds Brixel and runs every test (headless):
# first the Release build's suite and the Debian package made from that
# build (scripts/package-check.sh), then the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, together with a short
# fuzzing run (fuzz/). Fails when any part fails. Then it reports what the
# editor costs: every benchmark's ratios against their goals
# (bench/summary.sh) and the editor's idle CPU and peak memory
# (scripts/measure-idle.sh). A missed goal is reported, not a failure; a
# measurement that could not be made fails the run, after both have run.
# Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BRIXEL_BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
scripts/package-check.sh
scripts/sanitize.sh
ctest --test-dir "${BRIXEL_SANITIZE_DIR:-build-sanitize}" --output-on-failure --no-tests=error -j "$(nproc)" "$@"

measured=()
bench/summary.sh || measured+=("bench/summary.sh")
echo
echo "Idle cost of the editor (scripts/measure-idle.sh):"
scripts/measure-idle.sh || measured+=("scripts/measure-idle.sh")
if ((${#measured[@]})); then
  echo "test.sh: the measurement failed in ${measured[*]} (see above); the goals themselves are not asserted" >&2
  exit 1
fi
