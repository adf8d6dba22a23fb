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
; each line the green plane's line and (sixteen colours) the fourth's are
; first copied into the tables' plane lines (T_GREEN_LINE, T_FOURTH_LINE), a
; REP MOVSW each; ES then reaches blue and red where they are. DS starts at
; the tables (on a paragraph), so that their offsets, the copies' with
; them, are constants and BX the one address register a table entry takes;
; the output line and the cells are reached through SS, our segment.
;
; A column of the graphics costs 7 instructions a plane (the plane byte
; times 8, then its table entry's four words moved or ORed in; eight
; colours read three planes, through their own tables), 4 stores and 3 of
; the loop's: 35, or 28. The text goes over the line afterwards, one column
; at a time: 6 instructions find the bits byte times 8 and leave a column
; without text bits as it is; the others take 17 more, each word
; ((pixels ^ colour) & keep) ^ colour in place; 4 of the loop's.

        .186

DGROUP  group _TEXT

; The tables' and BandLine's offsets, the planes' segments, the line's
; sizes, each held to the C++ side.
        include platform/dos/band_line.inc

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

; The four planes of column k, the fourth one's line copied after the
; green one's.
FOUR_PLANES macro
        PLANE   mov, es:[si+COLUMNS], T_BLUE
        PLANE   or, es:[si+COLUMNS+RED_OFFSET], T_RED
        PLANE   or, [si+COLUMNS+T_GREEN_LINE], T_GREEN
        PLANE   or, [si+COLUMNS+T_FOURTH_LINE], T_FOURTH
endm

; Three planes through the eight-colour tables: the blue byte's entry in
; the fourth table holds blue's bit and the fourth one; blue's own table
; would add nothing.
THREE_PLANES macro
        PLANE   mov, es:[si+COLUMNS], T_FOURTH
        PLANE   or, es:[si+COLUMNS+RED_OFFSET], T_RED
        PLANE   or, [si+COLUMNS+T_GREEN_LINE], T_GREEN
endm

; A loop over the 80 columns of the line, planes the macro of a column's
; graphics; then on to the text.
GRAPHICS_LOOP macro name, planes
        local   column
name:
column:
        planes
        mov     ss:[di], ax
        mov     ss:[di+2], cx
        mov     ss:[di+4], dx
        mov     ss:[di+6], bp
        add     di, 8
        inc     si
        jnz     column
        jmp     text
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
        cmp     word ptr ss:[bx+L_PLANES], 4
        jne     planes_copied
        ; The fourth line follows the green one.
        mov     dx, FOURTH_SEGMENT
        add     dx, bp
        mov     ds, dx
        xor     si, si
        mov     cx, COLUMNS / 2
        rep     movsw
planes_copied:
        mov     dx, BLUE_SEGMENT
        add     dx, bp
        mov     es, dx
        pop     ds
        push    ds
        mov     di, ss:[bx+L_OUT]
        ; SI counts from -80 up to 0, so that its INC ends the loop; the
        ; displacements add the 80 back.
        mov     si, -COLUMNS
        cmp     word ptr ss:[bx+L_PLANES], 4
        je      graphics_4
        GRAPHICS_LOOP graphics_3, THREE_PLANES
        GRAPHICS_LOOP graphics_4, FOUR_PLANES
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
