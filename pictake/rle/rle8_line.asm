; rle8_encode_line (pictake/rle/rle8.h) for PICTAKE: the same pieces as the
; portable encoder in pictake/rle/rle8.cpp, byte for byte (that file says how a
; line is cut), found with the string instructions instead of a loop a
; pixel.
;
; What a line costs is mostly what the string instructions step over, one
; count an element on the emulated machine as on a real one's clock, and
; some twenty instructions for each change between a run of five or more
; and a stretch:
; - a run's end: REPE SCASW, a word (two pixels) a step;
; - a stretch: REPNE CMPSB compares each index with the next and stops at
;   the first two equal ones, a pixel a step; REPE CMPSB goes on through
;   that run, which ends the stretch at five (and is then put as measured),
;   or adds its length less one to the stretch's equal neighbours (its runs
;   are its indices less those);
; - absolute mode: REP MOVSW, a word a step; a stretch written as its runs
;   (each at most four long): REPE SCASB for each;
; so a line of noise costs about one step a pixel, a blank line half, and a
; line of text strokes (short runs between runs of five) the most.
;
; rle8_encode_line_ (Watcom's register convention: AX = line, DX = width,
; BX = out; the count of bytes written in AX) keeps every other register,
; the segment registers with them. Inside:
;   SI = p, where the next piece starts; BX = the line's end;
;   BP = where the next code goes (inside a stretch's scan the stretch's
;   stop, the out pointer then on the stack);
;   DI = q, what the scans reach; DX = a stretch's equal neighbours.

        .186

RLE_GROUP group RLE_TEXT

RLE_TEXT segment word public use16 'RLE'
        assume  cs:RLE_GROUP, ds:RLE_GROUP, es:RLE_GROUP, ss:RLE_GROUP

; ---- the stretch from SI to DI, DX equal neighbours in it ----
; As its runs when that is shorter than absolute mode (count + 2, a word
; padded): 2 * runs < count + 2 + odd, runs = count - DX, which is count / 2
; (rounded down) <= DX; always for fewer than three. SI ends at DI; then on to continuation. Twice in the code:
; after a stretch that a run of five ends, that run is put next as the
; stretch's scan measured it.
WRITE_STRETCH macro continuation
        local   as_runs, absolute_put, next_short_run, short_run_found, one_index
        mov     cx, di
        sub     cx, si
        cmp     cx, 1
        je      one_index
        cmp     cx, 3
        jb      as_runs
        mov     ax, cx
        shr     ax, 1
        cmp     ax, dx
        jbe     as_runs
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
        jmp     continuation
as_runs:
        ; Each run at most four long: (count, index) a word.
        mov     dx, di
next_short_run:
        mov     di, si
        mov     al, [si]
        mov     cx, dx
        sub     cx, si
        repe    scasb
        je      short_run_found
        dec     di
short_run_found:
        mov     cx, di
        sub     cx, si
        mov     ah, al
        mov     al, cl
        mov     [bp], ax
        add     bp, 2
        mov     si, di
        cmp     si, dx
        jne     next_short_run
        jmp     continuation
one_index:
        ; A stretch of one index (between runs of five, in text most often).
        mov     ah, [si]
        mov     al, 1
        mov     [bp], ax
        add     bp, 2
        inc     si
        jmp     continuation
endm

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
        lea     di, [si+1]
        ; An index unlike the next (or the last) begins a stretch at once.
        cmp     di, bx
        je      lone_index
        cmp     al, [di]
        jne     lone_index
        mov     ah, al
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

; ---- five or more (CX, index AL, to DI): encoded runs of at most 255 ----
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
        jmp     short stretch
lone_index:
        mov     cx, 1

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
        ; Each index against the next, CX comparisons to the stop.
        mov     si, di
        inc     di
next_equal_neighbours:
        repne   cmpsb
        jne     last_run_alone
        ; [SI - 1] = [SI]: a run from SI - 1, on while the comparisons
        ; find the indices equal (then SI is where the next run starts).
        mov     ax, si
        repe    cmpsb
        je      run_at_stop
        sub     ax, si
        cmp     ax, -4
        jle     five_end_the_stretch
        sub     dx, ax
        or      cx, cx
        jnz     next_equal_neighbours
        jmp     short last_run_alone

run_at_stop:
        ; Every comparison equal to the stop: the run is from AX - 1 to it.
        dec     ax
        mov     cx, bp
        sub     cx, ax
        cmp     cx, 5
        jae     five_at_the_stop
        dec     cx
        add     dx, cx
        jmp     short at_stop
five_at_the_stop:
        mov     di, ax
        pop     si
        pop     bp
        jmp     put_stretch

last_run_alone:
        ; The comparisons reached the stop, the last one unequal: the
        ; stretch's last run is the index at SI, before the stop.
        mov     ax, si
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
        WRITE_STRETCH piece

; ---- a stretch that a run of five ends, then that run ----
five_end_the_stretch:
        ; The run of five or more starts at SI + AX - 1 and ends at SI: the
        ; stretch, then the run.
        add     ax, si
        dec     ax
        mov     di, ax
        mov     ax, si
        pop     si
        pop     bp
        push    ax
        WRITE_STRETCH run_after_stretch
run_after_stretch:
        ; The run lies inside the stretch's 254: one encoded run.
        pop     di
        mov     ax, di
        sub     ax, si
        mov     ah, [si]
        mov     [bp], ax
        add     bp, 2
        mov     si, di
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

RLE_TEXT ends
        end
