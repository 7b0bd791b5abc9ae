#!/usr/bin/env bash
# first_program_test.sh - the toolkit as another program sees it. Installs the
# build into a scratch prefix, takes the README's "Your first GLIM program"
# (the C source, its CMakeLists.txt and its cc command line, each after its
# marker comment) and builds it outside the tree twice: through the CMake
# package glim::glim and with the plain cc and pkg-config line. Each program
# runs on a private Xvfb and must draw its panel, label, plot background and
# data line; the screenshots land in the test output directory.
#   first_program_test.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR VERSION [SANITIZERS]
# KEEP_WORK=1 keeps the scratch directory (install, builds, screenshots).
set -euo pipefail
src=$1
build=$2
outdir=$3
version=$4
sanitize=${5:-}

if [[ -n $sanitize ]]; then
  # The installed library carries the sanitizer's run-time calls, which a
  # plain outside program does not link; the normal build runs this test.
  echo "skipped: the install test runs in the normal build, not with -fsanitize=$sanitize"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
prog_pid=
cleanup() {
  if [[ -n $prog_pid ]]; then kill "$prog_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  [[ -n ${KEEP_WORK:-} ]] && echo "work: $work" || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- install -----------------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
for f in bin/vessik bin/vorix-sim include/glim.h; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
[[ $("$prefix/bin/vessik" --version) == "vessik $version" ]] || fail "installed vessik --version"
[[ $("$prefix/bin/vorix-sim" --version) == "vorix-sim $version" ]] || fail "installed vorix-sim --version"
pc=$(find "$prefix" -name glim.pc)
[[ -n $pc ]] || fail "glim.pc not installed"
[[ -n $(find "$prefix" -name libglim.a) ]] || fail "libglim.a not installed"
[[ -n $(find "$prefix" -name glimConfig.cmake) ]] || fail "glimConfig.cmake not installed"
# Nothing but the library, its header, its two package files and the programs:
# the font tables are inside the library.
unexpected=$(cd "$prefix" && find . -type f | grep -Ev '/bin/(vessik|vorix-sim)$|/include/glim\.h$|/libglim\.a$|/pkgconfig/glim\.pc$|/cmake/glim/glim[A-Za-z-]*\.cmake$' || true)
[[ -z $unexpected ]] || fail "unexpected installed files: $unexpected"

# ---- the README's program ----------------------------------------------------
# Prints the fenced block that follows the marker comment NAME in the README.
readme_block() {
  awk -v begin="<!-- $1 -->" '
    $0 == begin { want = 1; next }
    want && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$src/README.md"
}
app=$work/app
mkdir -p "$app"
readme_block first-program-c >"$app/hello_glim.c"
readme_block first-program-cmake >"$app/CMakeLists.txt"
[[ -s $app/hello_glim.c ]] || fail "README.md has no C block after <!-- first-program-c -->"
[[ -s $app/CMakeLists.txt ]] || fail "README.md has no block after <!-- first-program-cmake -->"

# ---- build it both ways --------------------------------------------------------
cmake -S "$app" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Wpedantic -Werror" >"$work/cmake.log" 2>&1 ||
  fail "configuring through find_package(glim): $(cat "$work/cmake.log")"
cmake --build "$work/cmake-build" >"$work/cmake.log" 2>&1 ||
  fail "building through glim::glim: $(cat "$work/cmake.log")"
cmake_exe=$(find "$work/cmake-build" -maxdepth 1 -type f -perm -u+x -name 'hello_glim*')
[[ -n $cmake_exe ]] || fail "the CMake build made no hello_glim"

export PKG_CONFIG_PATH=$(dirname "$pc")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
[[ $(pkg-config --modversion glim) == "$version" ]] || fail "pkg-config --modversion glim"
# The README's command line as it stands (the CMake build above has already
# compiled the source with warnings as errors).
cc_line=$(readme_block first-program-pkg-config)
[[ $cc_line == "cc hello_glim.c -o hello_glim "* ]] ||
  fail "README.md has no cc command line after <!-- first-program-pkg-config -->"
(cd "$app" && bash -euc "$cc_line") >"$work/cc.log" 2>&1 || fail "$cc_line: $(cat "$work/cc.log")"

# ---- run each on a private X server and look at what it drew -------------------
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 800x600x24 +extension GLX -nolisten tcp -noreset \
  3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 30 display_number <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display_number

# Number of pixels of the screenshot (its ppmhist lines in $1) whose red,
# green and blue lie in the ranges $2..$3, $4..$5 and $6..$7.
count_in() {
  awk -v r0="$2" -v r1="$3" -v g0="$4" -v g1="$5" -v b0="$6" -v b1="$7" '
    $1 >= r0 && $1 <= r1 && $2 >= g0 && $2 <= g1 && $3 >= b0 && $3 <= b1 { n += $5 }
    END { print n + 0 }' "$1"
}

# What the program draws, as "name red-range green-range blue-range
# least-count": the panel (0.85, 0.85, 0.75), the plot's white background, the
# data line (0.9, 0.1, 0.1; thin and smoothed into the white, so only reddish)
# and the label (0.1, 0.1, 0.6). The screen around the window is black.
expected=("panel 205 229 205 229 179 203 20000" "plot 250 255 250 255 250 255 50000"
          "data-line 200 255 0 130 0 130 300" "label 0 50 0 50 120 180 100")

check_run() {
  local name=$1 exe=$2
  "$exe" >"$work/$name.out" 2>&1 &
  prog_pid=$!
  local deadline=$((SECONDS + 60)) missing
  while :; do
    kill -0 "$prog_pid" 2>/dev/null || fail "$name ended early: $(cat "$work/$name.out")"
    missing=
    if xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/shot.ppm" &&
       ppmhist -noheader "$work/shot.ppm" >"$work/hist" 2>/dev/null; then
      for e in "${expected[@]}"; do
        read -r what r0 r1 g0 g1 b0 b1 least <<<"$e"
        (($(count_in "$work/hist" "$r0" "$r1" "$g0" "$g1" "$b0" "$b1") >= least)) ||
          missing+=" $what"
      done
    else
      missing=" screenshot"
    fi
    [[ -z $missing ]] && break
    ((SECONDS < deadline)) || fail "$name did not draw:$missing"
    sleep 0.2
  done
  pnmtopng "$work/shot.ppm" >"$outdir/first-program-$name.png" 2>/dev/null || true
  kill "$prog_pid"
  wait "$prog_pid" 2>/dev/null || true
  prog_pid=
  if grep -q 'Glim Error\|GlimError\|Error:' "$work/$name.out"; then
    fail "$name printed errors: $(cat "$work/$name.out")"
  fi
  echo "$name: drew its panel, label, plot and data line ($outdir/first-program-$name.png)"
}

check_run cmake "$cmake_exe"
check_run pkg-config "$app/hello_glim"
