; PICTAKE's memory overlay: the capture's buffers over the code and data
; that serve only at start.
;
; Every source in a folder named startup/ (and platform/dos/dos_info.cpp,
; whose DBCS probe only start-up code calls: the machine check and the
; run-time's DBCS ranges) is compiled with its code
; in TRANSIENT_TEXT and its data in the segments of TRANSIENT_GROUP
; (TRANSIENTCONST, TRANSIENTCONST2, TRANSIENT_DATA, TRANSIENT_BSS), all of
; class TRANSIENT, which the link places after the resident code and data,
; last in the file. That
; code has run and returned before the first capture writes a buffer:
; pictake_main reads the command line, then calls run_capture, which sets
; up the capture, and only save_screen (in -now mode) or the hotkey body
; (resident) fill the buffers.
;
; The compiler addresses such data through DS relative to TRANSIENT_GROUP;
; DS is our one segment. TRANSIENT_BASE, an empty segment at the very start
; of the image, makes that group start where DGROUP starts, so both count
; their offsets from the PSP.
;
; The buffers are the one object of pictake/scratch/, capture_buffers: its
; name is defined here, at the first byte of TRANSIENT_TEXT, instead of by
; buffers.cpp. The linker cannot lay one segment over another, so the room
; the buffers need beyond the start-up part is SCRATCH_PAD_BYTES of
; zero-initialised memory ahead of the other zero-initialised data (the
; Makefile's first link measures both, the second links this file with the
; difference, and dos/overlay.sh fails the build when, in the map, the
; buffers and the start-up part do not start together or other data start
; inside either).

        .8086

ifndef SCRATCH_PAD_BYTES
SCRATCH_PAD_BYTES equ 0
endif

TRANSIENT_GROUP group TRANSIENT_BASE
DGROUP  group SCRATCH_START, TRANSIENT_TEXT, SCRATCH_PAD

TRANSIENT_BASE segment byte public 'BEGCODE'
TRANSIENT_BASE ends

SCRATCH_START segment para public 'TRANSIENT'
; CaptureBuffers capture_buffers (pictake/scratch/buffers.h), by the name
; the C++ compiler gives it. On a paragraph: the 386 line loop reaches its
; text bits through a segment register (platform/dos/band_line.asm).
        public  W?capture_buffers$N$CaptureBuffers$$
W?capture_buffers$N$CaptureBuffers$$ label byte
SCRATCH_START ends

; The start-up code's own segment, in the group: offsets into it (function
; addresses, jump tables) count from the PSP like all others.
TRANSIENT_TEXT segment word public 'TRANSIENT'
TRANSIENT_TEXT ends

SCRATCH_PAD segment word public 'BSS'
if SCRATCH_PAD_BYTES gt 0
        db      SCRATCH_PAD_BYTES dup (?)
endif
SCRATCH_PAD ends

        end
