#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12,
# and nothing when it is all there already.
#   setup.sh            the desktop program and its tests
#   setup.sh web        and the browser build (emscripten, the fonts' WOFF2 tool,
#                       FreeType for the letters)
#   setup.sh web-test   and the browser tests (Debian's Chromium and Firefox, node and npm)
#   setup.sh NAME...    and these Debian packages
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
for what in "$@"; do
  case $what in
  web) packages+=(emscripten node-acorn woff2 python3-freetype) ;;
  web-test) packages+=(chromium firefox-esr) ;;
  *) packages+=("$what") ;; # a package a caller needs besides
  esac
done
# node and npm for the browser tests: the machine's own where it has them.
if [[ " $* " == *" web-test "* ]] && ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
