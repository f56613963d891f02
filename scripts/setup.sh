#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing the program needs on Debian 12
# or 13, and nothing when it is all there already. The package names are the
# same on both releases.
#   setup.sh            the desktop program and its tests
#   setup.sh desktop    the same, named beside others
#   setup.sh web        the browser build alone (emscripten, the fonts' WOFF2
#                       tool, FreeType for the letters): no Qt, no test tools
#   setup.sh web-test   the browser tests (Debian's Chromium, Firefox and WebKitGTK
#                       with its WebDriver, Xvfb for WebKit's window, node and npm)
#   setup.sh release    the release's and the packages' checks (packaging/
#                       release.sh, the test command's licence and package
#                       stage): REUSE's, Debian's and AppStream's checkers,
#                       zip, strip-nondeterminism and diffoscope
#   setup.sh NAME...    and these Debian packages (with the desktop program's
#                       when no group above is named)
set -euo pipefail

# libFuzzer and the sanitizers' runtime of the release's own clang:
# libfuzzer-14-dev on Debian 12, libfuzzer-19-dev on 13; Debian 13's clang
# only recommends the runtime (libclang-rt-19-dev), so it is named.
fuzzer_packages() {
  local v
  v=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n1 || true)
  if [ -z "$v" ]; then
    case $(. /etc/os-release && echo "${VERSION_ID%%.*}") in
    12) v=14 ;;
    *) v=19 ;;
    esac
  fi
  echo "libfuzzer-$v-dev libclang-rt-$v-dev"
}

desktop=(
  build-essential cmake pkg-config
  # msgfmt: compiles the translations (po/) at build time; it names the
  # bench's file type in every language by shared-mime-info's rules.
  gettext shared-mime-info
  qt6-base-dev libgl-dev
  libpulse-dev libsndfile1-dev
  fonts-dejavu-core fonts-liberation
  xvfb xdotool imagemagick x11-utils python3
  # setxkbmap: the lesson clock's keys tried on the Greek layout.
  x11-xkb-utils
  # The end-to-end test of what a screen reader reads: the desktop's
  # accessibility bus and registry, its Python client, a private D-Bus session.
  at-spi2-core python3-pyatspi dbus-daemon
  pulseaudio pulseaudio-utils sox
  # The bench's document (JSON), headers only.
  nlohmann-json3-dev
  # The toolkit-free core's tests, and their runs on arm64 and in WebAssembly.
  doctest-dev g++-aarch64-linux-gnu qemu-user emscripten node-acorn
  # The fuzzer of the bench's reader: Debian's clang and its libFuzzer.
  clang $(fuzzer_packages)
)
packages=()
group=false
for what in "$@"; do
  case $what in
  desktop) packages+=("${desktop[@]}") group=true ;;
  # The fonts are made into the page's; make runs the build (cmake only
  # recommends it); msgfmt compiles the page's languages.
  web) packages+=(cmake make python3 gettext fonts-dejavu-core fonts-liberation emscripten node-acorn woff2 python3-freetype nlohmann-json3-dev) group=true ;;
  # WebKitWebDriver drives WebKitGTK's MiniBrowser, which needs a display
  # (Xvfb); GStreamer's base and good plugins carry its media and its sound
  # to PulseAudio; xdotool gives its window the system's focus and brings
  # its tabs to the front. Each browser plays to a PulseAudio server of the
  # test's own, whose null sink the sound test records (parec).
  web-test) packages+=(chromium firefox-esr webkit2gtk-driver xvfb xdotool gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    pulseaudio pulseaudio-utils) group=true ;;
  # reuse lint, lintian on the .debs, appstreamcli on their metadata; the
  # page's folder zipped with fixed times, a difference between two builds
  # shown by diffoscope (its minimal package: the full one recommends
  # hundreds of megabytes of comparison tools).
  release) packages+=(git reuse lintian appstream desktop-file-utils dpkg-dev file zip strip-nondeterminism diffoscope-minimal) group=true ;;
  *) packages+=("$what") ;; # a package a caller needs besides
  esac
done
$group || packages+=("${desktop[@]}")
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
