#!/usr/bin/env bash
# Adds the given Debian architectures (e.g. i386, arm64) to dpkg, so that
# their libraries can be installed beside the machine's own (multiarch).
set -euo pipefail
for arch in "$@"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" && continue
  if [ "$(id -u)" -ne 0 ]; then
    echo "Debian architecture $arch is missing. Add it as root: dpkg --add-architecture $arch" >&2
    exit 1
  fi
  dpkg --add-architecture "$arch"
done
