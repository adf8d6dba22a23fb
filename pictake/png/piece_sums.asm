; png_piece_sums and png_piece_sums_386 (pictake/png/checksum.h) for
; PICTAKE: the two sums of up to 256 mapped bytes without a loop step a
; byte, unrolled. Every byte of the picture passes one of them.
; Below the 386 the weighted sum is a register pair, five instructions a
; byte (LODSB, XLAT through the map, three adds); the 386 keeps it in EDI,
; four.
;
; png_piece_sums_, png_piece_sums_386_ (Watcom's register convention:
; AX = bytes, DX = the map, BX = count, at most 256, CX = the sums'
; address: the weighted sum's double word, then the sum's word) keep every
; register, the segment registers and the 386's high halves with them.

        .386

PNG_GROUP group PNG_TEXT

PNG_TEXT segment word public use16 'PNG'
        assume  cs:PNG_GROUP, ds:PNG_GROUP, es:PNG_GROUP, ss:PNG_GROUP

; One byte: AH stays 0, as LODSB and XLAT write AL alone; DX the sum so
; far, with the count limited it fits.
SUM_186 macro
        lodsb
        xlat
        add     dx, ax
        add     di, dx
        adc     bp, 0
        endm

SUM_386 macro
        lodsb
        xlat
        add     dx, ax
        add     edi, edx
        endm

        public  png_piece_sums_
png_piece_sums_ proc near
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    cx
        cld
        mov     si, ax
        mov     cx, bx
        mov     bx, dx
        xor     ax, ax
        xor     dx, dx
        xor     di, di
        xor     bp, bp
        ; Eight at a time: sixteen would pass LOOP's reach.
        push    cx
        shr     cx, 3
        jz      rest_186
eight_186:
        rept    8
        SUM_186
        endm
        loop    eight_186
rest_186:
        pop     cx
        and     cx, 7
        jz      summed_186
one_186:
        SUM_186
        loop    one_186
summed_186:
        pop     bx
        mov     [bx], di
        mov     [bx + 2], bp
        mov     [bx + 4], dx
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret
png_piece_sums_ endp

        public  png_piece_sums_386_
png_piece_sums_386_ proc near
        push    ax
        push    bx
        push    cx
        push    edx
        push    si
        push    edi
        push    cx
        cld
        mov     si, ax
        mov     cx, bx
        mov     bx, dx
        xor     ax, ax
        xor     edx, edx
        xor     edi, edi
        push    cx
        shr     cx, 4
        jz      rest_386
sixteen_386:
        rept    16
        SUM_386
        endm
        loop    sixteen_386
rest_386:
        pop     cx
        and     cx, 15
        jz      summed_386
one_386:
        SUM_386
        loop    one_386
summed_386:
        pop     bx
        mov     [bx], edi
        mov     [bx + 4], dx
        pop     edi
        pop     si
        pop     edx
        pop     cx
        pop     bx
        pop     ax
        ret
png_piece_sums_386_ endp

PNG_TEXT ends
        end
