// The BI_RLE8 pieces PICTAKE -rle writes for a line, worked out here from the line's indices the way the portable
// encoder does (pictake/rle/rle8.cpp, which says how a line is cut): PICTAKE's own, hand-written for DOS, must give
// these bytes exactly.
"use strict";

const SHORTEST_RUN = 5;
const LONGEST_RUN = 255;
const LONGEST_STRETCH = 254;

// line: the indices of one line (a Buffer or array); answers the line's codes, end-of-line included.
function encodeLine(line) {
    const out = [];
    const end = line.length;
    const runEnd = (q, stop, value) => {
        while (q !== stop && line[q] === value) {
            q++;
        }
        return q;
    };
    let p = 0;
    while (p !== end) {
        let value = line[p];
        let q = runEnd(p + 1, end, value);
        let n = q - p;
        if (n >= SHORTEST_RUN) {
            while (n >= SHORTEST_RUN) {
                const piece = Math.min(n, LONGEST_RUN);
                out.push(piece, value);
                p += piece;
                n -= piece;
            }
            if (n === 0) {
                continue;
            }
        }
        const stop = Math.min(p + LONGEST_STRETCH, end);
        let same = n;
        let runs = 1;
        while (q !== stop) {
            const v = line[q];
            if (v !== value) {
                value = v;
                same = 1;
                runs++;
            } else if (++same === SHORTEST_RUN) {
                q -= SHORTEST_RUN - 1;
                runs--;
                break;
            }
            q++;
        }
        if (q === stop && q !== end && line[q] === value) {
            const wanted = SHORTEST_RUN - same;
            const r = runEnd(q, Math.min(q + wanted, end), value);
            if (r - q === wanted && same < q - p) {
                q -= same;
                runs--;
            }
        }
        const count = q - p;
        if (count < 3 || 2 * runs < count + 2 + (count & 1)) {
            let at = p;
            while (at < q) {
                let k = 1;
                while (at + k < q && line[at + k] === line[at]) {
                    k++;
                }
                out.push(k, line[at]);
                at += k;
            }
        } else {
            out.push(0, count);
            for (let i = p; i < q; i++) {
                out.push(line[i]);
            }
            if (count & 1) {
                out.push(0);
            }
        }
        p = q;
    }
    out.push(0, 0);
    return out;
}

// The picture's codes for a bottom-up 8-bit picture of width x height indices: each line's, then end-of-bitmap.
function encodePicture(pixels, width, height) {
    const out = [];
    for (let y = 0; y < height; y++) {
        for (const b of encodeLine(pixels.subarray(y * width, (y + 1) * width))) {
            out.push(b);
        }
    }
    out.push(0, 1);
    return Buffer.from(out);
}

module.exports = { encodeLine, encodePicture };
