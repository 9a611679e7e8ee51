#!/usr/bin/env bash
# Builds the Windows (static) libraries the saver links: libjpeg-turbo (with its SIMD code),
# giflib and libmpg123 (for mpegdll.dll), from Debian's source packages, into deps/ARCH.
# Skips what is built.
#   scripts/build-windows-deps.sh [i686|x86_64]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
case "$arch" in i686|x86_64) ;; *) echo "build-windows-deps: unknown architecture $arch" >&2; exit 2 ;; esac
host="$arch-w64-mingw32"
prefix="$root/deps/$arch"
downloads="$root/deps/src"
# giflib and mpg123 build inside their source folders: each architecture unpacks its own.
work="$downloads/$arch"
stamp="$prefix/.built-jpeg-gif"
mpg_stamp="$prefix/.built-mpg123"
[ -f "$stamp" ] && [ -f "$mpg_stamp" ] && exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
# Source packages need the deb-src entries of the Debian archive.
sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$sources" ] && ! grep -q '^Types:.*deb-src' "$sources"; then
  $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
  $SUDO apt-get update -qq
fi

mkdir -p "$work" "$prefix/include" "$prefix/lib"
# One signature file of some source packages is missing on the archive: fetch, then unpack
# without checking. Both architectures share the download.
(
  flock 9
  cd "$downloads"
  ls libjpeg-turbo_*.dsc giflib_*.dsc mpg123_*.dsc >/dev/null 2>&1 ||
    apt-get source --download-only libjpeg-turbo giflib mpg123 >/dev/null 2>&1 || true
) 9>"$downloads/.download.lock"
cd "$work"
for dsc in "$downloads"/libjpeg-turbo_*.dsc "$downloads"/giflib_*.dsc "$downloads"/mpg123_*.dsc; do
  [ -f "$dsc" ] || { echo "build-windows-deps: $dsc was not downloaded" >&2; exit 1; }
  dir=$(basename "$dsc" .dsc | sed 's/_/-/; s/-[^-]*$//')
  [ -d "$dir" ] || dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
done

build_jpeg_gif() {
jpeg_dir=$(ls -d libjpeg-turbo-*/ | head -1)
cmake -S "$jpeg_dir" -B jpeg-build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$host.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF \
      -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON >/dev/null
cmake --build jpeg-build -j "$(nproc)" >/dev/null
cmake --install jpeg-build >/dev/null

gif_dir=$(ls -d giflib-*/ | head -1)
make -C "$gif_dir" libgif.a CC="$host-gcc-posix" AR="$host-ar" -j "$(nproc)" >/dev/null
cp "$gif_dir/gif_lib.h" "$prefix/include/"
cp "$gif_dir/libgif.a" "$prefix/lib/"
touch "$stamp"
echo "build-windows-deps: libjpeg-turbo and giflib in $prefix"
}

# Only the decoding library: no audio modules or network code (the DLL does its own output).
build_mpg123() {
mpg_dir=$(ls -d mpg123-*/ | head -1)
(cd "$mpg_dir" && ./configure --host="$host" CC="$host-gcc-posix" \
    --prefix="$prefix" --enable-static --disable-shared --enable-modules=no \
    --with-audio=dummy --enable-network=no --disable-components \
    --enable-libmpg123 >/dev/null 2>&1 ||
  ./configure --host="$host" CC="$host-gcc-posix" \
    --prefix="$prefix" --enable-static --disable-shared --enable-modules=no \
    --with-audio=dummy --enable-network=no >/dev/null)
make -C "$mpg_dir" src/libmpg123/libmpg123.la -j "$(nproc)" >/dev/null
cp "$mpg_dir/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
cp "$mpg_dir/src/libmpg123/mpg123.h" "$mpg_dir/src/libmpg123/fmt123.h" "$prefix/include/"
touch "$mpg_stamp"
echo "build-windows-deps: libmpg123 in $prefix"
}

[ -f "$stamp" ] || build_jpeg_gif
[ -f "$mpg_stamp" ] || build_mpg123
