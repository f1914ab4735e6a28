#!/usr/bin/env bash
# launch.sh DATA_DIR BINARY [ARGS...]
# Runs BINARY with DATA_DIR as its working directory and BINARY's folder
# first on PATH (where the suite's help viewer and notice window live).
# Arguments that name existing files or folders relative to the caller's
# directory are made absolute first, so "cogbench my.iv" still finds my.iv.
set -u
data_dir=$1 binary=$2
shift 2
args=()
for a in "$@"; do
  if [[ $a != -* && $a != /* && -e $a ]]; then
    args+=("$PWD/$a")
  else
    args+=("$a")
  fi
done
# The programs take the names the user gives relative to this folder.
export INVENTOR_SUITE_START_DIR="$PWD"
cd "$data_dir" || { echo "launch.sh: cannot enter data folder $data_dir" >&2; exit 1; }
PATH="$(dirname "$binary"):$PATH" exec "$binary" "${args[@]}"
