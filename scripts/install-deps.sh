#!/usr/bin/env bash
# Installs the Debian packages the build, the main job and the tests need,
# and only those that are missing. Safe to run again: with everything present
# it does no network access at all.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format pkg-config
  libx11-dev libxmu-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libxtst-dev # tests: real input events through the XTest extension
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core
  xvfb xauth x11-apps
  netpbm file # images: the Netpbm converters; anytopnm asks file(1) what a file is
  doxygen # the API reference (scripts/docs.sh)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
