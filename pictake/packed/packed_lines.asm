; The packed source's loops over the pixels themselves, one of each for
; the 386 and one for the processors below it (pictake/packed/packed.cpp
; chooses; the simulation has its portable loops): which indices a line of
; 640 takes, a line of 640 indices as 1,920 bytes of blue, green, red, and
; the text over such a line. Watcom's register convention;
; each keeps every register it uses. Near pointers into our segment (DS =
; SS); every address register's high half is 0.

        .386

PACKED_GROUP group PACKED_TEXT

        include platform/dos/band_line.inc

PACKED_TEXT segment word public use16 'PACKED'
        assume  cs:PACKED_GROUP, ds:PACKED_GROUP

; mark_indices_386_: AX = the line, DX = 256 bytes, one an index: each
; index the line takes sets its byte to 1. Four pixels a double word: 12
; instructions.
        public  mark_indices_386_
mark_indices_386_:
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    esi
        push    edi
        movzx   esi, ax
        movzx   edi, dx
        mov     cx, OUT_BYTES / 4
        mov     dl, 1
mark_four:
        mov     eax, [esi]
        add     esi, 4
        movzx   ebx, al
        mov     [ebx+edi], dl
        movzx   ebx, ah
        mov     [ebx+edi], dl
        shr     eax, 16
        movzx   ebx, al
        mov     [ebx+edi], dl
        movzx   ebx, ah
        mov     [ebx+edi], dl
        dec     cx
        jnz     mark_four
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        ret

; expand_rgb_386_: AX = the 640 indices, DX = the 1,920 bytes out, BX = the
; palette (blue, green, red, 0 an entry). Each entry's four bytes are
; stored, three bytes apart: the next pixel's store covers the fourth, and
; the last line's falls on the first index, read by then (the indices lie
; right behind the line, packed.cpp). Four pixels a double word of
; indices: 17 instructions.
        public  expand_rgb_386_
expand_rgb_386_:
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    esi
        push    edi
        push    ebp
        movzx   esi, ax
        movzx   edi, dx
        movzx   ebp, bx
        mov     cx, OUT_BYTES / 4
expand_four:
        mov     eax, [esi]
        add     esi, 4
        movzx   ebx, al
        mov     edx, ds:[ebp+ebx*4]
        mov     [edi], edx
        movzx   ebx, ah
        mov     edx, ds:[ebp+ebx*4]
        mov     [edi+3], edx
        shr     eax, 16
        movzx   ebx, al
        mov     edx, ds:[ebp+ebx*4]
        mov     [edi+6], edx
        movzx   ebx, ah
        mov     edx, ds:[ebp+ebx*4]
        mov     [edi+9], edx
        add     edi, 12
        dec     cx
        jnz     expand_four
        pop     ebp
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        ret

; text_over_rgb_386_: AX = a TextOverLine (pictake/packed/text_over_line.h)
; whose line is 1,920 bytes of blue, green, red: where a column's bits byte
; has bit 7 - j set, pixel j of the column takes the text colour that the
; low three bits of the column's colour give (bit 0 red, 1 green, 2 blue),
; at full intensity. DS starts at the tables, as in text_over_line.asm; a
; column without text bits costs 8 instructions, one with them 8 more and 2
; a pixel, 4 a lit one.
P_OUT           equ 0
PK_CELLS         equ 2
P_TABLES        equ 4
P_CELL_LINE     equ 6

; Blue, green, red, 0 of each text colour.
text_rgb        dd 000000000h, 000FF0000h, 00000FF00h, 000FFFF00h
                dd 0000000FFh, 000FF00FFh, 00000FFFFh, 000FFFFFFh

RGB_PIXEL macro j
        local   unlit
        add     bl, bl
        jnc     unlit
        mov     ss:[edi+3*j], ax
        mov     ss:[edi+3*j+2], cl
unlit:
endm

        public  text_over_rgb_386_
text_over_rgb_386_:
        push    ds
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    esi
        push    edi
        push    ebp
        mov     bx, ax
        mov     ax, ss:[bx+P_TABLES]
        shr     ax, 4
        mov     dx, ss
        add     ax, dx
        mov     ds, ax
        movzx   esi, word ptr ss:[bx+PK_CELLS]
        movzx   edi, word ptr ss:[bx+P_OUT]
        movzx   edx, word ptr ss:[bx+P_CELL_LINE]
        mov     bp, -4 * COLUMNS
rgb_column:
        movzx   ebx, word ptr ss:[esi]
        movzx   ebx, byte ptr ss:[ebx+edx]
        test    bl, bl
        jz      rgb_next
        mov     eax, ds:[bp+T_COLOURS+4*COLUMNS]
        and     eax, 7
        mov     eax, cs:[text_rgb+eax*4]
        mov     ecx, eax
        shr     ecx, 16
        RGB_PIXEL 0
        RGB_PIXEL 1
        RGB_PIXEL 2
        RGB_PIXEL 3
        RGB_PIXEL 4
        RGB_PIXEL 5
        RGB_PIXEL 6
        RGB_PIXEL 7
rgb_next:
        add     esi, 2
        add     edi, 24
        add     bp, 4
        jnz     rgb_column
        pop     ebp
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        pop     ds
        ret

; The same three for the 80186, V30 and 80286, in 16-bit registers.
        .186

; mark_indices_186_: as mark_indices_386_, two pixels a word: 6
; instructions.
        public  mark_indices_186_
mark_indices_186_:
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        cld
        mov     si, ax
        mov     di, dx
        mov     cx, OUT_BYTES / 2
        xor     bx, bx
        mov     dl, 1
mark_two:
        lodsw
        mov     bl, al
        mov     [bx+di], dl
        mov     bl, ah
        mov     [bx+di], dl
        dec     cx
        jnz     mark_two
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; expand_rgb_186_: as expand_rgb_386_, but each pixel's three bytes stored
; on their own (a word and a byte): 18 instructions for two pixels.
RGB_ENTRY macro half
        xor     bh, bh
        mov     bl, half
        shl     bx, 2
        add     bx, bp
        mov     ax, [bx]
        stosw
        mov     al, [bx+2]
        stosb
endm

        public  expand_rgb_186_
expand_rgb_186_:
        push    es
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        cld
        mov     si, ax
        mov     di, dx
        mov     bp, bx
        push    ds
        pop     es
        mov     cx, OUT_BYTES / 2
expand_two:
        lodsw
        mov     dx, ax
        RGB_ENTRY dl
        RGB_ENTRY dh
        dec     cx
        jnz     expand_two
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        pop     es
        ret

; text_over_rgb_186_: as text_over_rgb_386_; the bits in CH, the colour's
; blue and green in AX, its red in CL.
RGB_PIXEL_186 macro j
        local   unlit
        add     ch, ch
        jnc     unlit
        mov     ss:[di+3*j], ax
        mov     ss:[di+3*j+2], cl
unlit:
endm

        public  text_over_rgb_186_
text_over_rgb_186_:
        push    ds
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        mov     bx, ax
        mov     ax, ss:[bx+P_TABLES]
        shr     ax, 4
        mov     dx, ss
        add     ax, dx
        mov     ds, ax
        mov     si, ss:[bx+PK_CELLS]
        mov     di, ss:[bx+P_OUT]
        mov     dx, ss:[bx+P_CELL_LINE]
        mov     bp, -4 * COLUMNS
rgb_column_186:
        mov     bx, ss:[si]
        add     bx, dx
        mov     ch, ss:[bx]
        test    ch, ch
        jz      rgb_next_186
        mov     bx, ds:[bp+T_COLOURS+4*COLUMNS]
        and     bx, 7
        shl     bx, 2
        mov     ax, word ptr cs:[text_rgb+bx]
        mov     cl, byte ptr cs:[text_rgb+bx+2]
        RGB_PIXEL_186 0
        RGB_PIXEL_186 1
        RGB_PIXEL_186 2
        RGB_PIXEL_186 3
        RGB_PIXEL_186 4
        RGB_PIXEL_186 5
        RGB_PIXEL_186 6
        RGB_PIXEL_186 7
rgb_next_186:
        add     si, 2
        add     di, 24
        add     bp, 4
        jnz     rgb_column_186
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        pop     ds
        ret

PACKED_TEXT ends

        end
