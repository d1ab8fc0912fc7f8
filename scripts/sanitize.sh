#!/usr/bin/env bash
# Builds Brixel a second way, with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and with the libFuzzer programs of fuzz/, in
# build-sanitize/ (configured the first time). Expects scripts/setup.sh to
# have installed what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BRIXEL_SANITIZE_DIR:-build-sanitize}
if [ ! -f "$build_dir/build.ninja" ]; then
  # Optimised as far as stack traces stay readable; the benches measure
  # nothing here.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DBRIXEL_SANITIZE=ON -DBRIXEL_BUILD_FUZZ=ON -DBRIXEL_BUILD_BENCH=OFF
fi
cmake --build "$build_dir"
