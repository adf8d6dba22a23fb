; The entry of the interrupt hook and the INT 24h handler used during a
; capture. See platform/interrupt_hook.h; the hook's state is defined in
; platform/dos/interrupt_hook.cpp.
;
; 8086 code. On an 80386 or later the body may run code compiled for the
; 386, which uses the 32-bit registers: the entry then keeps the interrupted
; code's EAX to EDI whole (PUSHAD/POPAD) and FS and GS with them, as
; start-up's processor_class says.

        .8086

DGROUP  group _TEXT, _DATA

; hook_chain::Unchained (COMPILE_ASSERTed in interrupt_hook.cpp).
CHAIN_UNCHAINED equ 1

_DATA   segment word public 'DATA'
        extrn   _processor_class:byte
        extrn   _hook_busy:word
        extrn   _interrupted_sp:word
        extrn   _interrupted_ss:word
        extrn   _hook_stack_start:word
        extrn   _hook_body:word
        extrn   _hook_chain_order:word
        extrn   _previous_vector:dword
_DATA   ends

_TEXT   segment word public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; Entered by INT (interrupts disabled) with IP, CS and FLAGS of the
; interrupted code on its stack. Besides that frame we put 18 bytes there
; (40 on a 386).
        public  hook_interrupt_
hook_interrupt_:
        push    ds
        push    cs
        pop     ds
        cmp     _processor_class, 3
        jb      save_16
        db      66h, 60h                ; PUSHAD
        push    es
        db      0Fh, 0A0h               ; PUSH FS
        db      0Fh, 0A8h               ; PUSH GS
        jmp     short saved
save_16:
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    es
saved:
        cmp     _hook_busy, 0
        jne     pass_on
        mov     _hook_busy, 1
        ; The body's stack: SS and SP each loaded with interrupts disabled.
        mov     _interrupted_ss, ss
        mov     _interrupted_sp, sp
        mov     ax, cs
        mov     ss, ax
        mov     sp, _hook_stack_start
        mov     es, ax
        cld
        call    word ptr _hook_body
        cli
        mov     ss, _interrupted_ss
        mov     sp, _interrupted_sp
        mov     _hook_busy, 0
pass_on:
        cmp     _processor_class, 3
        jb      restore_16
        db      0Fh, 0A9h               ; POP GS
        db      0Fh, 0A1h               ; POP FS
        pop     es
        db      66h, 61h                ; POPAD
        jmp     short restored
restore_16:
        pop     es
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
restored:
        cmp     _hook_chain_order, CHAIN_UNCHAINED
        pop     ds
        je      return_directly
        ; Every register and the stack as on entry.
        jmp     dword ptr cs:_previous_vector
return_directly:
        iret

; INT 24h during a capture: fail the DOS call instead of asking
; Abort, Retry, Fail? inside our interrupt.
        public  fail_critical_error_
fail_critical_error_:
        mov     al, 3
        iret

_TEXT   ends

        end
