; The capture's line loop on an 80186, V30 or 80286 (platform/band_line.h):
; band lines of 640 colour table indices, eight pixels (one byte of each
; plane) a column, in 16-bit registers; on a 386 band_line.asm's loop runs
; instead.
;
; band_line_186_ (Watcom's register convention: AX = the BandLine, which it
; changes as it goes: its count, y, out and cell line) keeps every register
; it uses, the segment registers with it. The tables are worked out by the
; portable code (pictake/line_tables.cpp).
;
; With three segment registers free there is one too few for the planes:
; each line the green plane's line and the fourth's (with eight colours the
; blue one's) are first copied into the tables' plane lines (T_GREEN_LINE,
; T_FOURTH_LINE), a REP MOVSW each; ES then reaches blue and red where they
; are. DS starts at the tables (on a paragraph), so that their offsets, the
; copies' with them, are constants and BX the one address register a table
; entry takes; the output line and the cells are reached through SS, our
; segment.
;
; A line with graphics is one pass over its 80 columns, the planes ORed in
; AX, CX, DX and BP (7 instructions a plane: the plane byte times 8, then
; its table entry's four words), 7 for the stores and the loop's. With text
; the column's bits byte comes first (6): none, and the column is graphics
; alone (42 in all); all eight, and it is the colour alone, the planes never
; read (21); else the graphics, then the text over them in their registers,
; each word ((pixels ^ colour) & keep) ^ colour (59). Those registers, BX
; and SI (the column) leave DI alone for the colour, and none for the
; output line, the cells or the cell line: before the pass the line's values
; are written into the displacements that take them. Eight colours run the
; same planes, a short jump written over blue's second read.
; Text alone goes over a line of zeros afterwards, one column at a time: 6
; instructions find the bits byte times 8 and leave a column without text
; bits as it is; the others take 17 more, each word ((pixels ^ colour) &
; keep) ^ colour in place; 4 of the loop's.

        .186

DGROUP  group _TEXT

; The tables' and BandLine's offsets, the planes' segments, the line's
; sizes, each held to the C++ side.
        include platform/dos/band_line.inc

; The displacement the one-pass loop's patched instructions are assembled
; with: two bytes, whatever the line's value.
PATCHED         equ     7FFFh
; The first two bytes of the blue plane's second read (ES: MOV BL, [SI+disp8]),
; put back over the short jump eight colours write there.
BLUE_READ       equ     8A26h

_TEXT   segment word public use16 'CODE'
        assume  cs:DGROUP, ss:DGROUP

; AX, CX, DX and BP: op (mov or or) the four words of the entry of plane
; byte source in the table at table.
PLANE   macro op, source, table
        mov     bl, source
        xor     bh, bh
        shl     bx, 3
        op      ax, [bx+table]
        op      cx, [bx+table+2]
        op      dx, [bx+table+4]
        op      bp, [bx+table+6]
endm

; The one-pass loop's four planes, its fourth slot first: there the fourth
; plane's line, or with eight colours the blue one's, through the fourth
; table (which then holds blue's bit and the fourth one); blue last through
; its own table, where eight colours find a short jump over it (blue and
; blue_end: the read, for the line's setup).
MERGED_PLANES macro blue, blue_end
        PLANE   mov, [si+COLUMNS+T_FOURTH_LINE], T_FOURTH
        PLANE   or, es:[si+COLUMNS+RED_OFFSET], T_RED
        PLANE   or, [si+COLUMNS+T_GREEN_LINE], T_GREEN
blue:
        PLANE   or, es:[si+COLUMNS], T_BLUE
blue_end:
endm

; One word of a column with some text bits, in its register:
; ((pixels ^ colour) & keep) ^ colour; DI = 4 k - 320 (the colour), BX the
; bits byte times 8.
MERGE_WORD macro r, n
        xor     r, [di+T_COLOURS+4*COLUMNS]
        and     r, [bx+T_KEEP+n]
        xor     r, [di+T_COLOURS+4*COLUMNS]
endm

; One word of a column with text bits: ((pixels ^ colour) & keep) ^ colour,
; AX the colour word, BX the bits byte times 8: in place, the keep word
; through CX.
TEXT_WORD macro n
        xor     ss:[di+n], ax
        mov     cx, [bx+T_KEEP+n]
        and     ss:[di+n], cx
        xor     ss:[di+n], ax
endm

        public  band_line_186_
band_line_186_:
        push    ds
        push    es
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        mov     bx, ax
        mov     ax, ss:[bx+L_TABLES]
        shr     ax, 4
        mov     dx, ss
        add     ax, dx
        mov     ds, ax
line_start:
        ; BX = the BandLine, DS the tables.
        push    bx
        push    ds
        mov     di, ss:[bx+L_OUT]
        mov     cx, ss:[bx+L_PLANES]
        test    cx, cx
        jnz     graphics
        ; Neither layer yet: index 0.
        push    ss
        pop     es
        xor     ax, ax
        mov     cx, OUT_BYTES / 2
        rep     stosw
        jmp     text
graphics:
        ; 80 bytes a screen line: 5 paragraphs.
        mov     bp, ss:[bx+L_Y]
        imul    bp, bp, LINE_PARAGRAPHS
        push    ds
        pop     es
        mov     dx, GREEN_SEGMENT
        add     dx, bp
        mov     ds, dx
        xor     si, si
        mov     di, T_GREEN_LINE
        mov     cx, COLUMNS / 2
        rep     movsw
        ; The fourth slot follows the green line: the fourth plane's line,
        ; or with eight colours the blue one's.
        mov     dx, FOURTH_SEGMENT
        cmp     word ptr ss:[bx+L_PLANES], 4
        je      copy_fourth
        mov     dx, BLUE_SEGMENT
copy_fourth:
        add     dx, bp
        mov     ds, dx
        xor     si, si
        mov     cx, COLUMNS / 2
        rep     movsw
        mov     dx, BLUE_SEGMENT
        add     dx, bp
        mov     es, dx
        pop     ds
        push    ds
        mov     di, ss:[bx+L_OUT]
        ; SI counts from -80 up to 0, so that its INC ends the loop; the
        ; displacements add the 80 back.
        mov     si, -COLUMNS
merged:
        mov     ax, di
        add     ax, OUT_BYTES
        mov     word ptr cs:[m_out0-2], ax
        inc     ax
        inc     ax
        mov     word ptr cs:[m_out2-2], ax
        inc     ax
        inc     ax
        mov     word ptr cs:[m_out4-2], ax
        inc     ax
        inc     ax
        mov     word ptr cs:[m_out6-2], ax
        ; Eight colours jump over the blue plane's second read.
        mov     ax, BLUE_READ
        cmp     word ptr ss:[bx+L_PLANES], 4
        je      blue_patched
        mov     ax, 0EBh + (m_blue_end - m_blue - 2) * 256
blue_patched:
        mov     word ptr cs:[m_blue], ax
        mov     word ptr cs:[z_blue], ax
        ; Without text the loop goes straight on to the next column's
        ; planes.
        mov     al, z_column - m_loop
        mov     dx, ss:[bx+L_CELLS]
        test    dx, dx
        jz      loop_patched
        add     dx, 2 * COLUMNS
        mov     word ptr cs:[m_cells-2], dx
        mov     dx, ss:[bx+L_CELL_LINE]
        mov     word ptr cs:[m_line-2], dx
        mov     al, merged_column - m_loop
loop_patched:
        mov     byte ptr cs:[m_loop-1], al
        cbw
        add     ax, offset m_loop
        jmp     ax
        ; A column without text bits, or any column of a line without text:
        ; straight on to its stores.
z_column:
        MERGED_PLANES z_blue, z_blue_end
        ; AX, CX, DX and BP: the words of column k (SI = k - 80).
merged_next:
        imul    bx, si, 8
        mov     ss:[bx+PATCHED], ax
m_out0:
        mov     ss:[bx+PATCHED], cx
m_out2:
        mov     ss:[bx+PATCHED], dx
m_out4:
        mov     ss:[bx+PATCHED], bp
m_out6:
        inc     si
        jnz     merged_column
m_loop:
        pop     ds
        pop     bx
        jmp     line_done
        ; The text bits first: a column without any is graphics alone, one
        ; with all eight the colour alone, the graphics never read.
merged_column:
        mov     bx, si
        mov     bx, ss:[bx+si+PATCHED]
m_cells:
        mov     bl, ss:[bx+PATCHED]
m_line:
        xor     bh, bh
        shl     bx, 3
        jnz     merged_text
        jmp     z_column
merged_text:
        cmp     bx, 8 * 0FFh
        jne     merged_mixed
        imul    bx, si, 4
        mov     ax, [bx+T_COLOURS+4*COLUMNS]
        mov     cx, ax
        mov     dx, ax
        mov     bp, ax
        jmp     merged_next
merged_mixed:
        imul    di, si, 4
        push    bx
        MERGED_PLANES m_blue, m_blue_end
        pop     bx
        MERGE_WORD ax, 0
        MERGE_WORD cx, 2
        MERGE_WORD dx, 4
        MERGE_WORD bp, 6
        jmp     merged_next
text:
        pop     ds
        pop     bx
        mov     si, ss:[bx+L_CELLS]
        test    si, si
        jz      line_done
        push    bx
        mov     dx, ss:[bx+L_CELL_LINE]
        mov     di, ss:[bx+L_OUT]
        ; BP counts four a column from -320 up to 0.
        mov     bp, -4 * COLUMNS
text_column:
        ; SI = the column's cell pointer.
        mov     bx, ss:[si]
        add     bx, dx
        mov     bl, ss:[bx]
        xor     bh, bh
        shl     bx, 3
        jz      text_next
        mov     ax, ds:[bp+T_COLOURS+4*COLUMNS]
        TEXT_WORD 0
        TEXT_WORD 2
        TEXT_WORD 4
        TEXT_WORD 6
text_next:
        add     si, 2
        add     di, 8
        add     bp, 4
        jnz     text_column
        pop     bx
        ; The next line: the screen line above, the output 640 bytes on,
        ; the cell line before.
line_done:
        dec     word ptr ss:[bx+L_COUNT]
        jz      all_done
        dec     word ptr ss:[bx+L_Y]
        add     word ptr ss:[bx+L_OUT], OUT_BYTES
        dec     word ptr ss:[bx+L_CELL_LINE]
        jmp     line_start
all_done:
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     es
        pop     ds
        ret

_TEXT   ends

        end
