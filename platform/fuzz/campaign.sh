#!/usr/bin/env bash
# A bounded fuzzing campaign on the guarded scene reader, keeping what it finds.
#
#   platform/fuzz/campaign.sh [minutes (default 20)] [workers (default 3)]
#
# Builds the libFuzzer target with clang, AddressSanitizer and UBSan in
# build-fuzz/, writes the test scenes into corpus/seeds, fuzzes from the kept
# corpus, then merges every input that reached new code into corpus/found and
# copies any input that crashed the reader there as well (as crash-*), so the
# replay test (ctest scene_reader_corpus, part of ./test.sh) keeps failing
# until the fault is mended.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
minutes=${1:-20}
workers=${2:-3}
build=$top/build-fuzz
corpus=$here/corpus

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON >/dev/null
cmake --build "$build" -j4 --target scene_reader_fuzz scene_reader_replay

mkdir -p "$corpus/seeds" "$corpus/found"
"$build/bin/scene_reader_replay" --write-seeds "$corpus/seeds"

work=$(mktemp -d /tmp/scene-reader-fuzz-XXXXXX)
mkdir -p "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# The reader's children inherit the fuzzer's allocation hook, which would
# report their expected failures as the fuzzer's own: only the parent's
# resident size is limited.
# The reader runs in a scratch folder, so File nodes the fuzzer makes up
# find nothing of ours.
(cd "$work" && "$build/bin/scene_reader_fuzz" -fork="$workers" -ignore_crashes=1 \
  -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=4096 -malloc_limit_mb=1000000 -max_len=4096 \
  -close_fd_mask=3 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$corpus/seeds" "$corpus/found") || true

(cd "$work" && "$build/bin/scene_reader_fuzz" -merge=1 -close_fd_mask=3 "$corpus/found" "$work/corpus") || true
found=0
for artifact in "$work"/artifacts/*; do
  [ -e "$artifact" ] || continue
  cp "$artifact" "$corpus/found/"
  found=$((found + 1))
done
echo "campaign over: $(ls "$corpus/found" | wc -l) inputs kept in $corpus/found, $found new crashing or stuck inputs"
rm -rf "$work"
