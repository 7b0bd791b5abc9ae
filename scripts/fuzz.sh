#!/usr/bin/env bash
# Fuzzes every parser of outside input for a bounded time and reports, per
# target, the executions, libFuzzer's edge coverage and the line coverage of
# the parser's own code over the corpus the run grew.
#
#   scripts/fuzz.sh [seconds-per-target]      (default 50)
#
# Builds with clang: build-fuzz (the libFuzzer programs, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and build-fuzz-cov (the replay drivers with
# llvm-cov instrumentation). Each target starts from its seed corpus
# fuzz/corpus/<name>/ and its kept faults fuzz/regression/<name>/; what it
# adds stays in a scratch directory. An input that crashes, leaks, hangs or
# breaks a check of the target is copied into fuzz/regression/<name>/ and the
# script fails: fix the fault and commit the file, so that the replay test of
# every build runs it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-50}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds-per-target]" >&2
  exit 2
fi

configure() {
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DVESSIK_WERROR=ON \
    -DVESSIK_BUILD_TESTS=OFF -DVESSIK_BUILD_BENCH=OFF "${@:2}" >/dev/null
}
echo "== building the fuzz targets (clang, libFuzzer, ASan, UBSan)"
configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESSIK_FUZZ=ON
ninja -C build-fuzz -j2 fuzz_targets
echo "== building the replay drivers for line coverage"
configure build-fuzz-cov -DCMAKE_BUILD_TYPE=Debug -DVESSIK_COVERAGE=ON
ninja -C build-fuzz-cov -j2 fuzz_replays

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Line coverage of the parser's functions: sums the Lines and Miss columns of
# llvm-cov's per-function report over the functions that match the regex.
line_coverage() {
  local bin=$1 profile=$2 regex=$3
  shift 3
  local files=()
  for f in "$@"; do files+=("$root/$f"); done
  llvm-cov report "$bin" -instr-profile="$profile" -show-functions -Xdemangler=c++filt \
    "${files[@]}" |
    awk -v re="$regex" '
      /^(File |Name |---|TOTAL)/ || NF < 10 { next }
      {
        name = $1; for (i = 2; i <= NF - 9; ++i) name = name " " $i
        if (name ~ re) { lines += $(NF - 5); miss += $(NF - 4) }
      }
      END {
        if (lines == 0) { print "n/a"; exit }
        printf "%.1f%% (%d of %d lines)", 100 * (lines - miss) / lines, lines - miss, lines
      }'
}

failed=()
summary=()
while IFS=$'\t' read -r name cover regex; do
  [[ -n $name ]] || continue
  corpus=fuzz/corpus/$name
  regression=fuzz/regression/$name
  grown=$work/corpus/$name
  mkdir -p "$grown" "$work/artifacts/$name"
  dict=()
  [[ -f fuzz/dict/$name.dict ]] && dict=(-dict="fuzz/dict/$name.dict")
  echo "== fuzzing $name for ${seconds}s"
  log=$work/$name.log
  # Standard output and error of the parsers are closed (-close_fd_mask=3):
  # their messages would only slow the run; libFuzzer keeps its own.
  status=0
  "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -close_fd_mask=3 "${dict[@]}" \
    -artifact_prefix="$work/artifacts/$name/" "$grown" "$corpus" "$regression" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if ((status != 0)); then
    tail -n 40 "$log"
    for a in "$work/artifacts/$name"/*; do
      [[ -e $a ]] || continue
      cp "$a" "$regression/"
      # Once more with the target's own output, which the run kept closed.
      "build-fuzz/fuzz/fuzz_$name" "$a" 2>&1 | grep -v '^INFO:' | tail -n 30 || true
      echo "fuzz: $name: kept $(basename "$a") in $regression/ - fix the fault and commit it" >&2
    done
    failed+=("$name")
  fi
  # The replay driver over everything the run found gives the line coverage.
  profraw=$work/$name.profraw
  LLVM_PROFILE_FILE=$profraw "build-fuzz-cov/fuzz/${name}_replay" "$corpus" "$regression" "$grown" \
    >/dev/null 2>&1 || true
  coverage=n/a
  if [[ -s $profraw ]]; then
    llvm-profdata merge -sparse "$profraw" -o "$work/$name.profdata"
    # shellcheck disable=SC2086 # cover is a list of files
    coverage=$(line_coverage "build-fuzz-cov/fuzz/${name}_replay" "$work/$name.profdata" \
      "$regex" $cover)
  fi
  line=$(printf '%-12s %10s executions  %6s edges  corpus %5s  lines %s' "$name" "${runs:-?}" \
    "${edges:-?}" "$(find "$corpus" "$regression" "$grown" -type f ! -name '.*' | wc -l)" \
    "$coverage")
  ((status == 0)) || line+="  FAULT"
  summary+=("$line")
done <build-fuzz/fuzz/targets.txt

echo "== fuzz summary (${seconds}s per target; lines: the parser's own code over the corpus)"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: faults found in: ${failed[*]}" >&2
  exit 1
fi
