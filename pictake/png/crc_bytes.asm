; png_crc_bytes and png_crc_bytes_386 (pictake/png/checksum.h) for
; PICTAKE: the running CRC-32 one table step a byte, some thirteen
; instructions in the 16-bit registers (the remainder in DX:AX), six in
; the 386's EDX, where the compiled loop of two nibble steps took some
; forty-five. Every byte of the file after its signature passes it.
;
; png_crc_bytes_, png_crc_bytes_386_ (Watcom's register convention: AX =
; the running CRC's address, DX = bytes, BX = count, CX = the byte table)
; keep every register, the segment registers and the 386's high halves
; with them.

        .386

PNG_GROUP group PNG_TEXT

PNG_TEXT segment word public use16 'PNG'
        assume  cs:PNG_GROUP, ds:PNG_GROUP, es:PNG_GROUP, ss:PNG_GROUP

        public  png_crc_bytes_
png_crc_bytes_ proc near
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    ax
        mov     si, dx
        mov     di, cx
        mov     cx, bx
        mov     bx, ax
        mov     ax, [bx]
        mov     dx, [bx + 2]
        jcxz    fed
next_byte:
        ; The table's entry of the low byte with the next one, four bytes
        ; an entry; the remainder moves down a byte under it.
        mov     bl, [si]
        inc     si
        xor     bl, al
        xor     bh, bh
        shl     bx, 2
        mov     al, ah
        mov     ah, dl
        mov     dl, dh
        xor     dh, dh
        xor     ax, [bx + di]
        xor     dx, [bx + di + 2]
        loop    next_byte
fed:
        pop     bx
        mov     [bx], ax
        mov     [bx + 2], dx
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret
png_crc_bytes_ endp

        public  png_crc_bytes_386_
png_crc_bytes_386_ proc near
        push    eax
        push    ebx
        push    ecx
        push    edx
        push    esi
        push    edi
        push    ax
        movzx   esi, dx
        movzx   edi, cx
        mov     cx, bx
        movzx   ebx, ax
        mov     edx, [ebx]
        xor     ebx, ebx
        jcxz    fed_386
next_byte_386:
        mov     bl, [si]
        inc     si
        xor     bl, dl
        shr     edx, 8
        xor     edx, [edi + ebx * 4]
        loop    next_byte_386
fed_386:
        pop     bx
        mov     [bx], edx
        pop     edi
        pop     esi
        pop     edx
        pop     ecx
        pop     ebx
        pop     eax
        ret
png_crc_bytes_386_ endp

PNG_TEXT ends
        end
