#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...]: configures (once) and builds the suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
