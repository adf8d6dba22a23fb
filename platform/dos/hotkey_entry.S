/* The entry of the interrupt hook. See platform/interrupt_hook.h; its state
   is defined in platform/dos/interrupt_hook.cpp. */

        .code16
        .section .text.hotkey_entry, "ax"

        .globl  hotkey_interrupt
hotkey_interrupt:
        /* Entered by INT (interrupts disabled) with IP, CS and FLAGS of the
           interrupted code on its stack. The processor frame and these 40
           bytes are all we put on that stack. */
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %cs, %ax
        movw    %ax, %ds
        cmpw    $0, hook_busy
        jne     .Lpass_on
        movw    $1, hook_busy
        movl    %esp, interrupted_stack
        movw    %ss, interrupted_stack + 4
        lssl    hook_stack_start, %esp
        movw    %ax, %es
        cld
        calll   *hook_body
        cli
        lssl    interrupted_stack, %esp
        movw    $0, hook_busy
.Lpass_on:
        /* hook_chain::Unchained */
        cmpw    $1, hook_chain_order
        je      .Lreturn
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        cli
        ljmp    *%cs:previous_vector
.Lreturn:
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        iret

        /* INT 24h during a capture: fail the DOS call instead of asking
           Abort, Retry, Fail? inside our interrupt. */
        .globl  fail_critical_error
fail_critical_error:
        movb    $3, %al
        iret
