#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds the suite and runs every test,
# the window tests under a private Xvfb server with a window manager; runs
# the headless tests again under Valgrind; then builds and runs the tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"

jobs=$(nproc)

# A private X server for the window tests, on the first free display number.
display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "test.sh: no free X display number" >&2; exit 1; }
xvfb_log=$(mktemp /tmp/test-xvfb-XXXXXX.log)
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$xvfb_log" 2>&1 &
xvfb_pid=$!
wm_pid=
trap 'kill $xvfb_pid 2>/dev/null; wait $wm_pid 2>/dev/null || true' EXIT
# Up when it answers a client, not merely when its socket appears.
up=
for _ in $(seq 100); do
  kill -0 $xvfb_pid 2>/dev/null || break
  if xdpyinfo -display ":$display" >/dev/null 2>&1; then up=1; break; fi
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "test.sh: the X server for the window tests (Xvfb :$display) did not start:" >&2
  cat "$xvfb_log" >&2
  exit 1
fi
# A window manager, so that windows get the keyboard focus (menu accelerators
# need it). twm corrupts its heap when a window vanishes while twm is taking
# it in and a later client is given that window's id for a colormap; the
# tests' own helpers no longer map windows they drop at once, but a program
# that ends at such a moment still could, so twm is started again whenever
# it ends; the loop ends with the X server, which the exit trap stops.
# Each time it ends, a line goes into $wm_ends.
wm_ends="$xvfb_log.twm-ends"
: >"$wm_ends"
(
  while kill -0 $xvfb_pid 2>/dev/null; do
    LC_ALL=C twm -display ":$display" -f "$top/testing/twmrc" >>"$xvfb_log.twm" 2>&1 || true
    echo ended >>"$wm_ends"
    sleep 0.2
  done
) &
wm_pid=$!
up=
for _ in $(seq 100); do
  kill -0 $wm_pid 2>/dev/null || break
  # twm's own windows on the root window say it is managing the screen.
  if [ "$(xwininfo -display ":$display" -root -children 2>/dev/null | grep -c '^ *0x')" -gt 0 ]; then up=1; break; fi
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "test.sh: the window manager (twm) did not start on :$display:" >&2
  cat "$xvfb_log.twm" >&2
  exit 1
fi
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
# The toolkit keeps caches for the whole run, so leak reports would only be noise.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1

# Each pass that fails is named again at the end with the tests that failed,
# so that the last lines of a long run say what went wrong.
status=0
failures=
reruns=()
# If twm aborts part-way through a run all the same, it takes down what a
# window test had on the screen. When it ended during a
# pass and every test that failed is a window test, those tests run once
# more, alone, and the pass counts by that run; any other failure stands.
window_tests_pass_again() {
  local dir=$1 failed=$2
  local names count windows
  names=$(cut -d: -f2- "$failed" | sed 's/[.[\*^$()+?{|]/\\&/g' | paste -sd'|')
  count=$(grep -c . "$failed")
  windows=$(cd "$dir" && ctest -N -L window -R "^(${names})\$" | sed -n 's/^Total Tests: //p')
  [ "$count" -gt 0 ] && [ "${windows:-0}" -eq "$count" ] || return 1
  echo "test.sh: the window manager ended during this pass; its $count failed window test(s) once more:" >&2
  (cd "$dir" && ctest --output-on-failure -L window -R "^(${names})\$")
}

run_pass() {
  local name=$1 dir=$2
  shift 2
  local ends_before
  ends_before=$(grep -c . "$wm_ends" || true)
  if ! (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@"); then
    local failed="$dir/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$failed" ] && [ "$(grep -c . "$wm_ends" || true)" -gt "$ends_before" ] &&
      window_tests_pass_again "$dir" "$failed"; then
      echo "test.sh: the $name pass passed, its failed window tests passing once more after the window manager ended" >&2
      return 0
    fi
    status=1
    failures+="test.sh: the $name pass failed:"$'\n'
    if [ -s "$failed" ]; then
      failures+=$(sed 's/^/  /' "$failed")$'\n'
      # Their names, to run them once more at the end (the list holds
      # "number:name" lines).
      reruns+=("$dir|$(cut -d: -f2- "$failed" | sed 's/[.[\*^$()+?{|]/\\&/g' | paste -sd'|')")
    else
      failures+="  (ctest itself failed; see above)"$'\n'
    fi
  fi
}

"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release -DSUITE_VALGRIND=ON
run_pass Release "$top/build" -LE valgrind
# The headless tests again under Valgrind's memcheck (testing/valgrind.supp
# says what of the toolkit it lets pass).
run_pass Valgrind "$top/build" -L valgrind

"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON
run_pass sanitizer "$top/build-asan"

if [ $status -ne 0 ]; then
  # The failed tests once more, so that their output is among the last lines;
  # the run has failed whatever they do now.
  for r in "${reruns[@]}"; do
    echo "test.sh: once more: ${r#*|}" >&2
    (cd "${r%%|*}" && ctest --output-on-failure -R "^(${r#*|})\$" 2>&1 | tail -80) >&2 || true
  done
  printf '\n%s' "$failures" >&2
else
  echo "test.sh: every pass passed"
fi
exit $status
