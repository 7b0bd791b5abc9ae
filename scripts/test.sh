#!/usr/bin/env bash
# Builds everything and runs every test, on a fresh machine too: installs what
# is missing, checks the formatting and the API reference, builds with
# warnings as errors and runs CTest under a private Xvfb (Mesa's software GL)
# so the drawing tests have a display. Then every test program runs again under AddressSanitizer with
# UndefinedBehaviorSanitizer and leak checking, and under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
scripts/check-format.sh
# The API reference builds without a warning: every public declaration of
# glim.h is documented.
scripts/docs.sh

# -noreset: the server must not reset (and refuse connections for a moment)
# each time its last client leaves.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
total=0

# Runs CTest in a build directory (further arguments go to CTest) and adds
# its count of passed tests.
run_ctest() {
  local dir=$1
  shift
  "${xvfb[@]}" ctest --test-dir "$dir" --output-on-failure -j2 --timeout 600 "$@" | tee "$log"
  local passed
  passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
  if [[ -z $passed ]]; then
    echo "test.sh: no tests ran in $dir $*" >&2
    exit 1
  fi
  total=$((total + passed))
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSIK_WERROR=ON >/dev/null
ninja -C build -j2
run_ctest build

# The sanitizer runs use Mesa's softpipe rasteriser instead of llvmpipe.
# llvmpipe loads LLVM, whose thread-local block for the main thread is then
# allocated from the sanitizer's heap; the leak checker mistakes the heap
# chunk header in front of it for TLS bounds one run in a few and crashes
# while scanning. softpipe runs no LLVM code, so leak checking stays fully on.
export GALLIUM_DRIVER=softpipe
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sanitizer/tsan.supp"
sanitized_build() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESSIK_SANITIZE="$2" \
        -DVESSIK_BUILD_BENCH=OFF >/dev/null
  ninja -C "$1" -j2
}
echo "== every test under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking"
sanitized_build build-address address,undefined
run_ctest build-address
# The toolkit is single-threaded; the client's threads (queue, receiver,
# keyboard, end to end with the window) are the tests labelled "threads".
echo "== the client's threaded tests under ThreadSanitizer"
sanitized_build build-thread thread
run_ctest build-thread -L threads

# Every step above stops the script on a failure, so all of them passed.
echo "all: $total passed, 0 failed"
