#!/bin/sh
# PICTAKE's memory overlay (dos/pictake_overlay.asm), from the public symbols of a link map.
#
#   dos/overlay.sh bytes MAP         the bytes of the start-up part: from capture_buffers, its first byte, to
#                                    startup_end, the paragraph after its last (the Makefile sizes the room
#                                    beyond it with them)
#   dos/overlay.sh check MAP BYTES   fails unless the buffers start on a paragraph, the start-up part takes at
#                                    least the BYTES that the room beyond it (capture_buffers_beyond_startup,
#                                    pictake/scratch/buffers.cpp) was sized for, and that room starts where the
#                                    part ends: then the other zero-initialised data come after all of the
#                                    buffers (a larger part only leaves room unused)
set -eu

# symbol(name, map): the offset of a public symbol from the PSP, in decimal (the map gives frame:offset).
symbol() {
    at=$(sed -n "s/^\([0-9a-f]*\):\([0-9a-f]*\)[ *+]*$1\$/\1 \2/p" "$2")
    [ -n "$at" ] || { echo "overlay: no symbol $1 in $2" >&2; exit 1; }
    set -- $at
    echo $((0x$1 * 16 + 0x$2))
}

case "$1" in
bytes)
    # Each symbol by an assignment of its own: set -e ends the script when one
    # is missing, which it does not for a substitution inside an expression.
    start=$(symbol _capture_buffers "$2")
    end=$(symbol startup_end "$2")
    echo $((end - start))
    ;;
check)
    case "${3-}" in
    '' | *[!0-9]*)
        echo "overlay: the start-up part's bytes, a number, not '${3-}' ($2)" >&2
        exit 2
        ;;
    esac
    start=$(symbol _capture_buffers "$2")
    end=$(symbol startup_end "$2")
    beyond=$(symbol _capture_buffers_beyond_startup "$2")
    if [ $((start % 16)) -ne 0 ]; then
        echo "overlay: the buffers start at $start, not on a paragraph ($2)" >&2
        exit 1
    fi
    if [ $((end - start)) -lt "$3" ]; then
        echo "overlay: the start-up part takes $((end - start)) bytes, the room beyond it was sized for $3 ($2)" >&2
        exit 1
    fi
    if [ "$beyond" -ne "$end" ]; then
        echo "overlay: the room beyond the start-up part starts at $beyond, the part ends at $end ($2)" >&2
        exit 1
    fi
    echo "overlay: the buffers over $((end - start)) bytes of start-up code and data at $start" \
        "($((end - start - $3)) bytes of their room unused)"
    ;;
*)
    echo "usage: dos/overlay.sh bytes MAP | check MAP BYTES" >&2
    exit 2
    ;;
esac
