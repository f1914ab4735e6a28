#!/usr/bin/env bash
# launch.sh DATA_DIR BINARY [ARGS...]
# Runs BINARY with DATA_DIR as its working directory and BINARY's folder
# first on PATH (where the suite's help viewer and notice window live).
# The arguments are passed on as given: the programs take the file names
# among them from the caller's folder, named in INVENTOR_SUITE_START_DIR,
# while a word after an option (a name, a seed) that happens to name a file
# there stays what the user typed.
set -u
data_dir=$1 binary=$2
shift 2
export INVENTOR_SUITE_START_DIR="$PWD"
cd "$data_dir" || { echo "launch.sh: cannot enter data folder $data_dir" >&2; exit 1; }
PATH="$(dirname "$binary"):$PATH" exec "$binary" "$@"
