#!/usr/bin/env bash
# The soak: vessik asked for thousands of signals in a row (default 3,000) by
# vorix-sim, with its window on a private Xvfb. Prints the figures and fails
# when a signal is missed, descriptors or threads differ between the start
# and the end, resident memory after the last signal is more than 2 % above
# what it was after the 100th, or the last signal is not the one on screen.
# Run by hand (a few minutes); not part of scripts/test.sh.
#
#   scripts/soak.sh [signals]
set -euo pipefail
cd "$(dirname "$0")/.."
signals=${1:-3000}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSIK_WERROR=ON >/dev/null
ninja -C build -j2 vessik vorix-sim vessik-soak
mkdir -p build/soak
cd build/soak
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" ../tests/vessik-soak "$signals"
