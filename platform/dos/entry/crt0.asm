; Start-up of every program (tiny model .COM, Open Watcom objects).
;
; DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment. The
; first instructions find out the processor in 8086 code (PROCESSOR_FLOOR,
; given when this file is assembled: 0 for an 8086, 1 for an 80186 or a NEC
; V20/V30); below the floor the program prints startup_cpu_message
; (INT 21h AH=09h) and ends with status 255. What was found stays in
; processor_class for the program (platform/processor.h).
;
; Then: switch to our own stack (STACK_BYTES) just above the near heap, clear
; the zero-initialised data, shrink the program's memory block to what it
; uses (INT 21h AH=4Ah, ES = PSP) so that everything else is free for DOS,
; and call into C++: startup_main (platform/program.h) with the command
; tail at PSP:80h. It answers the exit status, which goes to INT 21h AH=4Ch.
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

; The main stack's size, given when this file is assembled; SCANCODE and
; the test fixtures keep 3072 bytes. PICTAKE's (the Makefile's
; PICTAKE_STACK_BYTES, 1536) was measured with REPORT_MAIN_STACK (the
; PICSTACK build, tests/e2e/main_stack.test.js): at most 308 bytes in the
; emulator, whose BIOS and DOS run natively, on the 386 and the 80186 path
; alike, for the usage text, refused options, a file that cannot be
; created, a write error in the middle of the picture, -now captures of
; both layers, either layer, -rle, 8 and 16 colours, 20 and 25 rows, and a
; resident run; 316 under REALDOS, whose 100 Hz timer and INT 21h hook
; come in on it. The start-up and a -now capture run on this stack: the
; 1220 bytes left are for what a real machine adds on whatever stack is
; current: the BIOS's INT 18h (key sense, the font reads), DOS's register
; saves on entry to INT 21h, the timer, keyboard and disk IRQ handlers
; nesting inside one another, and resident programs hooked on those
; vectors (a front-end processor, a mouse driver, a disk cache) that do
; not switch stacks.
;
; While the hotkey's hook is installed the bottom 1024 bytes are the
; handler's stack (pictake/hotkey.h). The main program then waits inside
; the EXEC of the interpreter, 226 bytes deep (measured as above, under
; REALDOS with -int08 too), its stack frozen: interrupts meanwhile come in
; on the interpreter's stack. Only in the moments around the call, while
; the main program runs, can interrupts land on this stack: 286 bytes lie
; between it and the handler's part, and the handler's part itself is idle
; then; should they nest deeper than its top, the hook passes its
; interrupt on without the capture (hook_entry.asm) rather than write over
; them. The near heap's one allocation (the interpreter's 6-byte command
; tail) stays in the 16 bytes below main_stack_bottom; rt::near_allocate
; keeps 512 bytes below SP free besides.
ifndef STACK_BYTES
STACK_BYTES equ 3072
endif

; The measurement build's pattern in the unused stack.
STACK_PATTERN equ 0A5h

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
; Sixteen bytes of near heap (kNearHeapBytes, platform/process.h), then the
; stack from main_stack_bottom: stack_top is its first byte above, the
; block's end before it is rounded up to a paragraph (the link map shows
; it: tools/bench.js reads the block's size there).
        db      16 dup (?)
        public  _main_stack_bottom
_main_stack_bottom label byte
        db      STACK_BYTES dup (?)
        public  _stack_top
_stack_top label byte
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

ifdef TRANSIENT_START_UP
; PICTAKE: everything up to the call into C++ runs once, so it lies in the
; start-up part that the capture's buffers take over afterwards
; (dos/pictake_overlay.asm); only the jump to it stays at 100h.
DGROUP  group TRANSIENT_TEXT
TRANSIENT_TEXT segment word public 'TRANSIENT'
TRANSIENT_TEXT ends
endif

BEGTEXT segment
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP
        org     100h
        public  _start
_start:
ifdef TRANSIENT_START_UP
        jmp     near ptr set_up
BEGTEXT ends

TRANSIENT_TEXT segment
set_up:
endif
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
        mov     ax, offset DGROUP:_stack_top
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
ifdef REPORT_MAIN_STACK
        ; The stack below us filled with a pattern, for show_stack_depth.
        mov     di, offset DGROUP:_main_stack_bottom
        mov     cx, STACK_BYTES
        mov     al, STACK_PATTERN
        rep     stosb
endif
        ; Keep code, data, heap and stack; give the rest back to DOS.
        mov     bx, offset DGROUP:_stack_top + 15
        mov     cl, 4
        shr     bx, cl
        mov     _program_paragraphs, bx
        mov     ah, 4Ah
        int     21h
        ; startup_main's argument (in AX): the command tail at PSP:80h.
        mov     ax, 80h
ifdef TRANSIENT_START_UP
        jmp     near ptr run_program

no_memory:
        mov     dx, offset DGROUP:_startup_memory_message
refuse:
        mov     ah, 09h
        int     21h
        mov     ax, 4CFFh
        int     21h
TRANSIENT_TEXT ends

BEGTEXT segment
run_program:
endif
        call    startup_main_
ifdef REPORT_MAIN_STACK
        push    ax
        call    near ptr show_stack_depth
        pop     ax
endif
        mov     ah, 4Ch
        int     21h

ifndef TRANSIENT_START_UP
no_memory:
        mov     dx, offset DGROUP:_startup_memory_message
refuse:
        mov     ah, 09h
        int     21h
        mov     ax, 4CFFh
        int     21h
endif
ifdef REPORT_MAIN_STACK
; "main stack: <n> of <size> bytes used" on standard output (INT 21h
; AH=02h), n counted from the top to the lowest byte that no longer holds
; the pattern. The heap below main_stack_bottom is not counted (the
; interpreter's command tail is written there). After a resident run the
; hotkey handler's part of the stack holds the pattern again: the report of
; its use (pictake/shell.cpp) fills it anew, so that n is the main
; program's own depth.
show_stack_depth:
        mov     dx, offset DGROUP:main_stack_text
        call    put_text
        push    ds
        pop     es
        cld
        mov     di, offset DGROUP:_main_stack_bottom
        mov     cx, STACK_BYTES
        mov     al, STACK_PATTERN
        repe    scasb
        mov     ax, offset DGROUP:_stack_top + 1
        sub     ax, di
        call    put_number
        mov     dx, offset DGROUP:main_stack_of
        call    put_text
        mov     ax, STACK_BYTES
        call    put_number
        mov     dx, offset DGROUP:main_stack_end
put_text:
        mov     ah, 09h
        int     21h
        ret
; AX in decimal.
put_number:
        mov     bx, 10
        xor     cx, cx
next_digit:
        xor     dx, dx
        div     bx
        push    dx
        inc     cx
        test    ax, ax
        jnz     next_digit
put_digit:
        pop     dx
        add     dl, '0'
        mov     ah, 02h
        int     21h
        loop    put_digit
        ret
main_stack_text db 'main stack: $'
main_stack_of   db ' of $'
main_stack_end  db ' bytes used', 13, 10, '$'
endif
BEGTEXT ends

        end     _start
