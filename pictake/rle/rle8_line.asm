; rle8_encode_line (pictake/rle8.h) for PICTAKE: the same pieces as the
; portable encoder in pictake/rle8.cpp, byte for byte (that file says how a
; line is cut), found with the string instructions instead of a loop a
; pixel.
;
; What a line costs is mostly what the string instructions step over, one
; count an element on the emulated machine as on a real one's clock:
; - a run's end: REPE SCASW, a word (two pixels) a step;
; - a stretch: REPNE CMPSB compares each index with the next and stops at
;   the first two equal ones, a pixel a step; REPE SCASB then measures that
;   run, which ends the stretch at five, or adds its length less one to the
;   stretch's equal neighbours (its runs are its indices less those);
; - absolute mode: REP MOVSW, a word a step;
; so a line of noise costs about one step a pixel, a blank line a third.
; Only a stretch written as its runs (each at most four long) goes a pixel
; at a time.
;
; rle8_encode_line_ (Watcom's register convention: AX = line, DX = width,
; BX = out; the count of bytes written in AX) keeps every other register,
; the segment registers with them. Inside:
;   SI = p, where the next piece starts; BX = the line's end;
;   BP = where the next code goes (inside a stretch's scan the stretch's
;   stop, the out pointer then on the stack);
;   DI = q, what the scans reach; DX = a stretch's equal neighbours.

        .186

DGROUP  group _TEXT

_TEXT   segment word public use16 'CODE'
        assume  cs:DGROUP, ds:DGROUP, es:DGROUP, ss:DGROUP

        public  rle8_encode_line_
rle8_encode_line_ proc near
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
        mov     si, ax
        add     dx, ax
        mov     bp, bx
        push    bx
        mov     bx, dx

; ---- a piece from p: the run there first ----
piece:
        cmp     si, bx
        je      line_end
        mov     al, [si]
        mov     ah, al
        lea     di, [si+1]
        mov     cx, bx
        sub     cx, di
        shr     cx, 1
        jcxz    run_tail
        repe    scasw
        jne     run_word_differs
run_tail:
        ; Every word equal: the odd index left over, if any.
        cmp     di, bx
        je      run_found
        cmp     [di], al
        jne     run_found
        inc     di
        jmp     short run_found
run_word_differs:
        ; The word at DI - 2 differs: in its second byte when its first is
        ; still the run's.
        dec     di
        dec     di
        cmp     [di], al
        jne     run_found
        inc     di
run_found:
        mov     cx, di
        sub     cx, si
        cmp     cx, 5
        jb      stretch

; ---- five or more: encoded runs of at most 255 ----
        mov     ah, al
long_piece:
        cmp     cx, 255
        jbe     last_long_piece
        mov     al, 255
        mov     [bp], ax
        add     bp, 2
        sub     cx, 255
        cmp     cx, 5
        jae     long_piece
        jmp     short long_rest
last_long_piece:
        mov     al, cl
        mov     [bp], ax
        add     bp, 2
        xor     cx, cx
long_rest:
        ; Fewer than five left of the run (CX of them, DI its end) begin a
        ; stretch.
        mov     si, di
        sub     si, cx
        jcxz    piece

; ---- a stretch from p (SI), its first run CX long up to DI ----
stretch:
        push    bp
        push    si
        mov     dx, cx
        dec     dx
        ; AX: where the stretch's last run found so far starts.
        mov     ax, si
        mov     bp, si
        add     bp, 254
        cmp     bp, bx
        jbe     stretch_scan
        mov     bp, bx
stretch_scan:
        ; A run starts at DI, or DI is the stop.
        mov     cx, bp
        sub     cx, di
        jcxz    at_stop
        mov     ax, di
        dec     cx
        jcxz    at_stop
        mov     si, di
        inc     di
        repne   cmpsb
        jne     no_equal_neighbours
        ; [SI - 1] = [SI]: a run of two or more from SI - 1; its end, at
        ; most the stop, into DI.
        mov     al, [si]
        mov     cx, bp
        sub     cx, di
        jcxz    run_measured
        repe    scasb
        je      run_measured
        dec     di
run_measured:
        mov     cx, di
        sub     cx, si
        cmp     cx, 4
        jae     five_end_the_stretch
        add     dx, cx
        lea     ax, [si-1]
        jmp     short stretch_scan

five_end_the_stretch:
        lea     di, [si-1]
        pop     si
        pop     bp
        jmp     short put_stretch

no_equal_neighbours:
        ; Every index to the stop differs from the next: the last run is
        ; the index before the stop.
        lea     ax, [bp-1]
at_stop:
        ; The stretch reaches its stop. Cut at 254 inside a run (AX its
        ; start, the index at the stop its own): the run leaves the stretch
        ; when it reaches five with what follows the cut (the stretch is
        ; then 254 long, so the run, at most four, is not all of it).
        mov     di, bp
        cmp     bp, bx
        je      stretch_found
        mov     si, ax
        mov     al, [si]
        cmp     [di], al
        jne     stretch_found
        mov     cx, si
        sub     cx, di
        add     cx, 5
        push    bx
        sub     bx, di
        cmp     bx, cx
        pop     bx
        jb      stretch_found
        repe    scasb
        mov     di, bp
        jne     stretch_found
        mov     di, si
        sub     dx, bp
        add     dx, si
        inc     dx
stretch_found:
        pop     si
        pop     bp

; ---- the stretch from SI to DI, DX equal neighbours in it ----
put_stretch:
        ; As its runs when that is shorter than absolute mode (count + 2,
        ; a word padded): 2 * runs < count + 2 + odd, runs = count - DX;
        ; always for fewer than three.
        mov     cx, di
        sub     cx, si
        cmp     cx, 3
        jb      put_runs
        mov     ax, cx
        and     ax, 1
        add     ax, dx
        add     ax, dx
        add     ax, 2
        cmp     cx, ax
        jb      put_runs
        mov     di, bp
        mov     ah, cl
        xor     al, al
        stosw
        shr     cx, 1
        rep     movsw
        jnc     absolute_put
        movsb
        stosb
absolute_put:
        mov     bp, di
        jmp     piece

put_runs:
        ; Each run at most four long: (count, index) a word.
        mov     cx, di
        mov     di, bp
next_short_run:
        mov     ah, [si]
        mov     al, 1
        inc     si
short_run_longer:
        cmp     si, cx
        je      short_run_put
        cmp     [si], ah
        jne     short_run_put
        inc     si
        inc     al
        jmp     short short_run_longer
short_run_put:
        stosw
        cmp     si, cx
        jne     next_short_run
        mov     bp, di
        jmp     piece

; ---- the end-of-line code, then the count ----
line_end:
        xor     ax, ax
        mov     [bp], ax
        add     bp, 2
        mov     ax, bp
        pop     bx
        sub     ax, bx
        pop     es
        pop     bp
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        ret
rle8_encode_line_ endp

_TEXT   ends
        end
