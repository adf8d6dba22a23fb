#!/bin/sh
# PICTAKE's memory layout (dos/pictake_overlay.asm), checked in a link map.
#
#   dos/overlay.sh check MAP   fails, saying why, unless the optional parts (packed, rle, png) and the start-up
#                              part follow one another in that order, each on a paragraph, the resident core's
#                              stack below them; every segment of a part's class (PACKED, RLE, PNG, TRANSIENT)
#                              lies inside that part and outside DGROUP, every other one below the parts; and
#                              nothing lies after the start-up part, the last thing in the image. The start-up
#                              lays the capture's memory after the last part a run keeps: whatever lay in a
#                              part not kept, or past the start-up part, would be overwritten.
set -eu

# symbol(name, map): the offset of a public symbol from the PSP, in decimal (the map gives frame:offset).
symbol() {
    at=$(sed -n "s/^\([0-9a-f]*\):\([0-9a-f]*\)[ *+]*$1\$/\1 \2/p" "$2")
    [ -n "$at" ] || { echo "overlay: no symbol $1 in $2" >&2; exit 1; }
    set -- $at
    echo $((0x$1 * 16 + 0x$2))
}

case "${1-}" in
check)
    map=$2
    # Each symbol by an assignment of its own: set -e ends the script when one
    # is missing, which it does not for a substitution inside an expression.
    stack=$(symbol _stack_top "$map")
    packed=$(symbol _packed_part_start "$map")
    rle=$(symbol _rle_part_start "$map")
    png=$(symbol _png_part_start "$map")
    startup=$(symbol _startup_part_start "$map")
    end=$(symbol _startup_end "$map")
    for bound in "packed $packed" "rle $rle" "png $png" "start-up $startup" "end $end"; do
        set -- $bound
        if [ $(($2 % 16)) -ne 0 ]; then
            echo "overlay: the $1 part's bound at $2 is not on a paragraph ($map)" >&2
            exit 1
        fi
    done
    if [ "$stack" -gt "$packed" ] || [ "$packed" -gt "$rle" ] || [ "$rle" -gt "$png" ] ||
        [ "$png" -gt "$startup" ] || [ "$startup" -gt "$end" ]; then
        echo "overlay: out of order: the stack's top at $stack, the parts at $packed, $rle, $png," \
            "the start-up part $startup to $end ($map)" >&2
        exit 1
    fi
    # Every group starts at the PSP (its empty base segment there), and wlink writes the groups in the
    # order of those base segments, each from the image's first byte to its last, zeros where it has
    # nothing: a group written after a higher one would wipe it. So the bases go from the highest group
    # to the lowest (the start-up part's, png's, rle's, packed's; DGROUP, the core, is written last).
    bases=$(sed -n 's/^\(TRANSIENT\|PNG\|RLE\|PACKED\)_BASE .*/\1/p' "$map" | tr '\n' ' ')
    case "TRANSIENT PNG RLE PACKED " in
    *"$bases"*) ;;
    *)
        expected=""
        for base in TRANSIENT PNG RLE PACKED; do
            case " $bases" in *" $base "*) expected="$expected$base " ;; esac
        done
        if [ "$bases" != "$expected" ]; then
            echo "overlay: the groups' base segments in the order ${bases}(from the highest group down:" \
                "TRANSIENT PNG RLE PACKED), so a later group's zeros would wipe a higher one ($map)" >&2
            exit 1
        fi
        ;;
    esac
    # The segment table: name, class, group (may be missing), frame:offset, size in hex. Each non-empty
    # segment must lie between the bounds of its class.
    awk -v packed="$packed" -v rle="$rle" -v png="$png" -v startup="$startup" -v end="$end" -v map="$map" '
        function hex(text,    i, value) {
            value = 0
            text = tolower(text)
            for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return value
        }
        /^Segment +Class +Group +Address +Size/ { table = 1; next }
        table && /^=/ { next }
        table && NF == 0 { if (seen) table = 0; next }
        table && !/ [0-9a-f][0-9a-f][0-9a-f][0-9a-f]:[0-9a-f][0-9a-f][0-9a-f][0-9a-f] +[0-9a-f]+$/ {
            printf "overlay: a segment line that is not name, class, group, address, size: %s (%s)\n", \
                $0, map > "/dev/stderr"
            bad = 1
            table = 0
            next
        }
        table {
            seen = 1
            size = hex($NF)
            split($(NF - 1), at, ":")
            first = hex(at[1]) * 16 + hex(at[2])
            if (size == 0) next
            class = $2
            if (class == "PACKED") { low = packed; high = rle }
            else if (class == "RLE") { low = rle; high = png }
            else if (class == "PNG") { low = png; high = startup }
            else if (class == "TRANSIENT") { low = startup; high = end }
            else { low = 0; high = packed }
            if (first < low || first + size > high) {
                printf "overlay: segment %s (class %s) at %d to %d lies outside %d to %d (%s)\n", \
                    $1, class, first, first + size, low, high, map > "/dev/stderr"
                bad = 1
            }
            # wlink writes DGROUP last, zeros between its segments included: a part in it would wipe the
            # data of any group that lies between.
            if (low != 0 && NF == 5 && $3 == "DGROUP") {
                printf "overlay: segment %s (class %s) is in DGROUP, which holds the core alone (%s)\n", \
                    $1, class, map > "/dev/stderr"
                bad = 1
            }
        }
        END {
            if (!seen) { printf "overlay: no segment table in %s\n", map > "/dev/stderr"; exit 1 }
            exit bad
        }' "$map" || exit 1
    echo "overlay: core to $packed (stack top $stack); optional parts: packed $((rle - packed)), rle $((png - rle))," \
        "png $((startup - png)) bytes; start-up: $((end - startup)) bytes, to $end"
    ;;
*)
    echo "usage: dos/overlay.sh check MAP" >&2
    exit 2
    ;;
esac
