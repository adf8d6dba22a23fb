; png_crc_bytes (pictake/png/checksum.h) for PICTAKE: the running CRC-32
; one table step a byte in the 16-bit registers (the remainder in DX:AX),
; some thirteen instructions where the compiled loop of two nibble steps
; took some forty-five. Every byte of the file after its signature passes
; it.
;
; png_crc_bytes_ (Watcom's register convention: AX = the running CRC's
; address, DX = bytes, BX = count, CX = the byte table) keeps every
; register, the segment registers with them.

        .186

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

PNG_TEXT ends
        end
