#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds the suite and runs every test,
# the window tests under a private Xvfb server; then builds and runs the
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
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
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/tmp/test-xvfb-$display.log 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
# The toolkit keeps caches for the whole run, so leak reports would only be noise.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1

status=0
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release
(cd "$top/build" && ctest --output-on-failure -j "$jobs") || status=1

"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON
(cd "$top/build-asan" && ctest --output-on-failure -j "$jobs") || status=1

exit $status
