; Start-up of every program (tiny model .COM, Open Watcom objects): the
; part that stays in memory.
;
; DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment. The
; jump there goes to set_up (platform/dos/startup/set_up.asm), the part that
; runs once: the processor check, the switch to our own stack (STACK_BYTES)
; just above the zero-initialised data, those data cleared, the memory
; block shrunk. It comes back to run_program, which calls into C++:
; startup_main (platform/program.h) with the command tail at PSP:80h. It
; answers the exit status, which goes to INT 21h AH=4Ch.
;
; The segments, in memory order (the link's ORDER directive names them
; again): this start-up (BEGTEXT, at 100h), read-only and initialised data,
; the compiled code, then what the file does not hold: the
; zero-initialised data (BSS) and the stack. All of them are
; one group, so that every offset counts from the PSP. PICTAKE's image goes
; on after the stack (its optional parts and its start-up part, groups of
; their own: dos/pictake_overlay.asm), so there the file holds the BSS and
; the stack too, as zeros.

        .8086

; The main stack's size, given when this file is assembled; SCANCODE and
; the test fixtures keep 3072 bytes. PICTAKE's (the Makefile's
; PICTAKE_STACK_BYTES, 1536) was measured with REPORT_MAIN_STACK (the
; PICSTACK build, tests/e2e/main_stack.test.js): at most 308 bytes in the
; emulator, whose BIOS and DOS run natively, on the 386 and the 80186 path
; alike, for the usage text, refused options, a file that cannot be
; created, a write error in the middle of the picture, -now captures of
; both layers, either layer, -rle, 8 and 16 colours, 20 and 25 rows, and a
; resident run (484 on a 480-line screen, whose line 409 keeps 256 bytes of
; a line on the stack); 316 under REALDOS, whose 100 Hz timer and INT 21h hook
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
; the EXEC of the interpreter, 216 bytes deep (measured as above, under
; REALDOS with -int08 too), its stack frozen: interrupts meanwhile come in
; on the interpreter's stack. Only in the moments around the call, while
; the main program runs, can interrupts land on this stack: 296 bytes lie
; between it and the handler's part, and the handler's part itself is idle
; then; should they nest deeper than its top, the hook passes its
; interrupt on without the capture (hook_entry.asm) rather than write over
; them. The interpreter's command tail is a constant (runtime/system.cpp):
; nothing is built between the data and the stack.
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
        public  bss_begin
bss_begin label byte
_BSS    ends
; Where the linker puts the compiler's communal variables.
c_common segment word public 'BSS'
c_common ends
; Paragraph-aligned: the stack, and with it the block's end, start on a
; paragraph. The stack runs from main_stack_bottom: stack_top is its first
; byte above, the block's end before it is rounded up to a paragraph (the
; link map shows it: tools/bench.js reads the block's size there).
BSS_END segment para public 'BSS'
        public  _main_stack_bottom
_main_stack_bottom label byte
        db      STACK_BYTES dup (?)
        public  _stack_top
_stack_top label byte
BSS_END ends

        extrn   startup_main_:near
        extrn   set_up:near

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
        jmp     near ptr set_up

; set_up (platform/dos/startup/set_up.asm) comes back here, on our own
; stack, with startup_main's argument in AX.
        public  run_program
run_program:
ifdef REPORT_MAIN_STACK
        ; The stack below us filled with a pattern, for show_stack_depth;
        ; AX kept in BX meanwhile.
        xchg    ax, bx
        mov     di, offset DGROUP:_main_stack_bottom
        mov     cx, STACK_BYTES
        mov     al, STACK_PATTERN
        rep     stosb
        xchg    ax, bx
endif
        call    startup_main_
ifdef REPORT_MAIN_STACK
        push    ax
        call    near ptr show_stack_depth
        pop     ax
endif
        mov     ah, 4Ch
        int     21h

ifdef REPORT_MAIN_STACK
; "main stack: <n> of <size> bytes used" on standard output (INT 21h
; AH=02h), n counted from the top to the lowest byte that no longer holds
; the pattern; the data below main_stack_bottom are neither filled nor
; counted. After a resident run the hotkey handler's part of the stack
; holds the pattern again: the report of its use (pictake/shell.cpp) fills
; it anew, so that n is the main program's own depth.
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
