; The entry of the interrupt hook, the INT 1Bh nesting count, the INT 23h
; and INT 24h handlers used during a capture, and DOS's extended error
; information kept around it. See platform/interrupt_hook.h and
; platform/dos_state.h; the state is defined in platform/dos/interrupt_hook.cpp.
;
; 8086 code. On an 80386 or later the body uses the 32-bit registers (the
; line loop, the block moves and scans; a BIOS or DOS call may too): the
; entry then keeps the interrupted code's EAX to EDI whole (PUSHAD/POPAD)
; and FS and GS with them, as start-up's processor_class says.

        .8086

DGROUP  group _TEXT, _DATA

; hook_chain::Unchained and PreviousFirst (COMPILE_ASSERTed in
; interrupt_hook.cpp).
CHAIN_UNCHAINED equ 1
CHAIN_PREVIOUS_FIRST equ 2
; A HookSlot (hook_entry.h): the previous vector, the order, the number.
SLOT_PREVIOUS equ 0
SLOT_ORDER equ 4
SLOT_NUMBER equ 5
SLOT_SIZE equ 6

_DATA   segment word public 'DATA'
        extrn   _processor_class:byte
        extrn   _hook_busy:word
        extrn   _interrupted_sp:word
        extrn   _interrupted_ss:word
        extrn   _hook_stack_start:word
        extrn   _hook_body:word
        extrn   _hook_slots:byte
        extrn   _hook_current:byte
        extrn   _disk_bios_nesting:word
        extrn   _previous_disk_bios:dword
        extrn   _extended_error:word
_DATA   ends

_TEXT   segment word public 'CODE'
        assume  cs:DGROUP, ds:DGROUP

; One entry a hooked vector: each keeps room for a far return address,
; saves BX and points it at its slot. Entered by INT (interrupts disabled)
; with IP, CS and FLAGS of the interrupted code on its stack. Besides that
; frame we put 24 bytes there (46 on a 386), and for an IRQ vector the
; previous handler's own use.
        public  hook_interrupt_
hook_interrupt_:
        push    ax
        push    ax
        push    bx
        mov     bx, offset DGROUP:_hook_slots
        jmp     short hook_common
        public  hook_interrupt_1_
hook_interrupt_1_:
        push    ax
        push    ax
        push    bx
        mov     bx, offset DGROUP:_hook_slots + SLOT_SIZE
        jmp     short hook_common
        public  hook_interrupt_2_
hook_interrupt_2_:
        push    ax
        push    ax
        push    bx
        mov     bx, offset DGROUP:_hook_slots + 2 * SLOT_SIZE
hook_common:
        ; The previous vector into the room above BX: a RETF there later
        ; jumps to it with every register and the stack as on entry.
        push    bp
        mov     bp, sp
        push    word ptr cs:[bx+SLOT_PREVIOUS]
        pop     word ptr [bp+4]
        push    word ptr cs:[bx+SLOT_PREVIOUS+2]
        pop     word ptr [bp+6]
        pop     bp
        ; An IRQ vector: the previous handler runs first, as if the
        ; interrupt had gone to it (its IRET pops the flags we push, with
        ; interrupts still disabled), and acknowledges the 8259 as always.
        ; CLI in case it returned otherwise: the busy test below must not
        ; be interrupted.
        cmp     byte ptr cs:[bx+SLOT_ORDER], CHAIN_PREVIOUS_FIRST
        jne     previous_later
        pushf
        call    dword ptr cs:[bx+SLOT_PREVIOUS]
        cli
previous_later:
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
        ; The body's stack is the bottom of our main stack (pictake/hotkey.h),
        ; which the main program, waiting inside the EXEC, leaves alone. Only
        ; interrupts nested deep on the main stack while it runs could reach
        ; that far: if the interrupted code is on our stack at or below the
        ; body's starting SP, the body would write over their frames, and
        ; this occurrence is passed on without it.
        mov     ax, ss
        mov     dx, cs
        cmp     ax, dx
        jne     stack_free
        cmp     sp, _hook_stack_start
        jbe     pass_on
stack_free:
        mov     _hook_busy, 1
        mov     al, [bx+SLOT_NUMBER]
        mov     _hook_current, al
        ; The body's stack: SS and SP each loaded with interrupts disabled.
        mov     _interrupted_ss, ss
        mov     _interrupted_sp, sp
        mov     ax, cs
        mov     ss, ax
        mov     sp, _hook_stack_start
        mov     es, ax
        cld
        ; After an IRQ's end-of-interrupt the body runs with interrupts
        ; enabled, so that the disk's and every other interrupt get through;
        ; the busy flag keeps the hooked ones' next occurrences out.
        cmp     byte ptr [bx+SLOT_ORDER], CHAIN_PREVIOUS_FIRST
        jne     call_body
        sti
call_body:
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
        pop     ds
        cmp     byte ptr cs:[bx+SLOT_ORDER], CHAIN_UNCHAINED
        pop     bx
        jae     return_directly
        ; Every register and the stack as on entry.
        retf
return_directly:
        add     sp, 4
        iret

; INT 1Bh (the disk BIOS) while the hook is installed: counts how deep
; callers are inside it, so that a capture does not enter it again. The
; BIOS gets the caller's registers, and is entered as by INT (interrupts
; disabled); the caller gets the BIOS's registers and arithmetic flags, and
; keeps its own IF and TF. 36 bytes, and 6 of data.
        public  disk_bios_watch_
disk_bios_watch_:
        inc     cs:_disk_bios_nesting
        pushf
        call    dword ptr cs:_previous_disk_bios
        push    bp
        push    ax
        mov     bp, sp
        pushf
        pop     ax
        and     ax, 0FCFFh              ; IF and TF from the caller's frame
        and     word ptr [bp+8], 0300h
        or      [bp+8], ax
        pop     ax
        pop     bp
        dec     cs:_disk_bios_nesting
        iret

; INT 23h during a capture: Ctrl-C and Ctrl-Break are ignored (IRET: DOS
; carries on with the call it was in).
        public  ignore_break_
ignore_break_:
        iret

; The extended-error calls keep every register of their caller but SS and SP:
; they run inside the hotkey handler, between C++ code that expects its
; registers as they were.
SAVE_CALLER_REGISTERS macro
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    ds
        push    es
endm

RESTORE_CALLER_REGISTERS macro
        pop     es
        pop     ds
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
endm

; INT 21h AH = 59h, BX = 0, into extended_error (the 11-word parameter list
; of INT 21h 5D0Ah: AX, BX, CX, DX, SI, DI, DS, ES, reserved, computer,
; process; the last three 0: this machine, the current process). Every
; register is kept.
        public  save_extended_error_
save_extended_error_:
        SAVE_CALLER_REGISTERS
        mov     ah, 59h
        xor     bx, bx
        int     21h
        mov     cs:_extended_error, ax
        mov     cs:_extended_error+2, bx
        mov     cs:_extended_error+4, cx
        mov     cs:_extended_error+6, dx
        mov     cs:_extended_error+8, si
        mov     cs:_extended_error+10, di
        mov     cs:_extended_error+12, ds
        mov     cs:_extended_error+14, es
        xor     ax, ax
        mov     cs:_extended_error+16, ax
        mov     cs:_extended_error+18, ax
        mov     cs:_extended_error+20, ax
        RESTORE_CALLER_REGISTERS
        ret

; INT 21h AX = 5D0Ah, DS:DX = extended_error: DOS's extended error
; information as save_extended_error found it. Every register is kept.
        public  restore_extended_error_
restore_extended_error_:
        SAVE_CALLER_REGISTERS
        push    cs
        pop     ds
        mov     dx, offset DGROUP:_extended_error
        mov     ax, 5D0Ah
        int     21h
        RESTORE_CALLER_REGISTERS
        ret

; INT 24h during a capture: fail the DOS call instead of asking
; Abort, Retry, Fail? inside our interrupt.
        public  fail_critical_error_
fail_critical_error_:
        mov     al, 3
        iret

_TEXT   ends

        end
