#!/usr/bin/env bash
# ./run.sh [program] [args...]
# Installs what is missing, builds the suite and starts one program
# (cogbench by default) inside its data folder.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release >&2

program=${1:-cogbench}
[ $# -gt 0 ] && shift
binary="$top/build/bin/$program"
data="$top/build/data/${program,,}"
if [ ! -x "$binary" ]; then
  echo "run.sh: no program named '$program'; the programs built are:" >&2
  for p in cogbench ziruru turnery Panoscope lapster Voidrunner maze downgrader assimp2iv filemorph; do
    [ -x "$top/build/bin/$p" ] && echo "  $p" >&2
  done
  exit 1
fi
if [ ! -d "$data" ]; then
  # A program without a data folder (the converter) works where the caller stands.
  PATH="$top/build/bin:$PATH" exec "$binary" "$@"
fi
exec "$top/scripts/launch.sh" "$data" "$binary" "$@"
