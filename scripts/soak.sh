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
# Mesa's softpipe rasteriser by default: llvmpipe compiles its shader variants
# as it first meets them and its code cache keeps growing for the first few
# hundred signals (about 3 % of the client's memory between the 100th and the
# 500th signal, flat after that): the driver warming up, not the client.
# GALLIUM_DRIVER=llvmpipe scripts/soak.sh shows it.
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-softpipe}
echo "soak: $signals signals, Mesa driver $GALLIUM_DRIVER"
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" ../tests/vessik-soak "$signals"
