#!/bin/sh
# Builds the Open Watcom v2 tools that the DOS programs need, from the project's source, when the Makefile has
# found them nowhere else (WATCOM_BIN, the PATH, ../shared/toolchains/open-watcom/bin).
#
#   tools/install-watcom.sh DIR      leaves DIR/bin/{wpp,wcc,wasm,wlink,wlib}, DIR/h (the DOS headers) and
#                                    DIR/LICENSE.txt; returns at once when DIR/bin/wpp is there
#
# Where the source comes from, when set in the environment (the source is kept in DIR/source, and a later run
# fetches into it again from whatever these say then):
#   OPEN_WATCOM_REPOSITORY   a git repository: a URL or a path (default: the project's public repository)
#   OPEN_WATCOM_COMMIT       the full hash of the commit to build (default: the one our tools were built from);
#                            the repository must let a commit be fetched by its hash, as GitHub does
#
# Open Watcom v2 is distributed under the Sybase Open Watcom Public License 1.0 (DIR/LICENSE.txt). The
# build is its own bootstrap with the host's gcc: a few minutes, mostly on one core. It needs git, gcc
# and make (tools/install-deps.sh installs them on Debian) and a network that reaches the repository.
set -eu

REPOSITORY=${OPEN_WATCOM_REPOSITORY:-https://github.com/open-watcom/open-watcom-v2}
# The commit of 2026-08-22 that our development and CI machines' tools were built from.
COMMIT=${OPEN_WATCOM_COMMIT:-7c523b6ad4e1e2364555efb2568eebb5131fd495}
TOOLS="wpp wcc wasm wlink wlib"
# A relative path would be read from inside the source folder.
if [ -d "$REPOSITORY" ]; then
    REPOSITORY=$(cd "$REPOSITORY" && pwd)
fi

[ $# -eq 1 ] || { echo "usage: tools/install-watcom.sh DIR" >&2; exit 2; }
dest=$(mkdir -p "$1" && cd "$1" && pwd)
[ -x "$dest/bin/wpp" ] && exit 0

"$(dirname "$0")/install-deps.sh" git gcc make

source="$dest/source"
if [ -d "$source/.git" ]; then
    # Kept from a run that failed, it may name another repository.
    git -C "$source" remote set-url origin "$REPOSITORY"
else
    git init -q "$source"
    git -C "$source" remote add origin "$REPOSITORY"
fi
echo "install-watcom: fetching $COMMIT from $REPOSITORY"
git -C "$source" fetch -q --depth 1 origin "$COMMIT"
git -C "$source" checkout -q --force FETCH_HEAD

echo "install-watcom: building Open Watcom v2 ($COMMIT) in $source"
(
    # Open Watcom's scripts read variables that may be unset (cmnvars.sh tests OWOBJDIR and OWDEFPATH
    # before it sets them): under set -u, sourcing setvars.sh would stop there.
    set +u
    cd "$source"
    export OWROOT="$source"
    # shellcheck disable=SC1091
    . ./setvars.sh
    ./build.sh boot
    # The DOS headers (stdint.h, i86.h, ...): the hdr project, with the builder the bootstrap made.
    cd bld/hdr
    PATH="$OWROOT/build/binbuild:$PATH" builder build
)

# The headers and the licence first, the tools last and at once: DIR/bin appears only whole, after all the
# rest, so that a run stopped on the way (a build without headers, a full disk) is run again, not taken for
# an installation. The bootstrap's tools carry a leading b (bwpp, bwlink, ...) and their message resources
# appended: copied whole, never stripped.
rm -rf "$dest/h" "$dest/bin.part"
cp -R "$source/bld/hdr/dos/h" "$dest/h"
cp "$source/license.txt" "$dest/LICENSE.txt"
mkdir "$dest/bin.part"
for tool in $TOOLS; do
    cp "$source/build/binbuild/b$tool" "$dest/bin.part/$tool"
done
rm -rf "$dest/bin"
mv "$dest/bin.part" "$dest/bin"
echo "install-watcom: the tools are in $dest/bin, the headers in $dest/h"
