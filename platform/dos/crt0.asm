; Start-up of every program (tiny model .COM, Open Watcom objects).
;
; DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment. The
; first instructions find out the processor in 8086 code (PROCESSOR_FLOOR,
; given when this file is assembled: 0 for an 8086, 1 for an 80186 or a NEC
; V20/V30); below the floor the program prints startup_cpu_message
; (INT 21h AH=09h) and ends with status 255. What was found stays in
; processor_class for the program (platform/processor.h).
;
; Then: switch to our own 3072-byte stack just above the near heap, clear
; the zero-initialised data, shrink the program's memory block to what it
; uses (INT 21h AH=4Ah, ES = PSP) so that everything else is free for DOS,
; and call into C++. startup_main answers the exit status, which goes to
; INT 21h AH=4Ch.
;
; The segments, in memory order (the link's ORDER directive names them
; again): this start-up (BEGTEXT, at 100h), read-only and initialised data,
; the compiled code (PICTAKE's start-up-only part last, see
; dos/pictake_overlay.asm), then what the file does not hold: the
; zero-initialised data (BSS), the near heap and the stack. All of them are
; one group, so that every offset counts from the PSP.

        .8086

ifndef PROCESSOR_FLOOR
PROCESSOR_FLOOR equ 0
endif

STACK_BYTES equ 3072

DGROUP  group BEGTEXT, CONST, CONST2, _DATA, _TEXT, _BSS, c_common, BSS_END

BEGTEXT segment word public 'BEGCODE'
BEGTEXT ends
CONST   segment word public 'DATA'
CONST   ends
CONST2  segment word public 'DATA'
CONST2  ends
_DATA   segment word public 'DATA'
_DATA   ends
_TEXT   segment word public 'CODE'
_TEXT   ends
_BSS    segment word public 'BSS'
; The start-up's module comes first in the link: this is the first byte.
bss_begin label byte
_BSS    ends
; Where the linker puts the compiler's communal variables.
c_common segment word public 'BSS'
c_common ends
; Paragraph-aligned: the heap, and with it the stack and the block's end,
; start on a paragraph.
BSS_END segment para public 'BSS'
        public  _near_heap_bottom
_near_heap_bottom label byte
BSS_END ends

        extrn   startup_main_:near
        extrn   _startup_memory_message:byte
if PROCESSOR_FLOOR gt 0
        extrn   _startup_cpu_message:byte
endif

_DATA   segment
        public  _processor_class
; 0: 8086/8088; 1: 80186/80188 or NEC V20/V30; 2: 80286; 3: 80386 or later.
_processor_class db 0
        align   2
        public  _program_paragraphs
; The paragraphs of the program's memory block, PSP included.
_program_paragraphs dw 0
; The C++ run-time's root of static initialisers: we have no such
; initialisers, but every C++ object refers to the symbol.
        public  ___wcpp_4_data_init_fs_root_
___wcpp_4_data_init_fs_root_ dw 0
_DATA   ends

BEGTEXT segment
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP
        org     100h
        public  _start
_start:
        ; 8086/8088, 80186 and V20/V30: flag bits 12-15 always read as 1.
        pushf
        pop     ax
        mov     cx, ax
        and     ax, 0FFFh
        push    ax
        popf
        pushf
        pop     ax
        push    cx
        popf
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
        push    ax
        popf
        pushf
        pop     ax
        push    cx
        popf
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
        mov     ax, offset DGROUP:_near_heap_bottom + 2 + STACK_BYTES
        cmp     sp, ax
        jb      no_memory
        cli
        mov     sp, ax
        sti
        ; DOS does not clear a .COM's memory: zero the BSS by hand.
        mov     di, offset DGROUP:bss_begin
        mov     cx, offset DGROUP:_near_heap_bottom
        sub     cx, di
        shr     cx, 1
        xor     ax, ax
        rep     stosw
        ; Keep code, data, heap and stack; give the rest back to DOS.
        mov     bx, offset DGROUP:_near_heap_bottom + 2 + STACK_BYTES + 15
        mov     cl, 4
        shr     bx, cl
        mov     _program_paragraphs, bx
        mov     ah, 4Ah
        int     21h
        call    startup_main_
        mov     ah, 4Ch
        int     21h

no_memory:
        mov     dx, offset DGROUP:_startup_memory_message
refuse:
        mov     ah, 09h
        int     21h
        mov     ax, 4CFFh
        int     21h
BEGTEXT ends

        end     _start
