# Sourced: qemu-i386 for running Wine's 32-bit loader where the kernel runs no 32-bit code, and
# whether that route works on this machine.
emulation_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Sets qemu_path to a usable qemu-i386, fetching it once; otherwise fails, saying why in
# qemu_missing.
qemu_i386() {
  local dir="$emulation_root/deps/qemu" apt uri
  if [ -n "${QEMU_I386:-}" ]; then qemu_path=$QEMU_I386; return 0; fi
  if [ ! -x "$dir/usr/bin/qemu-i386" ]; then
    apt="$dir/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    # The machine's own Debian archive (the first address of its sources), suite trixie.
    uri=$(grep -hm1 '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)
    [ -n "$uri" ] || uri=$(grep -hm1 '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' || true)
    [ -n "$uri" ] || uri=http://deb.debian.org/debian
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" >"$apt/sources.list"
    local o=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Architectures::=amd64
             -o APT::Sandbox::User=root)
    if ! apt-get "${o[@]}" -qq update >/dev/null 2>&1 ||
       ! (cd "$apt" && apt-get "${o[@]}" -qq download qemu-user >/dev/null 2>&1); then
      qemu_missing="qemu-i386 could not be fetched (Debian 13's qemu-user from $uri)"
      return 1
    fi
    dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -x -C "$dir" ./usr/bin/qemu-i386
    rm -rf "$apt"
  fi
  qemu_path="$dir/usr/bin/qemu-i386"
}

# Succeeds when Wine's 32-bit loader runs under emulation here; otherwise says why not in
# emulation_missing.
wine32_emulation_works() {
  local major minor out
  IFS=. read -r major minor _ <<<"$(uname -r)"
  if [ "$major" -lt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -lt 7 ]; }; then
    emulation_missing="Linux $(uname -r) has no binfmt_misc of a namespace's own (6.7 or later has)"
    return 1
  fi
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    emulation_missing="this machine allows no user namespaces"
    return 1
  fi
  if ! qemu_i386; then emulation_missing=$qemu_missing; return 1; fi
  if ! out=$(bash "$emulation_root/tests/wine/emulated32.sh" "$(wine_loader win32)" --version 2>&1); then
    emulation_missing="Wine's 32-bit loader did not run under qemu: ${out##*$'\n'}"
    return 1
  fi
}
