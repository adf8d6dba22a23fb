; The EXEC call of platform/process.h (dos_exec in process.cpp).

        .8086

DGROUP  group _TEXT, _DATA

_DATA   segment word public 'DATA'
; DOS 2 loses SS:SP across EXEC: they are kept here, where CS reaches them.
exec_saved_sp dw 0
exec_saved_ss dw 0
_DATA   ends

_TEXT   segment word public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; INT 21h AX = 4B00h with DS:DX = the program's name (AX on the call) and
; ES:BX = the parameter block (DX on the call), both in our segment.
; Answers AX = 0 when the program ran, else the DOS error. Every register
; but AX, the stack and the segment registers are kept across the run.
        public  exec_program_
exec_program_:
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    ds
        push    es
        mov     cs:exec_saved_sp, sp
        mov     cs:exec_saved_ss, ss
        mov     bx, dx
        mov     dx, ax
        push    ds
        pop     es
        mov     ax, 4B00h
        int     21h
        cli
        mov     ss, cs:exec_saved_ss
        mov     sp, cs:exec_saved_sp
        sti
        jc      exec_done
        xor     ax, ax
exec_done:
        pop     es
        pop     ds
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        ret
_TEXT   ends

        end
