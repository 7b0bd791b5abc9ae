#!/usr/bin/env bash
# Makes docs/gallery-basics.png, the README's picture of the gallery's basics
# page: runs build/examples/gallery on a private Xvfb, grabs its window once it
# has drawn, and keeps it small (640 pixels wide, 64 colours).
#   scripts/gallery-screenshot.sh [GALLERY_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" "$0" "$@"
fi
gallery=${1:-build/examples/gallery}
work=$(mktemp -d)
"$gallery" -page basics >"$work/out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
# The gallery prints its window id first; it has drawn once the window shows
# many colours (the first frame is a plain clear).
for _ in $(seq 200); do
  id=$(sed -n 's/^gallery window \(0x[0-9a-f]*\)$/\1/p' "$work/out")
  if [[ -n $id ]] && xwd -silent -id "$id" 2>/dev/null | xwdtopnm >"$work/shot.ppm" 2>/dev/null &&
     (($(ppmhist -noheader "$work/shot.ppm" 2>/dev/null | wc -l) > 50)); then
    break
  fi
  sleep 0.1
done
[[ -s $work/shot.ppm ]] || { echo "gallery-screenshot: no window grabbed" >&2; exit 1; }
# Let the idle render quality upgrade (antialiasing) finish, then grab again.
sleep 3
xwd -silent -id "$id" | xwdtopnm >"$work/shot.ppm" 2>/dev/null
mkdir -p docs
pamscale -width 640 "$work/shot.ppm" | pnmquant 64 2>/dev/null | pnmtopng -compression 9 >docs/gallery-basics.png
echo "gallery-screenshot: docs/gallery-basics.png ($(stat -c %s docs/gallery-basics.png) bytes)"
