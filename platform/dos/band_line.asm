; The capture's line loop on an 80386 or later (platform/band_line.h): one
; band line of 640 colour table indices, eight pixels (one byte of each
; plane) a column, in 32-bit registers.
;
; band_line_386_ (Watcom's register convention: AX = the BandLine) keeps
; every register it uses, the segment registers with them.
;
; The planes are read where they are, through segment registers that start
; at the line: ES at A800h + y * 5 (blue at ES:k, red 8000h further on),
; FS at B800h + y * 5 (green), GS at E000h + y * 5 (fourth). The text bits
; line is 16-byte aligned: DS starts at it, so that DS:k is column k's
; byte. The tables and the line's output are then reached through SS, our
; segment: EBP = the tables, EDI = the output, SI = the column k.
;
; A column costs 12 instructions for the graphics (a table entry of eight
; pixels added for each plane), 8 for the text over them and 2 stores;
; two columns a turn of the loop (four would save 0.75 instructions a
; column for 1.3 KB more of resident code).

        .386

DGROUP  group _TEXT

; Offsets in BandLineTables (platform/band_line.h).
T_BLUE          equ 0
T_RED           equ 2048
T_GREEN         equ 4096
T_FOURTH        equ 6144
T_UNMASKED      equ 8192
T_COLOURS       equ 10240

; Offsets in BandLine.
L_OUT           equ 0
L_Y             equ 2
L_PLANES        equ 4
L_TEXT_BITS     equ 6
L_TABLES        equ 8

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

; The text colour over EAX and EDX where the bits byte of column k + n is
; set: ((pixels ^ colour) & unmasked) ^ colour.
TEXT_OVER macro n
        movzx   ebx, byte ptr ds:[si+n]
        mov     ecx, [ebp+esi*4+T_COLOURS+4*n]
        xor     eax, ecx
        and     eax, [ebp+ebx*8+T_UNMASKED]
        xor     eax, ecx
        xor     edx, ecx
        and     edx, [ebp+ebx*8+T_UNMASKED+4]
        xor     edx, ecx
endm

; The text colour alone: colour & ~unmasked = (colour & unmasked) ^ colour.
TEXT_ALONE macro n
        movzx   ebx, byte ptr ds:[si+n]
        mov     ecx, [ebp+esi*4+T_COLOURS+4*n]
        mov     eax, ecx
        and     eax, [ebp+ebx*8+T_UNMASKED]
        xor     eax, ecx
        mov     edx, ecx
        and     edx, [ebp+ebx*8+T_UNMASKED+4]
        xor     edx, ecx
endm

STORE   macro n
        mov     ss:[edi+esi*8+8*n], eax
        mov     ss:[edi+esi*8+8*n+4], edx
endm

; A loop over the 80 columns, two a turn; cols is a macro of one column.
LINE_LOOP macro name, cols
        local   turn
name:
        xor     esi, esi
turn:
        cols    0
        cols    1
        add     si, 2
        cmp     si, 80
        jb      turn
        jmp     done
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
        movzx   edi, word ptr [bx+L_OUT]
        movzx   ebp, word ptr [bx+L_TABLES]
        mov     cx, [bx+L_PLANES]
        mov     dx, [bx+L_TEXT_BITS]
        ; 80 bytes a screen line: 5 paragraphs.
        mov     ax, [bx+L_Y]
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
        ; A cell line with no text bit (a blank line of the row) is built
        ; as if there were no text.
        test    dx, dx
        jz      no_text
        mov     si, dx
        mov     eax, [si]
i = 4
rept 19
        or      eax, [si+i]
i = i + 4
endm
        test    eax, eax
        jz      no_text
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
        push    ss
        pop     es
        xor     eax, eax
        mov     cx, 160
        rep     stosd
        jmp     done

        LINE_LOOP line_4, COL_4
        LINE_LOOP line_3, COL_3
        LINE_LOOP line_4t, COL_4T
        LINE_LOOP line_3t, COL_3T
        LINE_LOOP line_0t, COL_0T

done:
        popad
        pop     gs
        pop     fs
        pop     es
        pop     ds
        ret

_TEXT   ends

        end
