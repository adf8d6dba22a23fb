; PICTAKE.COM's expander: the program's file is this code, then what
; tools/pack_com.js puts after it. DOS loads it at 100h; it lays the packed
; image (tools/lz_pack.js) out high in the segment, expands it to 100h and
; jumps there, where the program's own start-up (platform/dos/entry/crt0.asm)
; finds the memory as DOS would have left it had it loaded the image itself:
; the PSP untouched, SP where DOS put it, CS = DS = ES = SS. It is 8086 code,
; so that the start-up's processor check runs and speaks on every machine.
;
; The file, as tools/pack_com.js writes it:
;   this code up to decoder, the fields below filled in;
;   the start-up's message for too little memory ('$'-terminated);
;   the packed stream;
;   the expander's loop (decoder to the end of this code).
; The stream and the loop are moved, from their last word down (they may
; overlap their place), to stream_at and the end of the stream there: the
; image is written under them from 100h up, never on a byte of the stream
; not read yet (the tool works out the room), nor on the loop, which lies
; past the image's end.

        .8086

DGROUP  group BEGTEXT

BEGTEXT segment word public 'BEGCODE'
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP
        org     100h
        public  _start
_start:
        jmp     short lay_out

; The fields, in this order (tools/pack_com.js checks the mark, finds the
; loop from decoder_offset, and each field by the number it holds here, its
; place in the order, before it fills them in).
        db      'LZ'
decoder_offset  dw decoder - _start
; What the tool fills in: the least SP that leaves room for the image, the
; start-up's own needs and the loop's stack; the message's address; the
; last byte of the file and of the moved bytes in memory, how many they are;
; the stream's place; the loop's place; the image's end.
memory_needed   dw 1
message_at      dw 2
file_last       dw 3
moved_last      dw 4
moved_words     dw 5
stream_at       dw 6
decoder_at      dw 7
image_end       dw 8

; The fields are read in their order by LODSW, a byte each.
lay_out:
        mov     si, offset memory_needed
        lodsw
        cmp     sp, ax
        lodsw
        jb      refuse
        lodsw
        xchg    ax, bx
        lodsw
        xchg    ax, di
        lodsw
        xchg    ax, cx
        lodsw
        xchg    ax, bp
        lodsw
        xchg    ax, dx
        lodsw
        mov     si, bx
        std
        rep     movsw
        cld
        ; SI the stream, BP the image's end, AX the loop's place.
        mov     si, bp
        xchg    ax, bp
        xchg    ax, dx
        mov     di, 100h
        ; The control word's sentinel: the first bit fetches one.
        mov     dx, 8000h
        jmp     ax

refuse:
        xchg    ax, dx
        mov     ah, 09h
        int     21h
        mov     ax, 4CFFh
        int     21h

; The next control bit in CF: DX holds the bits left, a 1 below them, so
; that it is empty when only that 1 is left; then the next word comes in
; with a new 1 below it (next_word, called with CF the bit, which INC keeps).
; In line everywhere but the fetch: the loop spends most of its instructions
; here (every -now run starts with it).
next_bit macro
        local   have_bit
        add     dx, dx
        jnz     have_bit
        call    next_word
have_bit:
        endm

; CX = gamma: 1, then for each pair of bits the first shifted in, until the
; second is 0.
gamma   macro
        local   gamma_bit
        mov     cx, 1
gamma_bit:
        next_bit
        adc     cx, cx
        next_bit
        jc      gamma_bit
        endm

; The loop, run where it was moved: only relative jumps. SI the stream, DI
; the image, BP its end, DX the control bits, BX the last offset; CX is 0
; between tokens (each ends on a REP, as the moving of the stream does), so
; CH and CL may be taken as 0.
decoder:
next_token:
        next_bit
        jc      match
        ; A run of literals, gamma(count + 1) of them, then a match without its
        ; first bit.
        gamma
        dec     cx
        rep     movsb
        cmp     di, bp
        jae     image_done
match:
        next_bit
        jc      short_match
        ; A match with its offset in the control bits: H, a gamma, in line for 2
        ; (the last offset again) and 3 (an offset up to 256), nearly every one.
        next_bit
        jc      high_odd
        next_bit
        jnc     same_offset
        mov     cl, 2
        jmp     short high_more
high_odd:
        next_bit
        jc      high_more_odd
        ; H = 3: the next byte + 1.
        lodsb
        mov     bl, al
        mov     bh, ch
        inc     bx
same_offset:
        gamma
copy:
        mov     ax, si
        mov     si, di
        sub     si, bx
        rep     movsb
        mov     si, ax
        cmp     di, bp
        jb      next_token
image_done:
        mov     ax, 100h
        jmp     ax
next_word:
        mov     dx, [si]
        inc     si
        inc     si
        adc     dx, dx
        ret
short_match:
        ; A short match: offset the byte's top seven bits, length 2 + its low bit.
        ; Here, out of the way of the jump back to next_token, which must stay
        ; short.
        lodsb
        shr     al, 1
        mov     bl, al
        mov     bh, ch
        adc     cl, 2
        jmp     short copy
high_more_odd:
        mov     cl, 3
high_more:
        next_bit
        adc     cx, cx
        next_bit
        jc      high_more
        ; A far offset: (H - 3) * 256 + the next byte + 1.
        sub     cx, 3
        mov     bh, cl
        mov     bl, [si]
        inc     si
        inc     bx
        jmp     short same_offset
BEGTEXT ends

        end     _start
