; PICTAKE's memory overlay: the capture's buffers over the code and data
; that serve only at start.
;
; Every source in a folder named startup/ is compiled with its code in
; TRANSIENT_TEXT and its data in the segments of TRANSIENT_GROUP
; (TRANSIENTCONST, TRANSIENTCONST2, TRANSIENT_DATA, TRANSIENT_BSS), all of
; class TRANSIENT, which the link places after the resident code and data,
; last in the file. That code has run and returned before the first capture
; writes a buffer: pictake_main reads the command line, then calls
; run_capture, which sets up the capture, and only save_screen (in -now
; mode) or the hotkey body (resident) fill the buffers.
;
; The compiler addresses such data through DS relative to TRANSIENT_GROUP;
; DS is our one segment. TRANSIENT_BASE, an empty segment at the very start
; of the image, makes that group start where DGROUP starts, so both count
; their offsets from the PSP.
;
; The buffers are the one object of pictake/scratch/, capture_buffers: this
; file gives its name to the first byte of the start-up part, and
; startup_end follows the part's last byte. wlink cannot lay one segment
; over another, nor size one by the others, so the room the buffers need
; beyond the start-up part is an array of pictake/scratch/buffers.cpp,
; sized from sizeof (CaptureBuffers) and from the part's size that a first
; link measures here, and placed after the part, ahead of the other
; zero-initialised data (the Makefile's link_pictake; dos/overlay.sh checks
; the result in the map).

        .8086

TRANSIENT_GROUP group TRANSIENT_BASE
DGROUP  group SCRATCH_START, TRANSIENT_TEXT, TRANSIENT_END

TRANSIENT_BASE segment byte public 'BEGCODE'
TRANSIENT_BASE ends

SCRATCH_START segment para public 'TRANSIENT'
; CaptureBuffers capture_buffers (pictake/scratch/buffers.h, C linkage). On
; a paragraph: the line loops reach parts of it through a segment register
; that starts there, the 386 one each band line (platform/dos/band_line.asm),
; the 80186 one the line tables (band_line_186.asm).
        public  _capture_buffers
_capture_buffers label byte
SCRATCH_START ends

; The start-up code's own segment, in the group: offsets into it (function
; addresses, jump tables) count from the PSP like all others.
TRANSIENT_TEXT segment word public 'TRANSIENT'
TRANSIENT_TEXT ends

; Last of class TRANSIENT in the link's order, on the paragraph where the
; room beyond the start-up part starts (the compiler's zero-initialised
; segments are paragraph-aligned).
TRANSIENT_END segment para public 'TRANSIENT'
        public  startup_end
startup_end label byte
TRANSIENT_END ends

        end
