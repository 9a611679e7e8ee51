#!/usr/bin/env bash
# Builds the Windows (static) libraries the saver links: libjpeg-turbo (with its SIMD code),
# giflib, libmpg123 (for mpegdll.dll), libspng, libwebp, libexif, Little CMS 2, and libheif
# with its built-in HEVC (libde265) and AV1 (dav1d) decoders, from Debian's source packages,
# into deps/ARCH (zlib is Debian's libz-mingw-w64-dev).
# Built once for each recipe: deps/ARCH and deps/src are links into a cache outside the checkout
# ($LUMORA_CACHE, else ~/.cache/lumora), keyed by this script, the toolchain files and the
# cross compilers' versions (one key for both architectures, which share the downloads), so
# that clean clones build none of it again. Skips what is built.
#   scripts/build-windows-deps.sh [i686|x86_64]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
case "$arch" in i686|x86_64) ;; *) echo "build-windows-deps: unknown architecture $arch" >&2; exit 2 ;; esac
host="$arch-w64-mingw32"
cache=${LUMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora}
recipe=$( { cat "$0" "$root"/cmake/*-w64-mingw32.cmake "$root/cmake/mingw-w64.cmake"
  i686-w64-mingw32-gcc-posix --version; x86_64-w64-mingw32-gcc-posix --version; } | sha256sum | cut -c1-16)
store="$cache/windows-deps/$recipe"
mkdir -p "$store" "$root/deps"
(
  flock 9
  for d in "$arch" src; do
    # What an older checkout built in place is taken into the cache (its stamps still say what
    # is built) where the cache has none yet, else dropped for the cache's.
    if [ -d "$root/deps/$d" ] && [ ! -L "$root/deps/$d" ]; then
      if [ -e "$store/$d" ]; then rm -rf "${root:?}/deps/$d"; else mv "$root/deps/$d" "$store/$d"; fi
    fi
    mkdir -p "$store/$d"
    ln -sfn "$store/$d" "$root/deps/$d"
  done
) 9>"$store/.lock"
prefix="$store/$arch"
downloads="$store/src"
# giflib and mpg123 build inside their source folders: each architecture unpacks its own.
work="$downloads/$arch"
# Every library is assembled with aligned vector moves made unaligned (cmake/mingw-w64.cmake).
unaligned=-Wa,-muse-unaligned-vector-move
stamp="$prefix/.built-jpeg-gif-2"
mpg_stamp="$prefix/.built-mpg123-2"
image_stamp="$prefix/.built-png-webp-exif-lcms-2"
heif_stamp="$prefix/.built-heif-de265-dav1d-1"
[ -f "$stamp" ] && [ -f "$mpg_stamp" ] && [ -f "$image_stamp" ] && [ -f "$heif_stamp" ] && exit 0
packages=(libjpeg-turbo giflib mpg123 libspng libwebp libexif lcms2 libheif libde265 dav1d)

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
# Source packages need the deb-src entries of the Debian archive (under the lock: the other
# architecture's build may be here at the same moment).
(
  flock 9
  sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ] && ! grep -q '^Types:.*deb-src' "$sources"; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
    $SUDO apt-get update -qq
  fi
) 9>"$store/.lock"

mkdir -p "$work" "$prefix/include" "$prefix/lib"
# One signature file of some source packages is missing on the archive: fetch, then unpack
# without checking. Both architectures share the download.
(
  flock 9
  cd "$downloads"
  for p in "${packages[@]}"; do
    ls "${p}"_*.dsc >/dev/null 2>&1 && continue
    apt-get source --download-only "$p" >/dev/null 2>&1 && continue
    # The newest version may be on an archive this machine cannot reach (security updates):
    # then the newest one that can be fetched.
    for v in $(apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV); do
      rm -f "${p}"_*
      apt-get source --download-only "$p=$v" >/dev/null 2>&1 && break
    done
  done
) 9>"$downloads/.download.lock"
cd "$work"
for p in "${packages[@]}"; do
  dsc=$(ls "$downloads/${p}"_*.dsc 2>/dev/null | head -1)
  [ -f "$dsc" ] || { echo "build-windows-deps: $p was not downloaded" >&2; exit 1; }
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
make -C "$gif_dir" libgif.a CC="$host-gcc-posix $unaligned" AR="$host-ar" -j "$(nproc)" >/dev/null
cp "$gif_dir/gif_lib.h" "$prefix/include/"
cp "$gif_dir/libgif.a" "$prefix/lib/"
touch "$stamp"
echo "build-windows-deps: libjpeg-turbo and giflib in $prefix"
}

# Only the decoding library: no audio modules or network code (the DLL does its own output).
build_mpg123() {
mpg_dir=$(ls -d mpg123-*/ | head -1)
(cd "$mpg_dir" && ./configure --host="$host" CC="$host-gcc-posix" CFLAGS="-O2 $unaligned" \
    --prefix="$prefix" --enable-static --disable-shared --enable-modules=no \
    --with-audio=dummy --enable-network=no --disable-components \
    --enable-libmpg123 >/dev/null 2>&1 ||
  ./configure --host="$host" CC="$host-gcc-posix" CFLAGS="-O2 $unaligned" \
    --prefix="$prefix" --enable-static --disable-shared --enable-modules=no \
    --with-audio=dummy --enable-network=no >/dev/null)
make -C "$mpg_dir" src/libmpg123/libmpg123.la -j "$(nproc)" >/dev/null
cp "$mpg_dir/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
cp "$mpg_dir/src/libmpg123/mpg123.h" "$mpg_dir/src/libmpg123/fmt123.h" "$prefix/include/"
touch "$mpg_stamp"
echo "build-windows-deps: libmpg123 in $prefix"
}

# libspng is one C file and Little CMS and libexif plain C without configuration worth a
# configure run (libexif's is not even generated in its source package): compiled directly.
compile_static() {
  local lib=$1; shift
  local flags=() pids=() n=0
  while [ "$1" != -- ]; do flags+=("$1"); shift; done; shift
  rm -rf "obj-$lib"; mkdir -p "obj-$lib"
  for src in "$@"; do
    n=$((n + 1))
    "$host-gcc-posix" -O2 -msse2 -w "$unaligned" "${flags[@]}" -c "$src" -o "obj-$lib/$n.o" &
    pids+=($!)
  done
  # Every compile must succeed: an archive missing an object only fails at the saver's link.
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -f "$prefix/lib/lib$lib.a"
  "$host-ar" rcs "$prefix/lib/lib$lib.a" obj-"$lib"/*.o
}

build_images() {
spng_dir=$(ls -d libspng-*/ | head -1)
compile_static spng -DSPNG_STATIC -DSPNG_SSE=2 -- "$spng_dir/spng/spng.c"
cp "$spng_dir/spng/spng.h" "$prefix/include/"

lcms_dir=$(ls -d lcms2-*/ | head -1)
compile_static lcms2 -I"$lcms_dir/include" -- "$lcms_dir"/src/*.c
cp "$lcms_dir/include/lcms2.h" "$prefix/include/"

exif_dir=$(ls -d libexif-*/ | head -1)
printf '#define GETTEXT_PACKAGE "libexif-12"\n' > "$exif_dir/config.h"
printf '#include <stdint.h>\n' > "$exif_dir/libexif/_stdint.h"
compile_static exif -I"$exif_dir" -- "$exif_dir"/libexif/*.c "$exif_dir"/libexif/*/*.c
mkdir -p "$prefix/include/libexif"
cp "$exif_dir"/libexif/*.h "$prefix/include/libexif/"

webp_dir=$(ls -d libwebp-*/ | head -1)
cmake -S "$webp_dir" -B webp-build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$host.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
      -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
      -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
      -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF \
      -DWEBP_BUILD_EXTRAS=OFF >/dev/null
cmake --build webp-build -j "$(nproc)" >/dev/null
cmake --install webp-build >/dev/null
touch "$image_stamp"
echo "build-windows-deps: libspng, libwebp, libexif and Little CMS 2 in $prefix"
}

# HEIC and AVIF: dav1d with meson (its assembly through nasm), libde265 and libheif with
# cmake, every one static, libheif with the two decoders built in and nothing loaded at run time.
build_heif() {
local p
p=$(ls -d dav1d-*/ | head -1)
cat >meson-cross.txt <<EOF
[binaries]
c = '$host-gcc-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'false'

[built-in options]
c_args = ['$unaligned']

[host_machine]
system = 'windows'
cpu_family = '$([ "$arch" = i686 ] && echo x86 || echo x86_64)'
cpu = '$arch'
endian = 'little'
EOF
rm -rf dav1d-build
meson setup dav1d-build "$p" --cross-file meson-cross.txt --prefix "$prefix" --libdir lib --buildtype release \
  -Ddefault_library=static -Denable_tools=false -Denable_tests=false -Denable_examples=false -Dbitdepths=8,16 >/dev/null
ninja -C dav1d-build install >/dev/null

p=$(ls -d libde265-*/ | head -1)
cmake -S "$p" -B de265-build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$host.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DENABLE_SDL=OFF -DENABLE_DECODER=OFF \
      -DENABLE_ENCODER=OFF >/dev/null
cmake --build de265-build -j "$(nproc)" >/dev/null
cmake --install de265-build >/dev/null

p=$(ls -d libheif-*/ | head -1)
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
cmake -S "$p" -B heif-build -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$host.cmake" -DLUMORA_WINDOWS_DEPS="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
      -DENABLE_PLUGIN_LOADING=OFF -DWITH_LIBDE265=ON -DWITH_DAV1D=ON -DWITH_X265=OFF -DWITH_AOM_ENCODER=OFF \
      -DWITH_AOM_DECODER=OFF -DWITH_SvtEnc=OFF -DWITH_RAV1E=OFF -DWITH_EXAMPLES=OFF -DWITH_GDK_PIXBUF=OFF \
      -DBUILD_TESTING=OFF -DWITH_FUZZERS=OFF -DCMAKE_C_FLAGS=-DLIBDE265_STATIC_BUILD \
      -DCMAKE_CXX_FLAGS=-DLIBDE265_STATIC_BUILD >/dev/null
cmake --build heif-build -j "$(nproc)" >/dev/null
cmake --install heif-build >/dev/null
touch "$heif_stamp"
echo "build-windows-deps: libheif, libde265 and dav1d in $prefix"
}

[ -f "$stamp" ] || build_jpeg_gif
[ -f "$mpg_stamp" ] || build_mpg123
[ -f "$image_stamp" ] || build_images
[ -f "$heif_stamp" ] || build_heif
