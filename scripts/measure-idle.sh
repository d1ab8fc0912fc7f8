#!/usr/bin/env bash
# The editor's CPU time while idling and its peak memory, with both views
# 4096 x 4096, on a screen of its own (Xvfb): scripts/measure_idle.py drives
# it. Prints one figure line each; a missed goal is reported there, not by
# the exit status, which fails only when the measurement itself failed.
set -euo pipefail
cd "$(dirname "$0")/.."
exec xvfb-run -a -s "-screen 0 1280x900x24" python3 scripts/measure_idle.py
