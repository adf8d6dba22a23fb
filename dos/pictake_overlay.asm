; PICTAKE's memory layout: the optional resident parts, the start-up part,
; and the capture's memory laid over whichever of them the run does not keep.
;
; In the file, after the resident core (code, data, then its zero-initialised
; data and the stacks, stored as zeros: the start-up runs on that stack
; before it knows what to keep), come three optional parts, each on a
; paragraph of its own, and last the start-up part:
;
;   part      folder            code              data (wpp -nd)          class
;   packed    pictake/packed/   PACKED_TEXT       PACKED_GROUP: PACKEDCONST,    'PACKED'
;                                                 PACKEDCONST2, PACKED_DATA,
;                                                 PACKED_BSS
;   rle       pictake/rle/      RLE_TEXT          RLE_GROUP: RLECONST, ...      'RLE'
;   png       pictake/png/      PNG_TEXT          PNG_GROUP: PNGCONST, ...      'PNG'
;   start-up  every startup/    TRANSIENT_TEXT    TRANSIENT_GROUP: ...          'TRANSIENT'
;
; The Makefile compiles every C++ source of a part's folder with
; -nt=<P>_TEXT -nd=<P> (P the part in capitals): its code goes in <P>_TEXT,
; its data in <P>CONST, <P>CONST2, <P>_DATA and <P>_BSS, all of class '<P>'
; and group <P>_GROUP. Assembly in a part does the same: code (and data,
; if it likes) in <P>_TEXT, class '<P>', data of a segment of its own in
; <P>_DATA, class '<P>', both in <P>_GROUP, with offsets from the PSP as
; everywhere (see below). dos/check_crossrefs.js fails an object of a
; part's folder with code or data of another class.
;
; Each part is a group of its own, and DGROUP holds the core alone: wlink
; writes a .COM group by group, DGROUP's bytes last, zeros and all from its
; first byte to its last, so data of another group that lay between
; DGROUP's segments would come out as zeros.
;
; The start-up (pictake/startup/memory_layout.cpp), once it has read the
; command line, knows the last part the run keeps (rle with -rle, png with
; -png, packed when the start-up says so; the parts before it are kept
; with it, the order is fixed). The capture's buffers and the glyph cache
; (pictake/scratch/buffers.h) then start on the paragraph where the next
; part (or the start-up part) starts, and the program's block ends after
; them: a part not kept, and the start-up part, lie under them. That
; code has run and returned before the first capture writes a buffer.
;
; The compiler addresses a part's data through DS relative to its group,
; and its code's offsets (function addresses) count from the group too; CS
; and DS are our one segment. <P>_BASE, an empty segment at the very start
; of the image, makes each such group start where DGROUP starts, so that
; all count their offsets from the PSP.
;
; The labels below are the bounds dos/overlay.sh checks in the link map
; (every part in order on its paragraph, nothing of the core above them,
; nothing at all after the start-up part) and the start-up reads:
; _packed_part_start, _rle_part_start, _png_part_start, _startup_part_start,
; startup_bss_begin (the start-up part's zero-initialised data, which the
; file does not hold and set_up.asm clears) and _startup_end.

        .8086

PACKED_GROUP group PACKED_BASE, PACKED_START, PACKED_TEXT
RLE_GROUP group RLE_BASE, RLE_START, RLE_TEXT
PNG_GROUP group PNG_BASE, PNG_START, PNG_TEXT
TRANSIENT_GROUP group TRANSIENT_BASE, STARTUP_START, TRANSIENT_TEXT, STARTUP_BSS, TRANSIENT_END

TRANSIENT_BASE segment byte public 'BEGCODE'
TRANSIENT_BASE ends
PACKED_BASE segment byte public 'BEGCODE'
PACKED_BASE ends
RLE_BASE segment byte public 'BEGCODE'
RLE_BASE ends
PNG_BASE segment byte public 'BEGCODE'
PNG_BASE ends

; Each part: its first segment, on a paragraph, with its label, then its
; code segment, in its group.
PACKED_START segment para public 'PACKED'
        public  _packed_part_start
_packed_part_start label byte
PACKED_START ends
PACKED_TEXT segment word public 'PACKED'
PACKED_TEXT ends

RLE_START segment para public 'RLE'
        public  _rle_part_start
_rle_part_start label byte
RLE_START ends
RLE_TEXT segment word public 'RLE'
RLE_TEXT ends

PNG_START segment para public 'PNG'
        public  _png_part_start
_png_part_start label byte
PNG_START ends
PNG_TEXT segment word public 'PNG'
PNG_TEXT ends

; The start-up part, all in TRANSIENT_GROUP: offsets into its code
; (function addresses, jump tables) count from the PSP like all others.
STARTUP_START segment para public 'TRANSIENT'
        public  _startup_part_start
_startup_part_start label byte
STARTUP_START ends
TRANSIENT_TEXT segment word public 'TRANSIENT'
TRANSIENT_TEXT ends

; Before the compiler's TRANSIENT_BSS in the link's order: what follows is
; past the file's last byte.
STARTUP_BSS segment word public 'TRANSIENT'
        public  startup_bss_begin
startup_bss_begin label byte
STARTUP_BSS ends

; Last of class TRANSIENT, and of the link, on a paragraph.
TRANSIENT_END segment para public 'TRANSIENT'
        public  _startup_end
_startup_end label byte
TRANSIENT_END ends

        end
