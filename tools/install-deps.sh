#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgc-dev libmxml-dev libsdl2-dev libglew-dev libgl-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
  libogg-dev libvorbis-dev librtaudio-dev
  libgtest-dev libgmock-dev googletest
  libx11-dev xvfb xauth xdotool libgl1-mesa-dri unicode-data pulseaudio
  python3-pil python3-fonttools sox vorbis-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
