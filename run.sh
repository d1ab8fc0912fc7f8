#!/usr/bin/env bash
# Installs what is missing, builds Brixel and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec "${BRIXEL_BUILD_DIR:-build}/src/brixel" "$@"
