#!/usr/bin/env bash
# The tick schedule's walk asks for what it will touch a few steps ahead.
# A compiler may drop a prefetch it takes for work without effect, silently:
# this looks for the prefetch instructions in the walk as built, in the walk
# itself or in the asking it calls.
#   tick-walk-prefetches.sh <cogbench_lib archive>
set -euo pipefail
archive=$1
code=$(objdump -d --no-show-raw-insn -C "$archive")
body() {
  awk -v name="$1" 'index($0, "<" name "(") && /^[0-9a-f]+ </ { inside = 1; next } /^[0-9a-f]+ </ { inside = 0 } inside' <<<"$code"
}
walk=$(body TickSchedule::runSteps)
if [ -z "$walk" ]; then
  echo "TickSchedule::runSteps is not in $archive" >&2
  exit 1
fi
count=$(grep -c 'prefetch' <<<"$walk" || true)
if [ "$count" -eq 0 ] && grep -q 'call.*<TickSchedule::askFor(' <<<"$walk"; then
  count=$(body TickSchedule::askFor | grep -c 'prefetch' || true)
fi
if [ "$count" -eq 0 ]; then
  echo "the tick schedule's walk holds no prefetch instruction: its look-ahead was dropped" >&2
  exit 1
fi
echo "the tick schedule's walk holds $count prefetch instructions"
