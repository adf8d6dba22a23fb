; The packed source's loops over the pixels themselves, one of each for
; the 386 and one for the processors below it (pictake/packed/packed.cpp
; chooses; the simulation has its portable loops): which indices the
; picture's pixels take, a line of 640 indices as 1,920 bytes of blue,
; green, red with the text over it. Watcom's register convention;
; each keeps every register it uses. Near pointers into our segment (DS =
; SS); every address register's high half is 0.

        .386

PACKED_GROUP group PACKED_TEXT

        include platform/dos/band_line.inc

PACKED_TEXT segment word public use16 'PACKED'
        assume  cs:PACKED_GROUP, ds:PACKED_GROUP

; Offsets in TextOverLine (pictake/packed/text_over_line.h).
P_OUT           equ 0
PK_CELLS        equ 2
P_TABLES        equ 4
P_CELL_LINE     equ 6

; Blue, green, red, 0 of each text colour.
text_rgb        dd 000000000h, 000FF0000h, 00000FF00h, 000FFFF00h
                dd 0000000FFh, 000FF00FFh, 00000FFFFh, 000FFFFFFh

; mark_pairs_386_: AX = the pixels' offset, DX = a table of 65,536 bits,
; BX = how many pixels (a multiple of 16), CX = the pixels' segment (read
; in place): each pair of pixels at an even offset, read as a word, sets
; bit (second << 8) | first, one BTS a pair (its bit offset reaches the
; whole table from its start): 1 instruction a pixel and 2 a pass of 16.
MARK_PAIR macro j
        movzx   ebx, word ptr es:[si+j]
        bts     [di], ebx
endm

        public  mark_pairs_386_
mark_pairs_386_:
        push    es
        push    ebx
        push    cx
        push    si
        push    di
        mov     es, cx
        mov     si, ax
        mov     di, dx
        mov     cx, bx
        shr     cx, 4
mark_pairs:
        MARK_PAIR 0
        MARK_PAIR 2
        MARK_PAIR 4
        MARK_PAIR 6
        MARK_PAIR 8
        MARK_PAIR 10
        MARK_PAIR 12
        MARK_PAIR 14
        add     si, 16
        loop    mark_pairs
        pop     di
        pop     si
        pop     cx
        pop     ebx
        pop     es
        ret

; gather_pairs_386_: AX = mark_pairs_386_'s table (row s, 32 bytes, the
; pairs whose second is s), DX = 256 bytes, one an index: sets the byte of
; every second whose row is not all 0 and of every first whose bit is set
; in some row (the rows ORed, four double words a pass), to 1; the others
; are left as they are. About 8,000 instructions.
ROW_OR  macro k
        or      eax, [si+k]
endm

; The rows ORed, four double words from SI on at a time, then their 128
; firsts bit by bit into their bytes from DI on; SI and DI move past them
; (CX, the passes' count, kept).
COLUMNS_PASS macro
        local   column, next, clear
        push    cx
        xor     eax, eax
        xor     ebx, ebx
        xor     ecx, ecx
        xor     edx, edx
        mov     bp, 256
column:
        or      eax, [si]
        or      ebx, [si+4]
        or      ecx, [si+8]
        or      edx, [si+12]
        add     si, 32
        dec     bp
        jnz     column
        sub     si, 8192 - 16
        push    edx
        push    ecx
        push    ebx
        push    eax
        mov     bp, sp
        xor     bx, bx
next:
        bt      [bp], bx
        jnc     clear
        mov     byte ptr [bx+di], 1
clear:
        inc     bx
        cmp     bx, 128
        jne     next
        add     sp, 16
        add     di, 128
        pop     cx
endm

        public  gather_pairs_386_
gather_pairs_386_:
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    si
        push    di
        push    bp
        mov     si, ax
        mov     di, dx
        mov     cx, 256
gather_row:
        mov     eax, [si]
        ROW_OR  4
        ROW_OR  8
        ROW_OR  12
        ROW_OR  16
        ROW_OR  20
        ROW_OR  24
        ROW_OR  28
        test    eax, eax
        jz      gather_empty
        mov     byte ptr [di], 1
gather_empty:
        add     si, 32
        inc     di
        loop    gather_row
        sub     si, 8192
        sub     di, 256
        mov     cx, 2
gather_firsts:
        COLUMNS_PASS
        loop    gather_firsts
        pop     bp
        pop     di
        pop     si
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        ret

; rgb_line_386_: AX = a TextOverLine whose out is 1,920 bytes to fill
; with blue, green, red from the 640 indices that lie right behind them
; (out + 1,920), through the palette at the tables' start (blue, green,
; red, 0 an entry: packed.cpp's palette room), and with the text of its
; cells over them (a line without text gets cells that show nothing,
; packed.cpp's blank_cells): where a column's bits byte has bit 7 - j set,
; pixel j takes the column's text colour (the low three bits of its colours
; entry) at full intensity. One pass: a column with text picks each pixel's
; source by its bit, so a lit pixel is stored once. Each pixel's four bytes
; are stored, three apart: the next pixel's store covers the fourth, and
; the line's last falls on the first index, read by then. EBX holds the
; tables (its short form: no segment), the bits go into DH, above the cell
; line in DL. A column without text costs 31 instructions (its bits byte
; found and tested, 3 a pixel, the loop's 3), one with text 7 more and 2 a
; pixel, 1 less a lit one.
PLAIN_PIXEL macro j
        movzx   eax, byte ptr [esi+ebp*8+j]
        mov     eax, [ebx+eax*4]
        mov     [edi+3*j], eax
endm

PLAIN_COLUMN macro
        PLAIN_PIXEL 0
        PLAIN_PIXEL 1
        PLAIN_PIXEL 2
        PLAIN_PIXEL 3
        PLAIN_PIXEL 4
        PLAIN_PIXEL 5
        PLAIN_PIXEL 6
        PLAIN_PIXEL 7
endm

TEXT_PIXEL macro j, done
        local   unlit
        add     dh, dh
        jnc     unlit
        mov     [edi+3*j], ecx
        jmp     done
unlit:
        PLAIN_PIXEL j
endm

        public  rgb_line_386_
rgb_line_386_:
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    esi
        push    edi
        push    ebp
        mov     bx, ax
        movzx   edi, word ptr [bx+P_OUT]
        ; The indices' end: one index counts the columns from -80 up to
        ; 0 and scales to them (8 a column), to the cells (2) and to the
        ; colours (4).
        lea     esi, [edi+3*OUT_BYTES+OUT_BYTES]
        movzx   edx, word ptr [bx+P_CELL_LINE]
        movzx   ecx, word ptr [bx+PK_CELLS]
        add     ecx, 2*COLUMNS
        movzx   ebx, word ptr [bx+P_TABLES]
        mov     ebp, -COLUMNS
rgb_column:
        movzx   eax, word ptr [ecx+ebp*2]
        mov     dh, [eax+edx]
        test    dh, dh
        jnz     rgb_text
        PLAIN_COLUMN
rgb_next:
        add     edi, 24
        inc     ebp
        jnz     rgb_column
        jmp     rgb_done
rgb_text:
        push    ecx
        mov     eax, [ebx+ebp*4+T_COLOURS+4*COLUMNS]
        and     eax, 7
        mov     ecx, cs:[text_rgb+eax*4]
        TEXT_PIXEL 0, rgb_lit0
rgb_lit0:
        TEXT_PIXEL 1, rgb_lit1
rgb_lit1:
        TEXT_PIXEL 2, rgb_lit2
rgb_lit2:
        TEXT_PIXEL 3, rgb_lit3
rgb_lit3:
        TEXT_PIXEL 4, rgb_lit4
rgb_lit4:
        TEXT_PIXEL 5, rgb_lit5
rgb_lit5:
        TEXT_PIXEL 6, rgb_lit6
rgb_lit6:
        TEXT_PIXEL 7, rgb_lit7
rgb_lit7:
        ; Eight doublings leave DH 0 for the next column's address.
        pop     ecx
        jmp     rgb_next
rgb_done:
        pop     ebp
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        ret

; The same for the 80186, V30 and 80286, in 16-bit registers: the
; expansion and the text in two passes.
        .186

; mark_indices_any_ (every processor): AX = the pixels' offset, DX = 256
; bytes, one an index, BX = how many pixels (a multiple of 16), CX = the
; pixels' segment (the bank windows: read in place, no copy first): each
; index they take sets its byte to 1. BH 0 and BL the index, sixteen a
; pass: 2 instructions a pixel, 2 a pass (a 386's double word of four
; pixels costs more through its shifts: 10).
MARK_186 macro j
        mov     bl, es:[si+j]
        mov     [bx+di], al
endm

        public  mark_indices_any_
mark_indices_any_:
        push    es
        push    ax
        push    bx
        push    cx
        push    si
        push    di
        mov     es, cx
        mov     si, ax
        mov     di, dx
        mov     cx, bx
        shr     cx, 4
        xor     bx, bx
        mov     al, 1
mark_sixteen:
        MARK_186 0
        MARK_186 1
        MARK_186 2
        MARK_186 3
        MARK_186 4
        MARK_186 5
        MARK_186 6
        MARK_186 7
        MARK_186 8
        MARK_186 9
        MARK_186 10
        MARK_186 11
        MARK_186 12
        MARK_186 13
        MARK_186 14
        MARK_186 15
        add     si, 16
        loop    mark_sixteen
        pop     di
        pop     si
        pop     cx
        pop     bx
        pop     ax
        pop     es
        ret

; expand_rgb_186_: AX = the 640 indices, DX = the 1,920 bytes out, BX = the
; palette (on a paragraph) with its blue, green and red bytes split into
; tables of 256 beside it (packed.cpp's split_palette): BH 0 and BL the
; index, each component one read at a constant offset from DS, the
; palette's segment. Two pixels are 6 bytes, three word stores: 11
; instructions for two, 3 a pass of four (LOOP's reach).
T_SPLIT         equ 1024

RGB_TWO macro j
        mov     bl, ss:[si+j]
        mov     al, [bx+T_SPLIT]
        mov     ah, [bx+T_SPLIT+256]
        mov     ss:[di+3*j], ax
        mov     al, [bx+T_SPLIT+512]
        mov     bl, ss:[si+j+1]
        mov     ah, [bx+T_SPLIT]
        mov     ss:[di+3*j+2], ax
        mov     al, [bx+T_SPLIT+256]
        mov     ah, [bx+T_SPLIT+512]
        mov     ss:[di+3*j+4], ax
endm

        public  expand_rgb_186_
expand_rgb_186_:
        push    ds
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        mov     si, ax
        mov     di, dx
        mov     ax, bx
        shr     ax, 4
        mov     dx, ss
        add     ax, dx
        mov     ds, ax
        xor     bx, bx
        mov     cx, OUT_BYTES / 4
expand_four:
        RGB_TWO 0
        RGB_TWO 2
        add     si, 4
        add     di, 12
        loop    expand_four
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        pop     ds
        ret

; text_over_rgb_186_: AX = a TextOverLine whose out holds a line's 1,920
; bytes of blue, green, red: where a column's bits byte has bit 7 - j set,
; pixel j takes the column's text colour at full intensity. The bits in CH,
; the colour's blue and green in AX, its red in CL.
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
