#!/usr/bin/env bash
# Builds the Debian package from this build tree with cpack, into folder $2
# (emptied first). Run from the build tree; argument 1: cpack.
set -euo pipefail
cpack=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
rm -rf "$out/_CPack_Packages"
ls "$out"/korvinta_*.deb
