#!/usr/bin/env bash
# Builds FFmpeg's libraries for the Windows programs (static, LGPL: no GPL or non-free part) from
# Debian's source package, with only what clips need: the MP4/MOV, Matroska/WebM and GIF
# demuxers, the H.264, HEVC, VP9, MPEG-4, AAC and MP3 decoders, AV1 through the dav1d of
# scripts/build-windows-deps.sh, and the scaler; into deps/ARCH-media.
# Apart from the picture libraries, so that a change here builds only this again: a link into a
# cache outside the checkout, keyed by this script and the picture libraries' own key.
#   scripts/build-windows-media.sh [i686|x86_64]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
case "$arch" in i686|x86_64) ;; *) echo "build-windows-media: unknown architecture $arch" >&2; exit 2 ;; esac
host="$arch-w64-mingw32"
deps=$(readlink -f "$root/deps/$arch")
[ -f "$deps/lib/libdav1d.a" ] || { echo "build-windows-media: build scripts/build-windows-deps.sh $arch first" >&2; exit 1; }
cache=${LUMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora}
recipe=$( { cat "$0"; echo "$deps"; } | sha256sum | cut -c1-16)
store="$cache/windows-media/$recipe"
mkdir -p "$store/$arch" "$store/src"
ln -sfn "$store/$arch" "$root/deps/$arch-media"
prefix="$store/$arch"
stamp="$prefix/.built-ffmpeg-1"
[ -f "$stamp" ] && exit 0

(
  flock 9
  cd "$store/src"
  ls ffmpeg_*.dsc >/dev/null 2>&1 || apt-get source --download-only ffmpeg >/dev/null 2>&1 || {
    # The newest version may be on an archive this machine cannot reach: then the newest that can.
    for v in $(apt-cache showsrc ffmpeg 2>/dev/null | sed -n 's/^Version: //p' | sort -rV); do
      rm -f ffmpeg_*
      apt-get source --download-only "ffmpeg=$v" >/dev/null 2>&1 && break
    done
  }
) 9>"$store/.download.lock"
dsc=$(ls "$store"/src/ffmpeg_*.dsc 2>/dev/null | head -1)
[ -f "$dsc" ] || { echo "build-windows-media: ffmpeg was not downloaded" >&2; exit 1; }
work="$store/src/$arch"
rm -rf "$work"
mkdir -p "$work"
dpkg-source --no-check -x "$dsc" "$work/ffmpeg" >/dev/null
mkdir -p "$work/build"
cd "$work/build"
# Only the dav1d built for Windows is seen: never the machine's own libraries. The compilers'
# many warnings go to a log, shown where the build fails.
log="$work/build.log"
built() {
  PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig" PKG_CONFIG_PATH="" \
  "$work/ffmpeg/configure" --prefix="$prefix" --target-os=mingw32 \
    --arch="$([ "$arch" = i686 ] && echo x86 || echo x86_64)" --cross-prefix="$host-" --cc="$host-gcc-posix" \
    --pkg-config=pkg-config --pkg-config-flags=--static \
    --enable-static --disable-shared --disable-programs --disable-doc --disable-debug --disable-network \
    --disable-autodetect --enable-w32threads --disable-avdevice --disable-avfilter --disable-postproc \
    --disable-everything \
    --enable-demuxer=mov,matroska,gif \
    --enable-decoder=h264,hevc,vp9,mpeg4,aac,mp3float,gif,libdav1d --enable-libdav1d \
    --enable-parser=h264,hevc,vp9,mpeg4video,aac,mpegaudio,av1 \
    --extra-cflags="-Wa,-muse-unaligned-vector-move" &&
  make -j "$(nproc)" && make install
}
built >"$log" 2>&1 || { tail -n 40 "$log"; echo "build-windows-media: FFmpeg did not build" >&2; exit 1; }
# Debian's copyright file of the source, for the release's licences.
cp "$work/ffmpeg/debian/copyright" "$prefix/copyright"
rm -rf "$work"
touch "$stamp"
echo "build-windows-media: FFmpeg in $prefix"
