#!/usr/bin/env bash
# The headless demo of ./play: the user's options replace the demo's own, and the game accepts
# the command line that results. Usage: play_demo_test.sh <ember-arena binary>
set -uo pipefail
binary="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/demo-args.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# Each case: the user's options | the demo's command line that must result.
cases=(
  "|--headless --scene Main --seconds 60 --autoplay --data-dir build/demo/data --screenshot build/demo/arena.png --report build/demo/report.json"
  "--seconds 0.5|--headless --scene Main --autoplay --data-dir build/demo/data --screenshot build/demo/arena.png --report build/demo/report.json --seconds 0.5"
  "--frames 3 --seed 7|--headless --scene Main --autoplay --data-dir build/demo/data --screenshot build/demo/arena.png --report build/demo/report.json --frames 3 --seed 7"
  "--seconds=0.5 --report - --data-dir mine|--headless --scene Main --autoplay --screenshot build/demo/arena.png --seconds=0.5 --report - --data-dir mine"
  "--headless --autoplay --frames 2|--scene Main --data-dir build/demo/data --screenshot build/demo/arena.png --report build/demo/report.json --headless --autoplay --frames 2"
)
for entry in "${cases[@]}"; do
  user="${entry%%|*}"
  expected="${entry#*|}"
  # shellcheck disable=SC2086  # the table's options are split at spaces on purpose
  demo_args $user
  if [ "${DEMO_ARGS[*]}" != "$expected" ]; then
    echo "FAIL: play $user"
    echo "  got:      ${DEMO_ARGS[*]}"
    echo "  expected: $expected"
    failures=$((failures + 1))
  fi
  # The game takes the command line (the 60-second default is left to ./play itself).
  if [ -n "$user" ]; then
    mkdir -p build/demo
    "$binary" "${DEMO_ARGS[@]}" >out.txt 2>err.txt
    status=$?
    if [ "$status" -ne 0 ]; then
      echo "FAIL: play $user: the game exits $status"
      sed 's/^/  /' err.txt | head -5
      failures=$((failures + 1))
    fi
  fi
done
# demo_value reads back what the command line gives an option (./play names what it wrote).
demo_args --seconds=0.5 --report -
for pair in "--seconds|0.5" "--report|-" "--screenshot|build/demo/arena.png" "--frames|"; do
  got="$(demo_value "${pair%%|*}")"
  if [ "$got" != "${pair#*|}" ]; then
    echo "FAIL: demo_value ${pair%%|*} gives '$got', expected '${pair#*|}'"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "all demo command lines pass"
exit "$failures"
