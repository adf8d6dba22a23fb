#!/bin/sh
# PICTAKE's memory overlay (dos/pictake_overlay.asm), from the link maps.
#
#   dos/overlay.sh pad MEASURE.map         the bytes of SCRATCH_PAD: how much more room the capture's buffers
#                                          need than the start-up part takes (0 when they need less)
#   dos/overlay.sh check MAP MEASURE.map   fails unless, in the final link, the buffers start with the start-up
#                                          part and the other zero-initialised data start after both
#
# The start-up part is every segment of class TRANSIENT: TRANSIENT_TEXT (its code), then its data.
#
# MEASURE.map is the first link's, with pictake/scratch/buffers.cpp linked as an object of its own
# (segment SCRATCH_BSS, its size the buffers' size); MAP the second's, where dos/pictake_overlay.asm gives
# the buffers' name to the first byte of the start-up code.
set -eu

# The map's segment table: name, class, group, frame:offset, size (hex). hex() because mawk has no strtonum.
segments() {
    awk '
        function hex(s,    i, n) { n = 0; for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(tolower(s), i, 1)) - 1; return n }
        /^Segment  / { table = 1; next }
        table && NF == 0 && seen { exit }
        table && $NF ~ /^[0-9a-f]+$/ && $(NF - 1) ~ /:/ {
            split($(NF - 1), at, ":"); seen = 1
            print $1, $2, hex(at[1]) * 16 + hex(at[2]), hex($NF)
        }' "$1"
}

# field(name, class, what, map): the address or the size of a segment of that class.
field() {
    value=$(segments "$4" | awk -v name="$1" -v class="$2" -v what="$3" \
        '$1 == name && $2 == class { print (what == "address" ? $3 : $4); exit }')
    [ -n "$value" ] || { echo "overlay: no segment $1 of class $2 in $4" >&2; exit 1; }
    echo "$value"
}

# Where the start-up part ends: after the last of its segments (class TRANSIENT but the empty SCRATCH_START).
transient_end() {
    segments "$1" | awk '$2 == "TRANSIENT" && $3 + $4 > end { end = $3 + $4 } END { print end + 0 }'
}

case "$1" in
pad)
    buffers=$(field SCRATCH_BSS SCRATCH size "$2")
    code=$(($(transient_end "$2") - $(field TRANSIENT_TEXT TRANSIENT address "$2")))
    echo $((buffers > code ? buffers - code : 0))
    ;;
check)
    buffers=$(field SCRATCH_BSS SCRATCH size "$3")
    start=$(field SCRATCH_START TRANSIENT address "$2")
    code_start=$(field TRANSIENT_TEXT TRANSIENT address "$2")
    code=$(($(transient_end "$2") - code_start))
    data=$(field _BSS BSS address "$2")
    if [ "$start" -ne "$code_start" ]; then
        echo "overlay: the buffers start at $start, the start-up part at $code_start ($2)" >&2
        exit 1
    fi
    if [ "$data" -lt $((start + buffers)) ] || [ "$data" -lt $((code_start + code)) ]; then
        echo "overlay: the zero-initialised data start at $data, inside the buffers ($start + $buffers)" \
            "or the start-up part ($code_start + $code) ($2)" >&2
        exit 1
    fi
    echo "overlay: $buffers bytes of buffers over $code bytes of start-up code and data at $start"
    ;;
*)
    echo "usage: dos/overlay.sh pad MEASURE.map | check MAP MEASURE.map" >&2
    exit 2
    ;;
esac
