#!/usr/bin/env bash
# The side-by-side bench: builds the client, the toolkit and the reference
# programs of bench/ in a Release tree (build-bench/), then runs vessik-bench
# under a private Xvfb with Mesa's software GL (or on $DISPLAY with
# BENCH_USE_DISPLAY=1). Arguments go to vessik-bench: row names (receiver,
# range, key, plot, startup, idle, memory) to run only those, --runs N.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESSIK_BUILD_TESTS=OFF \
  -DVESSIK_BUILD_BENCH=ON >/dev/null
ninja -C build-bench -j2 vessik-bench

if [[ -n ${DISPLAY:-} && -n ${BENCH_USE_DISPLAY:-} ]]; then
  exec build-bench/bench/vessik-bench "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" \
  build-bench/bench/vessik-bench "$@"
