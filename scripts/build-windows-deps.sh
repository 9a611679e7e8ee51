#!/usr/bin/env bash
# Builds the Windows (i686, static) libraries the saver links: libjpeg-turbo (with its SIMD
# code) and giflib, from Debian's source packages, into deps/i686. Skips what is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/deps/i686"
work="$root/deps/src"
stamp="$prefix/.built-jpeg-gif"
[ -f "$stamp" ] && exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
# Source packages need the deb-src entries of the Debian archive.
sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$sources" ] && ! grep -q '^Types:.*deb-src' "$sources"; then
  $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  $SUDO apt-get update -qq
fi

mkdir -p "$work" "$prefix/include" "$prefix/lib"
cd "$work"
# One signature file of some source packages is missing on the archive: fetch, then unpack
# without checking.
apt-get source --download-only libjpeg-turbo giflib >/dev/null 2>&1 || true
for dsc in libjpeg-turbo_*.dsc giflib_*.dsc; do
  [ -f "$dsc" ] || { echo "build-windows-deps: $dsc was not downloaded" >&2; exit 1; }
  dir=$(basename "$dsc" .dsc | sed 's/_/-/; s/-[0-9]*$//')
  [ -d "$dir" ] || dpkg-source --no-check -x "$dsc" >/dev/null
done

jpeg_dir=$(ls -d libjpeg-turbo-*/ | head -1)
cmake -S "$jpeg_dir" -B jpeg-build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF \
      -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON >/dev/null
cmake --build jpeg-build -j "$(nproc)" >/dev/null
cmake --install jpeg-build >/dev/null

gif_dir=$(ls -d giflib-*/ | head -1)
make -C "$gif_dir" libgif.a CC=i686-w64-mingw32-gcc-posix AR=i686-w64-mingw32-ar -j "$(nproc)" >/dev/null
cp "$gif_dir/gif_lib.h" "$prefix/include/"
cp "$gif_dir/libgif.a" "$prefix/lib/"
touch "$stamp"
echo "build-windows-deps: libjpeg-turbo and giflib in $prefix"
