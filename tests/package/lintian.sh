#!/usr/bin/env bash
# Lintian on the package in folder $1: fails on any error, shows every
# warning and note. Prints the package's size and dependencies first.
set -euo pipefail
deb=$(ls "$1"/korvinta_*.deb)
dpkg-deb -I "$deb" | grep -E '^ (size |Depends:|Recommends:|Installed-Size:)'
# Lintian warns when run as root; that line is not about the package.
lintian --fail-on error --display-info --pedantic "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no errors"
