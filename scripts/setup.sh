#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping what is already there,
# so that a second run costs a few seconds.
set -euo pipefail

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "sudo"; fi; }
SUDO=$(need_root)

native_pkgs=(cmake locales g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev libheif-dev libde265-dev libdav1d-dev libheif-examples
             libjpeg62-turbo-dev libgif-dev libspng-dev libwebp-dev libexif-dev liblcms2-dev libmpg123-dev lame libfreetype-dev libfontconfig-dev fonts-dejavu-core
             libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
             clang libclang-rt-14-dev python3 nsis)
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine32:i386 wine64 xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xdotool imagemagick nasm meson ninja-build dpkg-dev make pulseaudio)

missing=()
check() {
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
}

check "${native_pkgs[@]}"
if [ "${LUMORA_NATIVE_ONLY:-0}" != 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    apt_updated=0
  fi
  check "${windows_pkgs[@]}"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
echo "setup: packages present"
