#!/usr/bin/env bash
# Runs every benchmark program of the Release build (build/bench/*_bench)
# and prints one table of the goal lines they print (format in
# bench/BenchRatios.h): each ratio or figure against its goal, met or missed,
# with the machine's load beside it. Runs are kept short for CI; arguments
# go to every program and replace that default, e.g.
#     bench/summary.sh --benchmark_min_time=2
# A missed goal is reported, not a failure; the exit status fails when a
# program failed or printed no goal line, and its output's tail is shown.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${BRIXEL_BUILD_DIR:-build}
arguments=("$@")
((${#arguments[@]})) || arguments=(--benchmark_min_time=0.5)
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT

programs=("$build_dir"/bench/*_bench)
if [ ! -x "${programs[0]}" ]; then
  echo "bench/summary.sh: no benchmark programs in $build_dir/bench (build first: scripts/setup.sh)" >&2
  exit 1
fi

echo "Machine: $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg); arguments: ${arguments[*]}"
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  started=$SECONDS
  timeout 900 "$program" "${arguments[@]}" >"$outputs/$name" 2>&1
  status=$?
  echo "$name: $((SECONDS - started)) s$( ((status)) && echo ", FAILED with exit status $status")"
  if ((status)) || ! grep -qE '^(ratio|figure) ' "$outputs/$name"; then
    failed+=("$name")
    echo "--- last lines of $name's output:"
    tail -n 20 "$outputs/$name"
    echo "---"
  fi
done
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

echo "| bench | ratio or figure | measured | goal | |"
echo "|---|---|---|---|---|"
goal_line='^(ratio|figure) (.*): (not measured|[-+.e0-9]+( [^ (]+)?) \(goal <= ([^)]*)\)(  MISSED)?$'
for program in "${programs[@]}"; do
  name=$(basename "$program")
  while IFS= read -r line; do
    if [[ ! $line =~ $goal_line ]]; then
      echo "| ${name%_bench} | $line | ? | ? | unreadable |"
      continue
    fi
    value=${BASH_REMATCH[3]}
    if [ "$value" = "not measured" ]; then result="not measured"
    elif [ -n "${BASH_REMATCH[6]}" ]; then result="missed"
    else result="met"; fi
    echo "| ${name%_bench} | ${BASH_REMATCH[2]} | $value | ≤ ${BASH_REMATCH[5]} | $result |"
  done < <(grep -E '^(ratio|figure) ' "$outputs/$name")
done

if ((${#failed[@]})); then
  echo
  echo "bench/summary.sh: FAILED: ${failed[*]} (see the output above)"
  exit 1
fi
