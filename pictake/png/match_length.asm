; png_match_length and png_match_search (pictake/png/match_length.h) for
; PICTAKE, either processor. The pixels compared by REPE CMPSW, one step
; two pixels (the lines compared whole, the runs that go on), where the
; portable loop takes some six instructions a pixel; the
; search's candidates tried at every pixel not yet matched, where the
; compiled search took some twenty instructions a candidate.
;
; png_match_length_ (Watcom's register convention: AX = from, DX = here,
; BX = n, CX = limit; the length in AX) keeps every other register, the
; segment registers with them.

        .186

PNG_GROUP group PNG_TEXT

PNG_TEXT segment word public use16 'PNG'
        assume  cs:PNG_GROUP, ds:PNG_GROUP, es:PNG_GROUP, ss:PNG_GROUP

        public  png_match_length_
png_match_length_ proc near
        push    bx
        push    cx
        push    si
        push    di
        push    es
        push    ds
        pop     es
        cld
        mov     si, ax
        add     si, bx
        mov     di, dx
        add     di, bx
        mov     ax, bx
        sub     cx, bx
        jbe     measured
        ; Two pixels a step, then the one that differed, or the odd one
        ; left: DI ends at the first that differs, or past the last.
        mov     bx, cx
        shr     cx, 1
        jz      length_odd
        repe    cmpsw
        je      length_odd
        sub     si, 2
        sub     di, 2
        cmpsb
        je      length_found
        dec     di
        jmp     short length_found
length_odd:
        test    bl, 1
        jz      length_found
        cmpsb
        je      length_found
        dec     di
length_found:
        mov     ax, di
        sub     ax, dx
measured:
        pop     es
        pop     di
        pop     si
        pop     cx
        pop     bx
        ret
png_match_length_ endp

; png_match_search_ (AX = the search, MatchSearch in match_length.h: here
; at 0, above_at 2, above_two_at 4, x 6, limit 8, enough 10, best 12,
; distance 14, line 16, above 18, above_two 20, heads 22, stamp 24,
; hash_distance 26) keeps every register, the segment registers
; with them. A candidate
; that fails costs five instructions: its first two pixels are one word
; compare, and the pixel at the best length a byte compare. Registers: SI
; here, DX its first two pixels, DI the best length, CL the pixel there,
; BX the candidate, BP the search (DS = SS).
        public  png_match_search_
png_match_search_ proc near
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    bp
        push    es
        push    ds
        pop     es
        cld
        mov     bp, ax
        ; The limit, to the line's end and at most kMaxMatch; enough, at
        ; most kGoodMatch; the pointers at x.
        mov     di, 2
        mov     word ptr ds:[bp + 14], 0
        mov     ax, ds:[bp + 6]
        mov     bx, 640
        sub     bx, ax
        cmp     bx, 258
        jbe     limited
        mov     bx, 258
limited:
        mov     ds:[bp + 8], bx
        cmp     bx, 3
        jae     room_for_one
        jmp     near ptr searched
room_for_one:
        cmp     bx, 32
        jbe     enough_set
        mov     bx, 32
enough_set:
        mov     ds:[bp + 10], bx
        mov     si, ds:[bp + 16]
        add     si, ax
        mov     ds:[bp], si
        mov     bx, ds:[bp + 18]
        test    bx, bx
        jz      above_set
        add     bx, ax
above_set:
        mov     ds:[bp + 2], bx
        mov     bx, ds:[bp + 20]
        test    bx, bx
        jz      above_two_set
        add     bx, ax
above_two_set:
        mov     ds:[bp + 4], bx
        mov     dx, [si]
        mov     bx, si
        mov     cl, [bx + di]
        ; kNear (match_length.h), shortest first, those x reaches back
        ; to: from 64 on all of them written out, without a test each;
        ; before it, a loop over the powers of two x reaches. (Every jump
        ; out of reach of a short one is written as a near JMP: wasm's own
        ; lengthening of a conditional jump under .186 was seen landing a
        ; byte off its target.)
        cmp     word ptr ds:[bp + 6], 64
        jae     every_near
        mov     ax, 1
few_near:
        cmp     ds:[bp + 6], ax
        jb      few_done
        mov     bx, si
        sub     bx, ax
        cmp     dx, [bx]
        jne     few_next
        cmp     cl, [bx + di]
        jne     few_next
        call    measure
        jnc     few_next
        jmp     near ptr searched
few_next:
        shl     ax, 1
        jmp     short few_near
few_done:
        jmp     near ptr lines_above
every_near:
        lea     bx, [si - 1]
        cmp     dx, [bx]
        jne     past_u1
        cmp     cl, [bx + di]
        jne     past_u1
        mov     ax, 1
        call    measure
        jnc     past_u1
        jmp     near ptr searched
past_u1:
        lea     bx, [si - 2]
        cmp     dx, [bx]
        jne     past_u2
        cmp     cl, [bx + di]
        jne     past_u2
        mov     ax, 2
        call    measure
        jnc     past_u2
        jmp     near ptr searched
past_u2:
        lea     bx, [si - 4]
        cmp     dx, [bx]
        jne     past_u4
        cmp     cl, [bx + di]
        jne     past_u4
        mov     ax, 4
        call    measure
        jnc     past_u4
        jmp     near ptr searched
past_u4:
        lea     bx, [si - 8]
        cmp     dx, [bx]
        jne     past_u8
        cmp     cl, [bx + di]
        jne     past_u8
        mov     ax, 8
        call    measure
        jnc     past_u8
        jmp     near ptr searched
past_u8:
        lea     bx, [si - 16]
        cmp     dx, [bx]
        jne     past_u16
        cmp     cl, [bx + di]
        jne     past_u16
        mov     ax, 16
        call    measure
        jnc     past_u16
        jmp     near ptr searched
past_u16:
        lea     bx, [si - 32]
        cmp     dx, [bx]
        jne     past_u32
        cmp     cl, [bx + di]
        jne     past_u32
        mov     ax, 32
        call    measure
        jnc     past_u32
        jmp     near ptr searched
past_u32:
        lea     bx, [si - 64]
        cmp     dx, [bx]
        jne     past_u64
        cmp     cl, [bx + di]
        jne     past_u64
        mov     ax, 64
        call    measure
        jnc     past_u64
        jmp     near ptr searched
past_u64:
lines_above:
        mov     bx, ds:[bp + 2]
        test    bx, bx
        jz      past_above
        cmp     dx, [bx]
        jne     past_above
        cmp     cl, [bx + di]
        jne     past_above
        mov     ax, 641
        call    measure
        jnc     past_above
        jmp     near ptr searched
past_above:
        mov     bx, ds:[bp + 4]
        test    bx, bx
        jz      past_above_two
        cmp     dx, [bx]
        jne     past_above_two
        cmp     cl, [bx + di]
        jne     past_above_two
        mov     ax, 1282
        call    measure
        jnc     past_above_two
        jmp     near ptr searched
past_above_two:
        ; The hash of the three pixels, ((p0 x 33 + p1) x 33 + p2) mod 512:
        ; its head is the latest position of that hash, and now this one.
        mov     al, [si]
        xor     ah, ah
        mov     bx, ax
        shl     ax, 5
        add     ax, bx
        mov     bl, [si + 1]
        xor     bh, bh
        add     ax, bx
        mov     bx, ax
        shl     ax, 5
        add     ax, bx
        mov     bl, [si + 2]
        xor     bh, bh
        add     ax, bx
        and     ax, 511
        shl     ax, 1
        add     ax, ds:[bp + 22]
        mov     bx, ax
        mov     ax, ds:[bp + 24]
        or      ax, ds:[bp + 6]
        xchg    ax, [bx]
        ; BX its pixel, AX the lines back (the line's number in six bits).
        mov     bx, ax
        and     bx, 1023
        cmp     bx, 640
        jae     searched
        and     ax, 0FC00h
        neg     ax
        add     ax, ds:[bp + 24]
        shr     ax, 10
        ; The distance (hash_distance) and the line.
        cmp     ax, 1
        je      hash_above
        ja      hash_above_two
        mov     ax, ds:[bp + 6]
        sub     ax, bx
        jbe     searched
        mov     ds:[bp + 26], ax
        mov     ax, ds:[bp + 16]
        jmp     short hash_from
hash_above:
        mov     ax, 641
        add     ax, ds:[bp + 6]
        sub     ax, bx
        mov     ds:[bp + 26], ax
        mov     ax, ds:[bp + 18]
        jmp     short hash_line
hash_above_two:
        cmp     ax, 2
        jne     searched
        mov     ax, 1282
        add     ax, ds:[bp + 6]
        sub     ax, bx
        mov     ds:[bp + 26], ax
        mov     ax, ds:[bp + 20]
hash_line:
        test    ax, ax
        jz      searched
hash_from:
        ; AX the candidate; the limit no further than its line's end.
        add     ax, bx
        neg     bx
        add     bx, 640
        cmp     bx, ds:[bp + 8]
        jae     hash_limit_kept
        mov     ds:[bp + 8], bx
hash_limit_kept:
        mov     bx, ax
        cmp     di, ds:[bp + 8]
        jae     searched
        cmp     dx, [bx]
        jne     searched
        cmp     cl, [bx + di]
        jne     searched
        mov     ax, ds:[bp + 26]
        call    measure
searched:
        mov     ds:[bp + 12], di
        pop     es
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret
png_match_search_ endp

; The candidate at BX (distance AX, kept) passed its tests: its length
; from the third pixel on, up to the limit. Longer than the best, it becomes the
; best; carry set when that reaches enough (the search ends), else CL is
; the pixel at the new best length.
measure proc near
        push    cx
        push    si
        push    di
        mov     cx, ds:[bp + 8]
        sub     cx, 2
        lea     di, [si + 2]
        lea     si, [bx + 2]
        ; A pixel a step: most candidates end within a few, where the
        ; word compare's extra steps would cost more than it saves.
        repe    cmpsb
        je      measured_all
        dec     di
measured_all:
        sub     di, ds:[bp]
        mov     bx, di
        pop     di
        pop     si
        pop     cx
        cmp     bx, di
        jbe     no_better
        mov     di, bx
        mov     ds:[bp + 14], ax
        cmp     di, ds:[bp + 10]
        jae     enough_found
        mov     bx, si
        mov     cl, [bx + di]
no_better:
        clc
        ret
enough_found:
        stc
        ret
measure endp

PNG_TEXT ends
        end
