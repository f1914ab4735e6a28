#!/usr/bin/env bash
# A bounded libFuzzer campaign on one of our fuzz targets, keeping what it finds.
#
#   scripts/fuzz-campaign.sh TARGET CORPUS [minutes (default 5)] [workers (default 3)] [libFuzzer flags...]
#
# TARGET is a suite_fuzz_target name (scene_reader, maze_file, ...), CORPUS
# its kept corpus folder. Builds TARGET_fuzz with clang, AddressSanitizer and
# UBSan in build-fuzz/, writes the target's seeds into CORPUS/seeds, fuzzes
# from the kept corpus in a scratch folder, then merges every input that
# reached new code into CORPUS/found and copies any input that crashed or
# stuck the target there as well (crash-*, timeout-*, oom-*), so the replay
# test (TARGET_corpus, part of ./test.sh) keeps failing until the fault is
# mended. Commit CORPUS afterwards. Targets that read scene files do better
# with the words of the format: add -dict=scripts/inventor.dict.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=$1
corpus=$(mkdir -p "$2" && cd "$2" && pwd)
minutes=${3:-5}
workers=${4:-3}
shift $(($# < 4 ? $# : 4))
build=$top/build-fuzz

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON >/dev/null
cmake --build "$build" -j4 --target "${target}_fuzz" "${target}_replay"

mkdir -p "$corpus/seeds" "$corpus/found"
"$build/bin/${target}_replay" --write-seeds "$corpus/seeds"

work=$(mktemp -d "/tmp/${target}-fuzz-XXXXXX")
mkdir -p "$work/corpus" "$work/artifacts" "$work/run"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# Children a target starts inherit the fuzzer's allocation hook, which would
# report their expected failures as the fuzzer's own: only the parent's
# resident size is limited. The target runs in a scratch folder, so files an
# input names find nothing of ours.
(cd "$work/run" && "$build/bin/${target}_fuzz" -fork="$workers" -ignore_crashes=1 \
  -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=4096 -malloc_limit_mb=1000000 -max_len=4096 \
  -close_fd_mask=3 -artifact_prefix="$work/artifacts/" "$@" \
  "$work/corpus" "$corpus/seeds" "$corpus/found") 2>"$work/log" || true

(cd "$work/run" && "$build/bin/${target}_fuzz" -merge=1 -close_fd_mask=3 "$@" "$corpus/found" "$work/corpus") \
  2>>"$work/log" || true
found=0
for artifact in "$work"/artifacts/*; do
  [ -e "$artifact" ] || continue
  cp "$artifact" "$corpus/found/"
  found=$((found + 1))
done
echo "last progress: $(grep -E '^#[0-9]+' "$work/log" | tail -1)"
echo "campaign over: $(ls "$corpus/found" | wc -l) inputs kept in $corpus/found, $found new crashing or stuck inputs"
rm -rf "$work"
