; The 32-bit multiply and divide that the compiler calls in 8086 and 80186
; code (its run-time library is not linked). Its convention: the operands
; in DX:AX and CX:BX; the product or the quotient in DX:AX, the remainder in
; CX:BX; every other register kept.

        .8086

; PACKED_PART (PICTAKE): the helpers go in the packed part's code
; (dos/pictake_overlay.asm), which lies in memory whenever a caller does:
; the resident core calls none of them, the packed part and the PNG
; encoder do (png keeps the parts before it), and the start-up (it runs
; before anything lies over the parts). Nothing there divides signed
; numbers: __I4D is left out.
ifdef PACKED_PART
PACKED_GROUP group PACKED_TEXT

PACKED_TEXT segment word public 'PACKED'
        assume  cs:PACKED_GROUP
else
DGROUP  group _TEXT

_TEXT   segment word public 'CODE'
        assume  cs:DGROUP
endif

; DX:AX * CX:BX, the low 32 bits (the same for signed and unsigned):
; lo(a) * lo(b) + (hi(a) * lo(b) + lo(a) * hi(b)) * 10000h.
        public  __U4M, __I4M
__U4M:
__I4M:
        push    si
        push    di
        mov     si, ax
        mov     di, dx
        mul     cx
        xchg    ax, di
        mul     bx
        add     di, ax
        mov     ax, si
        mul     bx
        add     dx, di
        pop     di
        pop     si
        ret

; Unsigned DX:AX / CX:BX.
        public  __U4D
__U4D:
        test    cx, cx
        jnz     long_divisor
        ; A 16-bit divisor: two DIVs, the high word first.
        push    di
        mov     di, ax
        mov     ax, dx
        xor     dx, dx
        div     bx
        xchg    ax, di
        div     bx
        mov     bx, dx
        mov     dx, di
        pop     di
        ret
long_divisor:
        ; One quotient bit a turn: the dividend shifts into the remainder
        ; (SI:DI), which takes the divisor away whenever it holds it; a
        ; remainder that overflows 32 bits holds it too.
        push    si
        push    di
        push    bp
        xor     si, si
        xor     di, di
        mov     bp, 32
next_bit:
        shl     ax, 1
        rcl     dx, 1
        rcl     di, 1
        rcl     si, 1
        jc      take_away
        cmp     si, cx
        jb      bit_done
        ja      take_away
        cmp     di, bx
        jb      bit_done
take_away:
        sub     di, bx
        sbb     si, cx
        inc     ax
bit_done:
        dec     bp
        jnz     next_bit
        mov     bx, di
        mov     cx, si
        pop     bp
        pop     di
        pop     si
        ret

ifndef PACKED_PART
; Signed DX:AX / CX:BX: the quotient truncated towards zero, the remainder
; with the dividend's sign.
        public  __I4D
__I4D:
        push    di
        xor     di, di
        test    dx, dx
        jns     dividend_positive
        neg     dx
        neg     ax
        sbb     dx, 0
        mov     di, 3
dividend_positive:
        test    cx, cx
        jns     divisor_positive
        neg     cx
        neg     bx
        sbb     cx, 0
        xor     di, 1
divisor_positive:
        call    __U4D
        test    di, 1
        jz      quotient_done
        neg     dx
        neg     ax
        sbb     dx, 0
quotient_done:
        test    di, 2
        jz      remainder_done
        neg     cx
        neg     bx
        sbb     cx, 0
remainder_done:
        pop     di
        ret
endif

ifdef PACKED_PART
PACKED_TEXT ends
else
_TEXT   ends
endif

        end
