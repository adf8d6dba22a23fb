; png_adler_piece (pictake/png/checksum.h) for PICTAKE: the sixteen bytes'
; two sums without a loop, four instructions a byte (LODSB, XLAT through
; the palette map, two adds) where the compiled loop takes eight. Adler-32
; runs over every byte of the picture.
;
; png_adler_piece_ (Watcom's register convention: AX = bytes, DX = map; the
; sum of the running sums in DX, the sum in AX) keeps every other register,
; the segment registers with them.

        .186

PNG_GROUP group PNG_TEXT

PNG_TEXT segment word public use16 'PNG'
        assume  cs:PNG_GROUP, ds:PNG_GROUP, es:PNG_GROUP, ss:PNG_GROUP

        public  png_adler_piece_
png_adler_piece_ proc near
        push    bx
        push    cx
        push    si
        cld
        mov     si, ax
        mov     bx, dx
        ; AH stays 0: LODSB and XLAT write AL alone.
        xor     ax, ax
        xor     cx, cx
        xor     dx, dx
        rept    16
        lodsb
        xlat
        add     cx, ax
        add     dx, cx
        endm
        mov     ax, cx
        pop     si
        pop     cx
        pop     bx
        ret
png_adler_piece_ endp

PNG_TEXT ends
        end
