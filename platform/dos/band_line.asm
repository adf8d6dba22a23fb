; The capture's line loop on an 80386 or later (platform/band_line.h): band
; lines of 640 colour table indices, eight pixels (one byte of each plane) a
; column, in 32-bit registers; and the text cells' lines.
;
; band_line_386_ (Watcom's register convention: AX = the BandLine) keeps
; every register it uses, the segment registers with it; the lines' count
; and the loop they take are written into its code at the start. The
; tables are worked out by the portable code (pictake/line_tables.cpp).
;
; The planes are read where they are, through segment registers that start
; at the line: ES at A800h + y * 5 (blue at ES:k, red 8000h further on),
; FS at B800h + y * 5 (green), GS at E000h + y * 5 (fourth). The output line
; is on a paragraph: DS starts at it, so that DS:k * 8 is column k's first
; pixel. The tables, the cells and their bytes are reached through SS, our
; segment: EBP = the tables, ECX = the cells + 160 (a near pointer a
; column), EDI = the cell line, SI = the column k.
;
; A column costs 12 instructions for the graphics (a table entry of eight
; pixels ORed in for each plane; 9 for eight colours, three planes from
; their own tables), 2 to fetch its text bits byte, 8 for the text over the
; graphics (the byte tested: 0 keeps them; else kept where the keep table
; says, the colour elsewhere) or 4 for the text alone (the colour index
; times the blue table's entry), and 2 stores; the loop's two instructions
; a turn of two columns, or of one in the eight-colour loops.

        .386

DGROUP  group _TEXT

; The tables' and BandLine's offsets, the planes' segments, the line's
; sizes, each held to the C++ side.
        include platform/dos/band_line.inc

_TEXT   segment word public use16 'CODE'
        assume  cs:DGROUP

; EAX and EDX = the four graphics planes of column k + n, their entries ORed
; (as the eight-colour ones must be, which share bits).
FOUR_PLANES macro n
        movzx   ebx, byte ptr es:[si+n]
        mov     eax, [ebp+ebx*8+T_BLUE]
        mov     edx, [ebp+ebx*8+T_BLUE+4]
        movzx   ebx, byte ptr es:[si+n+RED_OFFSET]
        or      eax, [ebp+ebx*8+T_RED]
        or      edx, [ebp+ebx*8+T_RED+4]
        movzx   ebx, byte ptr fs:[si+n]
        or      eax, [ebp+ebx*8+T_GREEN]
        or      edx, [ebp+ebx*8+T_GREEN+4]
        movzx   ebx, byte ptr gs:[si+n]
        or      eax, [ebp+ebx*8+T_FOURTH]
        or      edx, [ebp+ebx*8+T_FOURTH+4]
endm

; The same with three planes, from the eight-colour tables: there the red and
; green entries hold the fourth plane's bit with their own, and the fourth
; table, read with the blue byte, holds it with blue's (the eight-colour
; rule: the fourth bit wherever any of the three is).
THREE_PLANES macro n
        movzx   ebx, byte ptr es:[si+n]
        mov     eax, [ebp+ebx*8+T_FOURTH]
        mov     edx, [ebp+ebx*8+T_FOURTH+4]
        movzx   ebx, byte ptr es:[si+n+RED_OFFSET]
        or      eax, [ebp+ebx*8+T_RED]
        or      edx, [ebp+ebx*8+T_RED+4]
        movzx   ebx, byte ptr fs:[si+n]
        or      eax, [ebp+ebx*8+T_GREEN]
        or      edx, [ebp+ebx*8+T_GREEN+4]
endm

; EBX = the text bits byte of column k + n on cell line EDI: the column's
; cell pointer, then its byte.
TEXT_BITS macro n
        movzx   ebx, word ptr ss:[ecx+esi*2+2*n-2*COLUMNS]
        movzx   ebx, byte ptr ss:[ebx+edi]
endm

; The text colour over EAX and EDX where the bits byte of column k + n is
; set: ((pixels ^ colour) & keep) ^ colour; a byte 0 (most of a glyph's
; lines) keeps the graphics as they are.
TEXT_OVER macro n
        local   kept
        TEXT_BITS n
        test    bl, bl
        jz      kept
        xor     eax, [ebp+esi*4+T_COLOURS+4*n]
        and     eax, [ebp+ebx*8+T_KEEP]
        xor     eax, [ebp+esi*4+T_COLOURS+4*n]
        xor     edx, [ebp+esi*4+T_COLOURS+4*n]
        and     edx, [ebp+ebx*8+T_KEEP+4]
        xor     edx, [ebp+esi*4+T_COLOURS+4*n]
kept:
endm

; The text colour alone: the colour index times the blue table's 0 or 1 a
; pixel.
TEXT_ALONE macro n
        TEXT_BITS n
        movzx   eax, byte ptr [ebp+esi*4+T_COLOURS+4*n]
        mov     edx, eax
        imul    eax, [ebp+ebx*8+T_BLUE]
        imul    edx, [ebp+ebx*8+T_BLUE+4]
endm

STORE   macro n
        mov     [esi*8+8*n], eax
        mov     [esi*8+8*n+4], edx
endm

; A loop over the 80 columns, two a turn; cols is a macro of one column.
; ESI counts from -80 up to 0, so that its ADD ends the loop; the columns'
; displacements add the 80 back (in 16 bits for the planes, in 32 for the
; rest, where ESI is negative).
LINE_LOOP macro name, cols, last
        local   again
name:
        mov     esi, -COLUMNS
again:
        cols    COLUMNS
        cols    (COLUMNS+1)
        add     esi, 2
        jnz     again
ifb <last>
        jmp     line_done
endif
endm

; The same one column a turn: the eight-colour loops, whose pictures cost
; less than sixteen colours' even so, for the bytes of the text layout's
; loop below.
LINE_LOOP_1 macro name, cols
        local   again
name:
        mov     esi, -COLUMNS
again:
        cols    COLUMNS
        inc     esi
        jnz     again
        jmp     line_done
endm

COL_4   macro n
        FOUR_PLANES n
        STORE n
endm
COL_3   macro n
        THREE_PLANES n
        STORE n
endm
COL_4T  macro n
        FOUR_PLANES n
        TEXT_OVER n
        STORE n
endm
COL_3T  macro n
        THREE_PLANES n
        TEXT_OVER n
        STORE n
endm
COL_0T  macro n
        TEXT_ALONE n
        STORE n
endm

        public  band_line_386_
band_line_386_:
        push    ds
        push    es
        push    fs
        push    gs
        pushad
        mov     bx, ax
        movzx   ebp, word ptr [bx+L_TABLES]
        movzx   ecx, word ptr [bx+L_CELLS]
        movzx   edi, word ptr [bx+L_CELL_LINE]
        mov     ax, [bx+L_COUNT]
        mov     word ptr cs:[line_count], ax
        ; The loop of the call's layers, the same for each of its lines:
        ; written into the jump that starts every line (line_next). Planes
        ; 0, 3 and 4 ANDed with 6 are their entries' offsets in line_loops.
        mov     si, [bx+L_PLANES]
        and     si, 6
        jcxz    picked
        ; ESI counts from -80: the cells' address 160 bytes on, which each
        ; column's read takes back in an 8-bit displacement.
        add     cx, 2*COLUMNS
        add     si, 6
picked:
        mov     dx, cs:[si+line_loops]
        mov     word ptr cs:[line_first-2], dx
        ; 80 bytes a screen line: 5 paragraphs.
        mov     ax, [bx+L_Y]
        imul    ax, ax, LINE_PARAGRAPHS
        mov     dx, BLUE_SEGMENT
        add     dx, ax
        mov     es, dx
        mov     dx, GREEN_SEGMENT
        add     dx, ax
        mov     fs, dx
        mov     dx, FOURTH_SEGMENT
        add     dx, ax
        mov     gs, dx
        mov     ax, [bx+L_OUT]
        shr     ax, 4
        mov     dx, ds
        add     ax, dx
        mov     ds, ax
        jmp     line_next

        ; Neither layer: index 0 (CX is 0 without text, and stays so).
line_0:
        push    es
        push    ds
        pop     es
        xor     eax, eax
        xor     di, di
        mov     cx, OUT_DWORDS
        rep     stosd
        pop     es
        jmp     line_done

        LINE_LOOP line_4, COL_4
        LINE_LOOP_1 line_3, COL_3
        LINE_LOOP line_4t, COL_4T
        LINE_LOOP_1 line_3t, COL_3T
        ; The last one runs on into line_done.
        LINE_LOOP line_0t, COL_0T, last

        ; The next line: the screen line above (each plane's segment five
        ; paragraphs lower), the output 640 bytes on, the cell line before.
line_done:
        dec     word ptr cs:[line_count]
        jz      all_done
        mov     ax, es
        sub     ax, LINE_PARAGRAPHS
        mov     es, ax
        mov     ax, fs
        sub     ax, LINE_PARAGRAPHS
        mov     fs, ax
        mov     ax, gs
        sub     ax, LINE_PARAGRAPHS
        mov     gs, ax
        mov     ax, ds
        add     ax, OUT_PARAGRAPHS
        mov     ds, ax
        dec     edi
        ; A near jump (E9h and its displacement) to the call's loop.
line_next:
        db      0E9h
        dw      0
line_first:
all_done:
        popad
        pop     gs
        pop     fs
        pop     es
        pop     ds
        ret

; The lines the call has left (BandLine's count at its start).
line_count      dw      0
; The loops, as line_next's displacement: without text, then with it; each
; for no planes, three and four.
line_loops      dw      line_0 - line_first, line_3 - line_first, line_4 - line_first
                dw      line_0t - line_first, line_3t - line_first, line_4t - line_first

        ; 80186 instructions only from here: no 386 jump forms either.
        .186

; The lines of a laid-out text cell (platform/band_line.h), for every
; processor: copy_cell_lines_ (AX = the cell's bytes, DX = the pattern, BX =
; the lines, CL = the value exclusive-ored in) and split_cell_lines_ (the
; same from a pattern of two bytes a line, the right half kCellColumnBytes
; after the left) two lines a step.
; cell_column_bytes.
CELL_COLUMN_BYTES equ 20

        public  copy_cell_lines_
copy_cell_lines_:
        push    es
        push    si
        push    di
        push    ax
        push    cx
        push    dx
        mov     di, ax
        mov     si, dx
        push    ds
        pop     es
        mov     dl, cl
        mov     dh, cl
        mov     cx, bx
        shr     cx, 1
        jnc     copy_words
        movsb
        xor     [di-1], dl
copy_words:
        jcxz    copy_done
        ; Copied, then exclusive-ored where it landed: a string instruction
        ; without REP costs the emulator two, so MOVSW and XOR are cheaper
        ; than LODSW, XOR and STOSW.
copy_word:
        movsw
        xor     [di-2], dx
        loop    copy_word
copy_done:
        pop     dx
        pop     cx
        pop     ax
        pop     di
        pop     si
        pop     es
        ret

        public  split_cell_lines_
split_cell_lines_:
        push    si
        push    di
        push    ax
        push    cx
        push    dx
        mov     di, ax
        mov     si, dx
        mov     dl, cl
        mov     dh, cl
        mov     cx, bx
        shr     cx, 1
        jnc     split_pairs
        lodsw
        xor     ax, dx
        mov     [di], al
        mov     [di+CELL_COLUMN_BYTES], ah
        inc     di
split_pairs:
        jcxz    split_done
split_pair:
        lodsw
        xor     ax, dx
        mov     [di], al
        mov     [di+CELL_COLUMN_BYTES], ah
        lodsw
        xor     ax, dx
        mov     [di+1], al
        mov     [di+CELL_COLUMN_BYTES+1], ah
        add     di, 2
        loop    split_pair
split_done:
        pop     dx
        pop     cx
        pop     ax
        pop     di
        pop     si
        ret

; A text row's plain cells (platform/band_line.h), for every processor:
; lay_out_plain_cells_ (AX = the PlainCellRow, DX = m; answers AX = the
; column it stops at). SI walks the character bytes, ES:DI the colours, and
; BP + SI - 2 is the cell's pointer (BP = cells - codes; SS is our
; segment), CX counts the columns left, BX is the PlainCellRow. DX = the
; cell's attribute and second byte: while they are the last single-byte
; plain cell's, the cell takes the same colour, kept with them (the colour
; index in every byte: one word stored twice); 12 instructions a cell.
; The others are sorted out at plain_new, their colour in P_CELL_COLOUR.
        public  lay_out_plain_cells_
lay_out_plain_cells_:
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    es
        push    ds
        pop     es
        mov     bx, ax
        mov     si, dx
        shl     si, 1
        mov     di, si
        shl     di, 1
        add     di, [bx+P_COLOURS]
        add     si, [bx+P_CODES]
        mov     bp, [bx+P_CELLS]
        sub     bp, [bx+P_CODES]
        mov     cx, COLUMNS
        sub     cx, dx
        jz      plain_end
        ; Without plain bits no cell is the loop's. Else the last plain
        ; single-byte cell starts as one of attribute 01h (shown, colour
        ; 000) and its colour, not whatever the caller's storage held.
        cmp     byte ptr [bx+P_PLAIN_BITS], 0
        je      plain_end
        mov     word ptr [bx+P_LAST], 1
        mov     ax, [bx+P_COLOUR_TABLE]
        xchg    ax, si
        push    word ptr [si]
        pop     word ptr [bx+P_COLOUR]
        xchg    ax, si
        ; The first cell has no last one to be compared with.
        lodsw
        mov     dl, [si+ROW_BYTES-2]
        mov     dh, ah
        jmp     plain_first
plain_next:
        lodsw
        mov     dl, [si+ROW_BYTES-2]
        mov     dh, ah
        cmp     dx, [bx+P_LAST]
        jne     plain_new
plain_same:
        imul    ax, ax, GLYPH_BYTES
        add     ax, [bx+P_GLYPHS]
        mov     [bp+si-2], ax
        mov     ax, [bx+P_COLOUR]
        stosw
        stosw
        loop    plain_next
        jmp     plain_end
        ; A cell laid out in its own bytes.
plain_own_colour:
        mov     byte ptr [bx+P_LAID], 1
        mov     ax, [bx+P_CELL_COLOUR]
        stosw
        stosw
        loop    plain_next
        jmp     plain_end
plain_new:
        ; The same attribute as the last cell sorted out here: the same
        ; colour (a row of kanji has a new second byte at every cell).
        cmp     dl, byte ptr [bx+P_LAST_OWN]
        je      plain_sort
plain_first:
        mov     [bx+P_LAST_OWN], dx
        push    si
        mov     si, dx
        and     si, 0E0h
        shr     si, 3
        add     si, [bx+P_COLOUR_TABLE]
        mov     si, [si]
        mov     [bx+P_CELL_COLOUR], si
        pop     si
plain_sort:
        ; The attribute's plain bits: 1 (shown) or 5 (shown, reversed).
        mov     ah, dl
        and     ah, [bx+P_PLAIN_BITS]
        mov     word ptr [bx+P_VALUE], 0
        cmp     ah, 1
        je      plain_shown
        cmp     ah, 5
        jne     plain_stop
        dec     word ptr [bx+P_VALUE]
        test    dh, dh
        jnz     plain_full_width
        ; A reversed single-byte cell: its glyph's lines copied, each byte
        ; exclusive-ored with FFh.
        xor     ah, ah
        imul    ax, ax, GLYPH_BYTES
        add     ax, [bx+P_GLYPHS]
        push    cx
        push    si
        push    di
        call    plain_at
        mov     si, ax
        ; Two words a turn: the height (16 + 2 top, top 0 or 2) is 4 of them
        ; or 5. Each is copied, then inverted where it landed: the emulator
        ; counts a string instruction without REP twice, so a MOVSW and a
        ; NOT are cheaper than LODSW, NOT and STOSW.
        mov     cx, [bx+P_HEIGHT]
        shr     cx, 2
plain_reversed:
        movsw
        not     word ptr [di-2]
        movsw
        not     word ptr [di-2]
        loop    plain_reversed
        pop     di
        pop     si
        pop     cx
        jmp     plain_own_colour
plain_shown:
        test    dh, dh
        jnz     plain_full_width
        mov     [bx+P_LAST], dx
        push    word ptr [bx+P_CELL_COLOUR]
        pop     word ptr [bx+P_COLOUR]
        xor     ah, ah
        jmp     plain_same
plain_full_width:
        ; A full-width character (its JIS code's first byte not 29h to 2Bh,
        ; not in the last column), its 16 lines in both columns from one BIOS
        ; read that reports at least 32 bytes; the cell's other lines blank
        ; (top above, as many below), all exclusive-ored with P_VALUE.
        cmp     cx, 1
        je      plain_stop
        mov     ah, al
        and     ah, 7Fh
        add     ah, 20h
        cmp     ah, 29h
        jb      plain_jis
        cmp     ah, 2Bh
        jbe     plain_stop
plain_jis:
        mov     al, dh
        ; INT 18h AH = 14h, DX = the code, BX:CX = the buffer: it changes
        ; AX, BX, CX, DX and ES (CX and DI stay pushed for the cell's end).
        push    cx
        push    di
        push    es
        push    bx
        mov     dx, ax
        mov     cx, [bx+P_FONT]
        mov     bx, ds
        mov     ah, 14h
        int     18h
        pop     bx
        pop     es
        call    plain_at
        lea     ax, [di+CELL_COLUMN_BYTES]
        mov     [bp+si], ax
        push    si
        mov     si, [bx+P_FONT]
        lodsw
        mul     ah
        cmp     ax, 4
        jb      plain_stop_font
        mov     dx, [bx+P_VALUE]
        cmp     word ptr [bx+P_TOP], 0
        je      plain_split
        mov     [di], dx
        mov     [di+CELL_COLUMN_BYTES], dx
        mov     [di+18], dx
        mov     [di+CELL_COLUMN_BYTES+18], dx
        add     di, 2
plain_split:
        ; Four lines a turn: two words of the pattern (a line each, left
        ; then right) give a word of two lines for each column; exclusive-
        ; ored with the value only when reversed (most cells are not: theirs
        ; is the loop that runs on).
        push    bx
        mov     cx, 4
        test    dx, dx
        jz      plain_four_lines
plain_four_reversed:
        mov     ax, [si]
        mov     bx, [si+2]
        xchg    ah, bl
        xor     ax, dx
        xor     bx, dx
        mov     [di], ax
        mov     [di+CELL_COLUMN_BYTES], bx
        mov     ax, [si+4]
        mov     bx, [si+6]
        xchg    ah, bl
        xor     ax, dx
        xor     bx, dx
        mov     [di+2], ax
        mov     [di+CELL_COLUMN_BYTES+2], bx
        add     si, 8
        add     di, 4
        loop    plain_four_reversed
        jmp     plain_split_done
plain_four_lines:
        mov     ax, [si]
        mov     bx, [si+2]
        xchg    ah, bl
        mov     [di], ax
        mov     [di+CELL_COLUMN_BYTES], bx
        mov     ax, [si+4]
        mov     bx, [si+6]
        xchg    ah, bl
        mov     [di+2], ax
        mov     [di+CELL_COLUMN_BYTES+2], bx
        add     si, 8
        add     di, 4
        loop    plain_four_lines
plain_split_done:
        pop     bx
        pop     si
        pop     di
        pop     cx
        ; The left column's colour, the right half's cell passed over.
        mov     ax, [bx+P_CELL_COLOUR]
        stosw
        stosw
        lodsw
        dec     cx
        jmp     plain_own_colour
plain_stop_font:
        pop     si
        pop     di
        pop     cx
plain_stop:
        sub     si, 2
plain_end:
        mov     ax, si
        sub     ax, [bx+P_CODES]
        shr     ax, 1
        pop     es
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        ret

; DI = the laid-out bytes of the cell before SI (P_LAID_OUT + m *
; CELL_COLUMN_BYTES), which its cell pointer is set to.
plain_at:
        mov     di, si
        sub     di, [bx+P_CODES]
        sub     di, 2
        imul    di, di, CELL_COLUMN_BYTES / 2
        add     di, [bx+P_LAID_OUT]
        mov     [bp+si-2], di
        ret

; cells_all_spaces_ (AX = the cells' bytes, DX = the count; answers AL).
        public  cells_all_spaces_
cells_all_spaces_:
        push    cx
        push    di
        push    es
        push    ds
        pop     es
        mov     di, ax
        mov     cx, dx
        ; ZF stays set when there are no cells.
        xor     ax, ax
        mov     al, 20h
        repe    scasw
        mov     al, 0
        jne     spaces_done
        inc     ax
spaces_done:
        pop     es
        pop     di
        pop     cx
        ret

_TEXT   ends

        end
