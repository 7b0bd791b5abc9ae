#!/usr/bin/env bash
# The API reference: Doxygen HTML of glim/include/glim.h in build/docs/html
# (or in the directory given). Fails on any Doxygen warning, so a public
# declaration without its /** ... */ comment fails the test command too.
#   scripts/docs.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/docs}
if ! command -v doxygen >/dev/null; then
  echo "docs: doxygen is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
version=$(sed -n 's/^project(vessik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$out"
warnings=$out/doxygen-warnings.txt
: >"$warnings"
{
  cat docs/Doxyfile
  echo "OUTPUT_DIRECTORY = $out"
  echo "PROJECT_NUMBER = $version"
  echo "WARN_LOGFILE = $warnings"
} | doxygen - >/dev/null
if [[ -s $warnings ]]; then
  echo "docs: Doxygen warnings. Every public declaration of glim.h needs its Doxygen comment:" >&2
  echo "  /** ... */ on the lines before it, or /**< ... */ after it on its line;" >&2
  echo "  a declaration of several names shares one between /** @{ */ and /** @} */." >&2
  cat "$warnings" >&2
  exit 1
fi
echo "docs: API reference in $out/html/index.html"
