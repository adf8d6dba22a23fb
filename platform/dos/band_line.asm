; The capture's line loop on an 80386 or later (platform/band_line.h): band
; lines of 640 colour table indices, eight pixels (one byte of each plane) a
; column, in 32-bit registers; and the tables it reads.
;
; band_line_386_ (Watcom's register convention: AX = the BandLine, which it
; changes as it goes: its count, y and text bits) and band_line_tables_ (AX
; = the BandLineTables, 80186 code for every processor PICTAKE runs on) keep
; every register they use, the segment registers with them.
;
; The planes are read where they are, through segment registers that start
; at the line: ES at A800h + y * 5 (blue at ES:k, red 8000h further on),
; FS at B800h + y * 5 (green), GS at E000h + y * 5 (fourth). The text bits
; line is 16-byte aligned: DS starts at it, so that DS:k is column k's
; byte. The tables, the line's output and the BandLine are then reached
; through SS, our segment: EBP = the tables, EDI = the output, SI = the
; column k.
;
; A column costs 12 instructions for the graphics (a table entry of eight
; pixels added for each plane), 11 for the text over them (its mask is the
; blue table's entry times FFh) and 2 stores, and the loop's two
; instructions a turn of one, two or four columns.

        .386

DGROUP  group _TEXT

; Offsets in BandLineTables (platform/band_line.h).
T_BLUE          equ 0
T_RED           equ 2048
T_GREEN         equ 4096
T_FOURTH        equ 6144
T_COLOURS       equ 8192

; Offsets in BandLine.
L_OUT           equ 0
L_Y             equ 2
L_PLANES        equ 4
L_TEXT_BITS     equ 6
L_TABLES        equ 8
L_COUNT         equ 10

_TEXT   segment word public use16 'CODE'
        assume  cs:DGROUP

; EAX and EDX = the four graphics planes of column k + n.
FOUR_PLANES macro n
        movzx   ebx, byte ptr es:[si+n]
        mov     eax, [ebp+ebx*8+T_BLUE]
        mov     edx, [ebp+ebx*8+T_BLUE+4]
        movzx   ebx, byte ptr es:[si+n+8000h]
        add     eax, [ebp+ebx*8+T_RED]
        add     edx, [ebp+ebx*8+T_RED+4]
        movzx   ebx, byte ptr fs:[si+n]
        add     eax, [ebp+ebx*8+T_GREEN]
        add     edx, [ebp+ebx*8+T_GREEN+4]
        movzx   ebx, byte ptr gs:[si+n]
        add     eax, [ebp+ebx*8+T_FOURTH]
        add     edx, [ebp+ebx*8+T_FOURTH+4]
endm

; The same with three planes: the fourth plane's entry is that of the three
; bytes ORed together (the eight-colour rule).
THREE_PLANES macro n
        movzx   ebx, byte ptr es:[si+n]
        mov     eax, [ebp+ebx*8+T_BLUE]
        mov     edx, [ebp+ebx*8+T_BLUE+4]
        or      bl, es:[si+n+8000h]
        or      bl, fs:[si+n]
        add     eax, [ebp+ebx*8+T_FOURTH]
        add     edx, [ebp+ebx*8+T_FOURTH+4]
        movzx   ebx, byte ptr es:[si+n+8000h]
        add     eax, [ebp+ebx*8+T_RED]
        add     edx, [ebp+ebx*8+T_RED+4]
        movzx   ebx, byte ptr fs:[si+n]
        add     eax, [ebp+ebx*8+T_GREEN]
        add     edx, [ebp+ebx*8+T_GREEN+4]
endm

; reg = the blue table's entry half at disp (0 or 4) for index EBX, times FFh:
; IMUL reg, [EBP+EBX*8+disp], 255 written out, since wasm gives 0FFh the
; sign-extended byte form (a multiply by -1). modrm: 44h EAX, 4Ch ECX, 54h
; EDX; SIB DDh: EBX*8 + EBP.
MASK_OF macro modrm, disp
        db      67h, 66h, 69h, modrm, 0DDh, T_BLUE+disp
        dd      0FFh
endm

; The text colour over EAX and EDX where the bits byte of column k + n is
; set: with x = pixels ^ colour and m the mask, (x ^ (x & m)) ^ colour.
TEXT_OVER macro n
        movzx   ebx, byte ptr ds:[si+n]
        xor     eax, [ebp+esi*4+T_COLOURS+4*n]
        MASK_OF 4Ch, 0
        and     ecx, eax
        xor     eax, ecx
        xor     eax, [ebp+esi*4+T_COLOURS+4*n]
        xor     edx, [ebp+esi*4+T_COLOURS+4*n]
        MASK_OF 4Ch, 4
        and     ecx, edx
        xor     edx, ecx
        xor     edx, [ebp+esi*4+T_COLOURS+4*n]
endm

; The text colour alone: colour & mask.
TEXT_ALONE macro n
        movzx   ebx, byte ptr ds:[si+n]
        MASK_OF 44h, 0
        and     eax, [ebp+esi*4+T_COLOURS+4*n]
        MASK_OF 54h, 4
        and     edx, [ebp+esi*4+T_COLOURS+4*n]
endm

STORE   macro n
        mov     ss:[edi+esi*8+8*n], eax
        mov     ss:[edi+esi*8+8*n+4], edx
endm

; A loop over the 80 columns, turn (1, 2 or 4) a turn; cols is a macro of
; one column. ESI counts from -80 up to 0, so that its ADD ends the loop;
; the columns' displacements add the 80 back (in 16 bits for the planes and
; the text bits, in 32 for the tables and the output, where ESI is
; negative).
LINE_LOOP macro name, cols, turn
        local   again
name:
        mov     esi, -80
again:
        cols    80
if turn gt 1
        cols    81
endif
if turn gt 2
        cols    82
        cols    83
endif
        add     esi, turn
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
        push    ax
        mov     bx, ax
        movzx   edi, word ptr [bx+L_OUT]
        movzx   ebp, word ptr [bx+L_TABLES]
line_start:
        ; The BandLine, at the top of our stack.
        mov     bx, sp
        mov     bx, ss:[bx]
        mov     cx, ss:[bx+L_PLANES]
        mov     dx, ss:[bx+L_TEXT_BITS]
        push    ss
        pop     ds
        ; A cell line with no text bit (a blank line of the row) is built
        ; as if there were no text: DX = 1 then, 0 for a call without text.
        test    dx, dx
        jz      text_known
        push    cx
        push    di
        push    ds
        pop     es
        mov     di, dx
        xor     eax, eax
        mov     cx, 20
        repe    scasd
        pop     di
        pop     cx
        jne     text_known
        mov     dx, 1
text_known:
        ; 80 bytes a screen line: 5 paragraphs.
        mov     ax, ss:[bx+L_Y]
        imul    ax, ax, 5
        mov     si, 0A800h
        add     si, ax
        mov     es, si
        mov     si, 0B800h
        add     si, ax
        mov     fs, si
        mov     si, 0E000h
        add     si, ax
        mov     gs, si
        cmp     dx, 1
        jbe     no_text
        shr     dx, 4
        mov     ax, ds
        add     dx, ax
        mov     ds, dx
        cmp     cx, 4
        je      line_4t
        cmp     cx, 3
        je      line_3t
        jmp     line_0t
no_text:
        cmp     cx, 4
        je      line_4
        cmp     cx, 3
        je      line_3
        ; Neither layer: index 0.
line_0:
        push    cx
        push    di
        push    ss
        pop     es
        xor     eax, eax
        mov     cx, 160
        rep     stosd
        pop     di
        pop     cx
        jmp     line_done

        ; Eight colours alone four columns a turn (they cost the most), the
        ; sixteen and text alone two, text over graphics one: the resident
        ; code they take against their speed.
        LINE_LOOP line_4, COL_4, 2
        LINE_LOOP line_3, COL_3, 2
        LINE_LOOP line_4t, COL_4T, 1
        LINE_LOOP line_3t, COL_3T, 1
        LINE_LOOP line_0t, COL_0T, 2

        ; The next line: the screen line above, the cell line before.
line_done:
        mov     bx, sp
        mov     bx, ss:[bx]
        add     edi, 640
        dec     word ptr ss:[bx+L_COUNT]
        jz      all_done
        cmp     word ptr ss:[bx+L_TEXT_BITS], 0
        jne     text_line
        ; Without text (CX still the planes: the loops without text keep
        ; it) the next line at once, each plane's segment five paragraphs
        ; lower.
        mov     ax, es
        sub     ax, 5
        mov     es, ax
        mov     ax, fs
        sub     ax, 5
        mov     fs, ax
        mov     ax, gs
        sub     ax, 5
        mov     gs, ax
        jmp     no_text
text_line:
        dec     word ptr ss:[bx+L_Y]
        sub     word ptr ss:[bx+L_TEXT_BITS], 80
        jmp     line_start
all_done:
        pop     ax
        popad
        pop     gs
        pop     fs
        pop     es
        pop     ds
        ret

; The plane tables, for every processor PICTAKE runs on (80186 code): the
; spreads of the 16 nibbles first (4 bytes each, byte j = bit 3 - j of the
; nibble; in the colours' room, which the text layout fills later), then
; every byte's entry from its two nibbles', a word at a time (no byte of a
; spread grows past 8, so no carry crosses into the next): times 1, 2, 4,
; and 8 plus the first graphics entry (10h) in every byte.
        ; 80186 instructions only from here: no 386 jump forms either.
        .186
        public  band_line_tables_
band_line_tables_:
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        mov     bx, ax
        xor     si, si
nibble:
        mov     ax, si
        mov     cl, al
        shr     cl, 3
        mov     ch, al
        shr     ch, 2
        mov     dl, al
        shr     dl, 1
        mov     dh, al
        and     cx, 0101h
        and     dx, 0101h
        mov     di, si
        shl     di, 2
        mov     [bx+di+T_COLOURS], cx
        mov     [bx+di+T_COLOURS+2], dx
        inc     si
        cmp     si, 16
        jb      nibble
        xor     si, si
entry:
        mov     di, si
        shr     di, 4
        shl     di, 2
        mov     ax, [bx+di+T_COLOURS]
        mov     dx, [bx+di+T_COLOURS+2]
        mov     di, si
        and     di, 15
        shl     di, 2
        mov     cx, [bx+di+T_COLOURS]
        mov     bp, [bx+di+T_COLOURS+2]
        mov     di, si
        shl     di, 3
        add     di, bx
PLANE_ENTRY macro table
        mov     [di+table], ax
        mov     [di+table+2], dx
        mov     [di+table+4], cx
        mov     [di+table+6], bp
endm
        PLANE_ENTRY T_BLUE
        add     ax, ax
        add     dx, dx
        add     cx, cx
        add     bp, bp
        PLANE_ENTRY T_RED
        add     ax, ax
        add     dx, dx
        add     cx, cx
        add     bp, bp
        PLANE_ENTRY T_GREEN
        add     ax, ax
        add     dx, dx
        add     cx, cx
        add     bp, bp
        add     ax, 1010h
        add     dx, 1010h
        add     cx, 1010h
        add     bp, 1010h
        PLANE_ENTRY T_FOURTH
        inc     si
        cmp     si, 256
        jae     entries_done
        jmp     entry
entries_done:
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

_TEXT   ends

        end
