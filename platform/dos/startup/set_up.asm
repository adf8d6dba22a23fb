; The start-up's one-time part, to which platform/dos/entry/crt0.asm jumps
; from 100h: it finds out the processor in 8086 code (PROCESSOR_FLOOR, given
; when this file is assembled: 0 for an 8086, 1 for an 80186 or a NEC
; V20/V30; below the floor it prints startup_cpu_message by INT 21h AH=09h
; and ends with status 255), keeps what it found in processor_class
; (platform/processor.h), switches to the program's own stack, clears the
; zero-initialised data, shrinks the program's memory block to what it uses
; (INT 21h AH=4Ah, ES = PSP) so that everything else is free for DOS, and
; jumps back to run_program with startup_main's argument in AX.
;
; It runs once: in PICTAKE (TRANSIENT_START_UP) it lies in TRANSIENT_TEXT
; with the rest of the start-up part, which the capture's buffers take over
; afterwards (dos/pictake_overlay.asm); in the other programs it is code
; like any other. PICTAKE's image goes on past the stack (its optional
; parts, then the start-up part, whose zero-initialised data this clears
; too), and it keeps the whole block DOS gave it: its start-up resizes the
; block once it knows which parts the run keeps
; (pictake/startup/memory_layout.cpp).

        .8086

ifndef PROCESSOR_FLOOR
PROCESSOR_FLOOR equ 0
endif

ifdef TRANSIENT_START_UP
; The core's names count from DGROUP (its first segment, at the PSP, as
; TRANSIENT_GROUP's: dos/pictake_overlay.asm).
DGROUP  group _DATA
_DATA   segment word public 'DATA'
_DATA   ends
TRANSIENT_GROUP group TRANSIENT_TEXT
TRANSIENT_TEXT segment word public 'TRANSIENT'
else
DGROUP  group _TEXT
_TEXT   segment word public 'CODE'
endif
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP

        extrn   _processor_class:byte
        extrn   _program_paragraphs:word
        extrn   bss_begin:byte
        extrn   _main_stack_bottom:byte
        extrn   _stack_top:byte
        extrn   run_program:near
        extrn   _startup_memory_message:byte
ifdef TRANSIENT_START_UP
        extrn   startup_bss_begin:byte
        extrn   _startup_end:byte
endif
if PROCESSOR_FLOOR gt 0
        extrn   _startup_cpu_message:byte
endif

; AX loaded into the flag register and read back into AX, as far as the
; processor lets those bits change; then the flags in CX put back.
try_flags macro
        push    ax
        popf
        pushf
        pop     ax
        push    cx
        popf
        endm

        public  set_up
set_up:
        ; 8086/8088, 80186 and V20/V30: flag bits 12-15 always read as 1.
        pushf
        pop     ax
        mov     cx, ax
        and     ax, 0FFFh
        try_flags
        and     ax, 0F000h
        cmp     ax, 0F000h
        jne     not_8086_family
        ; PUSHA (an 80186 instruction that the V20 and V30 have too) moves
        ; SP by 16. On an 8086 the byte 60h is a second JO: with OF clear
        ; (XOR clears it) it falls through and takes the NOP as its offset.
        mov     bx, sp
        xor     ax, ax
        db      60h
        nop
        cmp     sp, bx
        mov     sp, bx
        je      have_class
        mov     al, 1
        jmp     short have_class
not_8086_family:
        ; 80286 in real mode: flag bits 12-14 always read as 0.
        mov     ax, cx
        or      ax, 7000h
        try_flags
        mov     dl, 2
        test    ax, 7000h
        jz      have_class_dl
        mov     dl, 3
have_class_dl:
        mov     al, dl
have_class:
        mov     _processor_class, al
if PROCESSOR_FLOOR gt 0
        cmp     al, PROCESSOR_FLOOR
        jae     processor_ok
        mov     dx, offset DGROUP:_startup_cpu_message
        jmp     short refuse
endif
processor_ok:
        cld
        ; The loader put SP near the top of the 64 KiB segment, or lower
        ; when less memory was free; refuse to start if our layout does not
        ; fit.
ifdef TRANSIENT_START_UP
        mov     ax, offset DGROUP:_startup_end
        cmp     sp, ax
        jb      no_memory
        mov     ax, offset DGROUP:_stack_top
else
        mov     ax, offset DGROUP:_stack_top
        cmp     sp, ax
        jb      no_memory
endif
        cli
        mov     sp, ax
        sti
        ; DOS does not clear a .COM's memory: zero the BSS by hand.
        mov     di, offset DGROUP:bss_begin
        mov     cx, offset DGROUP:_main_stack_bottom
        sub     cx, di
        shr     cx, 1
        xor     ax, ax
        rep     stosw
ifdef TRANSIENT_START_UP
        ; The start-up part's zero-initialised data, past the file's end:
        ; DOS left there whatever the memory held. From a word to a
        ; paragraph: whole words.
        mov     di, offset DGROUP:startup_bss_begin
        mov     cx, offset DGROUP:_startup_end
        sub     cx, di
        shr     cx, 1
        rep     stosw
else
        ; Keep code, data and stack; give the rest back to DOS.
        mov     bx, offset DGROUP:_stack_top + 15
        mov     cl, 4
        shr     bx, cl
        mov     _program_paragraphs, bx
        mov     ah, 4Ah
        int     21h
endif
        ; startup_main's argument (in AX): the command tail at PSP:80h.
        mov     ax, 80h
        jmp     near ptr run_program

no_memory:
        mov     dx, offset DGROUP:_startup_memory_message
refuse:
        mov     ah, 09h
        int     21h
        mov     ax, 4CFFh
        int     21h

ifdef TRANSIENT_START_UP
TRANSIENT_TEXT ends
else
_TEXT   ends
endif

        end
