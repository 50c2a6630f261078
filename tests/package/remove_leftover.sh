#!/usr/bin/env bash
# Removes the package when tests/e2e/package.sh installed it and could not
# remove it itself (its marker file is still there); otherwise does nothing.
set -euo pipefail
marker=$1/installed-by-test
[ -e "$marker" ] || exit 0
echo "Removing the korvinta package a test left installed"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -q korvinta
rm -f "$marker"
