#!/usr/bin/env bash
# ./run.sh [program] [args...]
# Installs what is missing, builds one program with the helpers it starts
# and runs it inside its data folder. When the first word names no program
# of the suite, cogbench is started with all the words ("./run.sh -q",
# "./run.sh file.iv").
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
programs=(cogbench ziruru turnery Panoscope lapster Voidrunner maze downgrader)

program=cogbench
if [ $# -gt 0 ]; then
  for p in "${programs[@]}"; do
    # Named in any case: "./run.sh voidrunner" is Voidrunner.
    if [ "${1,,}" = "${p,,}" ]; then
      program=$p
      shift
      break
    fi
  done
fi

"$top/scripts/install-deps.sh"
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Each program's <name>_run target holds it, its data and its helpers.
targets=$(cmake --build "$build" --target help)
if ! grep -qx "\.\.\. ${program}_run" <<<"$targets"; then
  echo "run.sh: $program is not part of the build yet; the programs there are:" >&2
  for p in "${programs[@]}"; do
    if grep -qx "\.\.\. ${p}_run" <<<"$targets"; then echo "  $p" >&2; fi
  done
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${program}_run" >&2

binary="$build/bin/$program"
data="$build/data/${program,,}"
if [ ! -d "$data" ]; then
  # A program without a data folder (the converter) works where the caller stands.
  PATH="$build/bin:$PATH" exec "$binary" "$@"
fi
exec "$top/scripts/launch.sh" "$data" "$binary" "$@"
