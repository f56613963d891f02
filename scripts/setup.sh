#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12,
# and the packages named as arguments, and nothing when it is all there
# already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libpulse-dev libsndfile1-dev
  fonts-dejavu-core fonts-liberation
  xvfb xdotool imagemagick x11-utils python3
  pulseaudio pulseaudio-utils sox
  # The toolkit-free core's tests, and their runs on arm64 and in WebAssembly.
  doctest-dev g++-aarch64-linux-gnu qemu-user emscripten node-acorn
)
packages+=("$@") # what a caller needs besides

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
