#!/usr/bin/env bash
# Runs a command in which Wine's 32-bit loader (and every 32-bit program it starts) runs under
# qemu's user-mode emulation of i386: for machines whose kernel runs no 32-bit code. The
# command runs in a user and mount namespace of its own, with a binfmt_misc instance of its own
# (Linux 6.7 or later) that hands i386 ELF programs to qemu-i386; nothing outside changes.
#   tests/wine/emulated32.sh COMMAND [ARG...]
# qemu-i386 must be 8 or later (Debian 12's 7.2 stops Wine with "failed to map the shared user
# data"): the static one of Debian 13's qemu-user package is fetched once into deps/qemu with
# an apt configuration of its own; the system's apt set-up is not touched. QEMU_I386 names
# another one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${LUMORA_EMULATED32_INSIDE:-}" = 1 ]; then
  unset LUMORA_EMULATED32_INSIDE
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  # The i386 ELF header's magic and mask; F opens qemu now, P keeps the program's argv[0].
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$QEMU_I386"':PF' \
    >/proc/sys/fs/binfmt_misc/register
  export LUMORA_EMULATED32=1  # what runs here measures qemu, not the saver
  exec "$@"
fi
source "$here/emulation.sh"
qemu_i386 || { echo "emulated32: $qemu_missing" >&2; exit 1; }
exec unshare --user --map-root-user --mount --propagation private \
  env LUMORA_EMULATED32_INSIDE=1 QEMU_I386="$qemu_path" bash "$here/emulated32.sh" "$@"
