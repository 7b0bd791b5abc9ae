#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the vorix-sim signal
# generator and runs the vessik client against it.
#  - With a terminal, you drive vessik with its keys (see README; "q" quits).
#  - Without a display, everything runs under a private Xvfb. Nobody sees
#    that window, so on a terminal it is kept as out/vessik-window.png,
#    grabbed again after every change of the log (every plotted signal).
#  - Without a terminal on standard input, a short scripted session runs
#    instead: the version, one signal, then a range of 21 signals; the window
#    is saved after the single signal and after the range as PNG files in out/.
# Pipes: /tmp/vorix.out and /tmp/vorix.in unless VORIX_OUT / VORIX_IN say else.
# VESSIK_RUN_PREPARED=1 skips installing and building (tests set it, with
# VESSIK_BUILD_DIR for the programs and VESSIK_OUT_DIR for out/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ -z ${VESSIK_RUN_PREPARED:-} ]]; then
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  ninja -C build -j2 vessik vorix-sim
  export VESSIK_RUN_PREPARED=1
fi
sim=
watcher=
xvfb=
# Ends (and reaps) what this script started: the generator, the picture
# keeper and the private X server.
cleanup() {
  local pid
  for pid in $sim $watcher $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
# The private server picks a free display itself and names it on a pipe
# (-displayfd), so runs side by side (and tests) never race for a number.
private_x=
if [[ -z ${DISPLAY:-} ]]; then
  echo "run: no display, starting a private Xvfb"
  private_x=1
  displayfd=$(mktemp -u)
  mkfifo "$displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 +extension GLX -nolisten tcp -noreset \
    3>"$displayfd" 2>/dev/null &
  xvfb=$!
  if ! read -r -t 30 display_number <"$displayfd"; then
    rm -f "$displayfd"
    echo "run: the private Xvfb did not start" >&2
    exit 1
  fi
  rm -f "$displayfd"
  export DISPLAY=:$display_number
fi

bindir=${VESSIK_BUILD_DIR:-build}
pipe_out=${VORIX_OUT:-/tmp/vorix.out}
pipe_in=${VORIX_IN:-/tmp/vorix.in}
outdir=${VESSIK_OUT_DIR:-$root/out}
mkdir -p "$outdir"
log=$outdir/vessik.log
: >"$log"

"$bindir/tools/vorix_sim/vorix-sim" --in "$pipe_in" --out "$pipe_out" --once \
  2>"$outdir/vorix-sim.log" &
sim=$!
# The generator makes the pipes; wait until both exist.
for _ in $(seq 100); do
  [[ -p $pipe_in && -p $pipe_out ]] && break
  sleep 0.05
done

# Keeps $1 a current PNG of the window while the client runs: grabs it every
# half second for three seconds after each change of the client's log (a
# plotted signal logs its y range just before it is drawn; a slow software
# rasteriser may take a while), and every five seconds anyway. Each picture
# is written aside and renamed, so a viewer never sees half a file.
keep_window_picture() {
  local png=$1 size last=-1 pending=0 polls=0
  while :; do
    size=$(stat -c %s "$log" 2>/dev/null || echo 0)
    if [[ $size != "$last" ]]; then
      last=$size
      pending=6
    fi
    if ((pending > 0 || polls % 10 == 0)) &&
       xwd -silent -name Glim 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$png.tmp" 2>/dev/null &&
       [[ -s $png.tmp ]]; then
      mv -f "$png.tmp" "$png"
    fi
    ((pending > 0)) && pending=$((pending - 1))
    polls=$((polls + 1))
    sleep 0.5
  done
}

if [[ -t 0 ]]; then
  if [[ -n $private_x ]]; then
    keep_window_picture "$outdir/vessik-window.png" </dev/null >/dev/null 2>&1 &
    watcher=$!
    echo "run: no display: the window is kept as $outdir/vessik-window.png, updated after every plotted signal"
  fi
  echo "run: vessik is reading keys from this terminal; q quits (log: $log)"
  set +e
  "$bindir/app/vessik" "$pipe_out" "$pipe_in" 2> >(tee "$log" >&2)
  status=$?
  set -e
  if [[ -n $watcher ]]; then
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    watcher=
    rm -f "$outdir/vessik-window.png.tmp"
  fi
  exit $status
fi

# Saves the toolkit window (or the whole screen if it cannot be found) as PNG.
# Its messages go to stderr: standard output is the client's keyboard.
snapshot() {
  local png=$1
  if xwd -silent -name Glim 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$png" 2>/dev/null &&
     [[ -s $png ]]; then
    echo "run: window saved as $png" >&2
  elif xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$png"; then
    echo "run: screen saved as $png" >&2
  fi
}

# Waits up to $2 seconds for a line in the client's log.
await() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" "$log" && return 0
    sleep 0.1
  done
  echo "run: gave up waiting for: $1" >&2
  return 1
}

# Plays the keys; everything it prints goes to the client as key presses.
play_keys() {
  sleep 1
  printf g; await "INFO: vorix ver." 10 || true
  printf r; await "INFO: Request new signal" 10 || true
  sleep 2
  snapshot "$outdir/vessik-single.png"
  printf b; await "INFO: Received signal 20 of the range 0--20" 120 || true
  sleep 1
  snapshot "$outdir/vessik-range.png"
  printf q
}

echo "run: no terminal, playing a scripted session (log: $log)"
set +e
play_keys | "$bindir/app/vessik" "$pipe_out" "$pipe_in" 2> >(tee "$log" >&2)
status=${PIPESTATUS[1]}
set -e
wait $sim 2>/dev/null || true
echo "run: vessik ended with status $status"
exit $status
