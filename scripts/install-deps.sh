#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the suite needs.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  inventor-dev libinventor1
  libmotif-dev libxt-dev libx11-dev libxi-dev libxmu-dev
  libaudiofile-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libasound2-dev
  libassimp-dev
  f3d
  libgtest-dev googletest
  xvfb xauth xdotool x11-utils imagemagick twm
  valgrind
  xdg-utils mupdf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
