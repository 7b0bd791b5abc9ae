#!/usr/bin/env bash
# Builds everything and runs every test, on a fresh machine too: installs what
# is missing, configures, builds with warnings as errors, and runs CTest under
# a private Xvfb (Mesa's software GL) so the drawing tests have a display.
# Then the client's end-to-end test runs again under AddressSanitizer and
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
scripts/check-format.sh

# -noreset: the server must not reset (and refuse connections for a moment)
# each time its last client leaves.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSIK_WERROR=ON >/dev/null
ninja -C build -j2
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
"${xvfb[@]}" ctest --test-dir build --output-on-failure -j2 --timeout 600 | tee "$summary"
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$summary")

# The client's own threads under the sanitizers: its unit tests and the
# end-to-end runs of vessik against vorix-sim.
sanitized_tests=(app_event_queue_test app_receiver_test app_handlers_test app_keyboard_test
                 app_e2e_test app_e2e_window_test glim_plot_test)
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sanitizer/tsan.supp"
for san in address thread; do
  dir=build-$san
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESSIK_SANITIZE=$san \
        -DVESSIK_BUILD_BENCH=OFF >/dev/null
  ninja -C "$dir" -j2 vessik vorix-sim "${sanitized_tests[@]}"
  for t in "${sanitized_tests[@]}"; do
    echo "== $t under ${san} sanitizer"
    "${xvfb[@]}" "$dir/tests/$t" --gtest_brief=1 | tee "$summary"
    passed=$((passed + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$summary")))
  done
done

# Every step above stops the script on a failure, so all of them passed.
echo "all: $passed passed, 0 failed"
