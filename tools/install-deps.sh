#!/bin/sh
# Installs the Debian packages that the release artifacts and their tests need, only those that are missing.
#
#   tools/install-deps.sh [package ...]    default: every package below
#
# CI starts from a fresh machine, so every make target that runs one of these tools calls this first; once
# everything is there it returns at once and asks nothing of the network.
set -eu

# zip, unzip: the ZIP archive and its check; jlha-utils (lha), lhasa: the LZH archive and an independent
# reader for its check; mtools: the floppy images; imagemagick, python3-pil, netpbm, chromium: other programs'
# readers of the BMP and PNG files (chromium headless decodes them in a page's canvas); libpng-dev: libpng for
# the tests' small PNG reader on it (tests/e2e/lib/libpng_pixels.c); zlib1g-dev: zlib for the unit tests' PNG
# reader (the host build); libc-bin: iconv for the
# Shift-JIS documents; clang, libclang-rt-dev: the command-line fuzz target (libFuzzer); clang-format: the
# check that every source is laid out as .clang-format says.
ALL="zip unzip jlha-utils lhasa mtools imagemagick python3-pil netpbm chromium libpng-dev zlib1g-dev libc-bin clang libclang-rt-dev clang-format"

wanted=${*:-$ALL}
missing=""
for package in $wanted; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing Debian packages:$missing (run this script as root, or install them)" >&2
    exit 1
fi
echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
