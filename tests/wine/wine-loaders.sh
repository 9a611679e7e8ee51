# Sourced: where Wine's loaders are, and whether this kernel runs the 32-bit one.

# The loader of a Wine architecture (win32 or win64), as its package installed it.
wine_loader() {
  case "$1" in
    win32) dpkg -L wine32:i386 2>/dev/null | grep -m1 '/lib/wine/wine$' ;;
    win64) dpkg -L wine64 2>/dev/null | grep -m1 '/lib/wine/wine64$' ;;
  esac
}

# Succeeds when the 32-bit loader runs here; otherwise says why not in wine32_missing. Some
# kernels have their 32-bit emulation switched off: only trying tells.
wine32_runs() {
  local loader out
  loader=$(wine_loader win32)
  if [ -z "$loader" ]; then wine32_missing="the package wine32 is not installed"; return 1; fi
  if out=$("$loader" --version 2>&1); then return 0; fi
  wine32_missing="this kernel runs no 32-bit programs (the 32-bit Wine loader: ${out##*: })"
  return 1
}

# The Windows build to run here, for the scripts that run one: win32 where this kernel runs
# 32-bit programs, win64 elsewhere. Sets wine_tree, and wine_tree_says for the user.
choose_wine_tree() {
  if wine32_runs; then
    wine_tree=win32 wine_tree_says="the 32-bit saver (build/win32)"
  else
    wine_tree=win64 wine_tree_says="the 64-bit saver (build/win64), because $wine32_missing"
  fi
}

# How the 32-bit build runs here: sets wine32_how to native (this kernel runs 32-bit programs)
# or emulated (Wine's 32-bit loader under qemu, tests/wine/emulated32.sh); otherwise fails,
# saying why in wine32_missing.
wine32_route() {
  if wine32_runs; then wine32_how=native; return 0; fi
  local why=$wine32_missing
  source "$(dirname "${BASH_SOURCE[0]}")/emulation.sh"
  if wine32_emulation_works; then wine32_how=emulated; return 0; fi
  wine32_missing="$why, and $emulation_missing"
  return 1
}
