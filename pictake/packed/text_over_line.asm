; The packed source's text pass (pictake/packed/text_over_line.h): the text
; bits of one cell line over a finished line of 640 colour table indices,
; each word or double word ((pixels ^ colour) & keep) ^ colour in place, as
; the planes' line loops merge their text; one loop for the 386 (32-bit
; registers), one for the 80186, V30 and 80286.
;
; text_over_line_386_ and text_over_line_186_ (Watcom's register
; convention: AX = the TextOverLine) keep every register they use, the
; segment registers with them. DS starts at the line tables (on a
; paragraph), so that the keep table's and the colours' offsets are
; constants; the output line and the cells are reached through SS, our
; segment. A column without text bits costs 6 instructions on the 386 (its
; bits byte found and tested, the loop's 2), one with them 11 more; below
; the 386 10, and 17 more.

        .386

PACKED_GROUP group PACKED_TEXT

        include platform/dos/band_line.inc

; Offsets in TextOverLine (text_over_line.h's checks hold them).
P_OUT           equ 0
PK_CELLS         equ 2
P_TABLES        equ 4
P_CELL_LINE     equ 6

PACKED_TEXT segment word public use16 'PACKED'
        assume  cs:PACKED_GROUP, ss:PACKED_GROUP

; SI = the cells, DI = the line, DX = the cell line, BP the column's colour
; offset from -320 up to 0; DS the tables. A column's bits byte times 8 into
; BX, on to name_next when it is 0.
BITS    macro   next
        mov     bx, ss:[si]
        add     bx, dx
        mov     bl, ss:[bx]
        xor     bh, bh
        shl     bx, 3
        jz      next
endm

ENTER_PASS macro
        push    ds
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
endm

; On the 386 one index counts the columns from -80 up to 0 and scales to
; the cells (2 bytes a column), the line (8) and the colours (4), and the
; bits byte scales to its keep entry: every address register's high half is
; 0.
        public  text_over_line_386_
text_over_line_386_:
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
        add     esi, 2 * COLUMNS
        add     edi, 8 * COLUMNS
        mov     ebp, -COLUMNS
column_386:
        movzx   ebx, word ptr ss:[esi+ebp*2]
        movzx   ebx, byte ptr ss:[ebx+edx]
        test    ebx, ebx
        jz      next_386
        mov     eax, ds:[ebp*4+T_COLOURS+4*COLUMNS]
        mov     ecx, ss:[edi+ebp*8]
        xor     ecx, eax
        and     ecx, ds:[ebx*8+T_KEEP]
        xor     ecx, eax
        mov     ss:[edi+ebp*8], ecx
        mov     ecx, ss:[edi+ebp*8+4]
        xor     ecx, eax
        and     ecx, ds:[ebx*8+T_KEEP+4]
        xor     ecx, eax
        mov     ss:[edi+ebp*8+4], ecx
next_386:
        inc     ebp
        jnz     column_386
        pop     ebp
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        pop     ds
        ret

; One word of a column: AX the colour word, BX the bits byte times 8, the
; keep word through CX.
TEXT_WORD macro n
        xor     ss:[di+n], ax
        mov     cx, [bx+T_KEEP+n]
        and     ss:[di+n], cx
        xor     ss:[di+n], ax
endm

        .186

        public  text_over_line_186_
text_over_line_186_:
        push    ax
        ENTER_PASS
column_186:
        BITS    next_186
        mov     ax, ds:[bp+T_COLOURS+4*COLUMNS]
        TEXT_WORD 0
        TEXT_WORD 2
        TEXT_WORD 4
        TEXT_WORD 6
next_186:
        add     si, 2
        add     di, 8
        add     bp, 4
        jnz     column_186
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ds
        pop     ax
        ret

PACKED_TEXT ends

        end
