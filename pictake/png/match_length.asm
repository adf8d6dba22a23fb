; png_match_length (pictake/png/match_length.h) for PICTAKE: the pixels
; compared by REPE CMPSB, one step a pixel on either processor, where the
; portable loop takes some six instructions a pixel. Every candidate of the
; match search that passes its first test is measured here.
;
; png_match_length_ (Watcom's register convention: AX = from, DX = here,
; BX = n, CX = limit; the length in AX) keeps every other register, the
; segment registers with them.

        .186

PNG_GROUP group PNG_TEXT

PNG_TEXT segment word public use16 'PNG'
        assume  cs:PNG_GROUP, ds:PNG_GROUP, es:PNG_GROUP, ss:PNG_GROUP

        public  png_match_length_
png_match_length_ proc near
        push    cx
        push    si
        push    di
        push    es
        push    ds
        pop     es
        cld
        mov     si, ax
        add     si, bx
        mov     di, dx
        add     di, bx
        mov     ax, bx
        sub     cx, bx
        jbe     measured
        repe    cmpsb
        ; DI is past the last pixel compared: one back when it differed.
        je      all_agree
        dec     di
all_agree:
        mov     ax, di
        sub     ax, dx
measured:
        pop     es
        pop     di
        pop     si
        pop     cx
        ret
png_match_length_ endp

PNG_TEXT ends
        end
