// The LZ77 coder of PICTAKE.COM's image (tools/pack_com.js writes the program, dos/unpack.asm expands it).
//
// The packed stream mixes bytes of two kinds in the order the expander reads them: control bytes, whose bits
// it takes from the top down as it needs them, and plain bytes (a literal, an offset's low byte). A control
// byte is fetched when the last one runs out, so the coder reserves its place in the stream at the moment the
// expander would read it: before any plain byte that follows that bit in the reading order.
//
// A token is either
//   0, a byte                            a literal;
//   1, gamma(H), a byte, gamma(L)        a match: offset (H - 2) * 256 + byte + 1 back, L bytes (L >= 2);
// gamma(n), n >= 2, is n's bits below its top one, from the top down, each followed by 1 if more follow, 0
// after the last (2 bits for 2 and 3, 4 for 4 to 7, ...). The stream ends where the image does: the expander
// knows the image's length. Offsets go up to 65,535; an image of up to 65,280 bytes (a .COM) needs no more.
"use strict";

const MIN_MATCH = 2;
// The hash chains' depth: each position tries at most this many earlier ones with its first two bytes.
const CHAIN_LIMIT = 8192;
// A match this long is taken whole or not at all: a run of zeros would otherwise cost the parse the square of
// its length, and a length's few bits more or less do not matter there.
const LONG_MATCH = 256;

// The lengths the parse tries for a match that reaches from shortest to longest bytes.
function* lengths(shortest, longest) {
    if (longest >= LONG_MATCH) shortest = Math.max(shortest, longest);
    for (let length = shortest; length <= longest; length++) yield length;
}

function gammaBits(n) {
    let bits = 0;
    while (n > 1) {
        bits += 2;
        n >>= 1;
    }
    return bits;
}

function matchBits(offset, length) {
    return 1 + gammaBits(((offset - 1) >> 8) + 3) + 8 + gammaBits(length);
}

function repeatBits(length) {
    return 1 + gammaBits(2) + gammaBits(length);
}

// For each position, the longest match at each distinct length, by the nearest offset that reaches it (a
// nearer offset never costs more bits): a list of [offset, length] with growing length.
function findMatches(data) {
    const n = data.length;
    const head = new Int32Array(65536).fill(-1);
    const previous = new Int32Array(n).fill(-1);
    const matches = new Array(n);
    for (let i = 0; i < n; i++) {
        const found = [];
        if (i + MIN_MATCH <= n) {
            const key = data[i] | (data[i + 1] << 8);
            let best = MIN_MATCH - 1;
            let depth = 0;
            for (let j = head[key]; j >= 0 && depth < CHAIN_LIMIT; j = previous[j], depth++) {
                if (i - j > 65535) break;
                if (data[j + best] !== data[i + best] || i + best >= n) continue;
                let length = 0;
                while (i + length < n && data[j + length] === data[i + length]) length++;
                if (length > best) {
                    best = length;
                    found.push([i - j, length]);
                    if (i + length === n) break;
                }
            }
            previous[i] = head[key];
            head[key] = i;
        }
        matches[i] = found;
    }
    return matches;
}

// A cheap parse in bits (control bits and plain bytes alike), worked out forwards: each position keeps the
// cheapest way found to reach it and the offset of the last match on that way, which a repeat may use again.
// A list of tokens {literal}, {offset, length} or {repeat: true, offset, length}.
function parse(data) {
    const n = data.length;
    const matches = findMatches(data);
    const cost = new Float64Array(n + 1).fill(Infinity);
    const last = new Int32Array(n + 1);
    const fromLength = new Int32Array(n + 1);
    const fromOffset = new Int32Array(n + 1);
    const fromRepeat = new Uint8Array(n + 1);
    cost[0] = 0;
    const reach = (i, length, offset, repeat, bits) => {
        if (bits < cost[i + length]) {
            cost[i + length] = bits;
            fromLength[i + length] = length;
            fromOffset[i + length] = offset;
            fromRepeat[i + length] = repeat;
            last[i + length] = length === 1 ? last[i] : offset;
        }
    };
    for (let i = 0; i < n; i++) {
        reach(i, 1, 0, 0, cost[i] + 9);
        const repeat = last[i];
        if (repeat > 0 && repeat <= i) {
            let longest = 0;
            while (i + longest < n && data[i + longest] === data[i + longest - repeat]) longest++;
            for (const length of lengths(MIN_MATCH, longest)) {
                reach(i, length, repeat, 1, cost[i] + repeatBits(length));
            }
        }
        let shortest = MIN_MATCH;
        for (const [offset, longest] of matches[i]) {
            for (const length of lengths(shortest, longest)) {
                reach(i, length, offset, 0, cost[i] + matchBits(offset, length));
            }
            shortest = longest + 1;
        }
    }
    const tokens = [];
    for (let i = n; i > 0; i -= fromLength[i]) {
        if (fromLength[i] === 1) tokens.push({ literal: data[i - 1] });
        else tokens.push({ repeat: fromRepeat[i] === 1, offset: fromOffset[i], length: fromLength[i] });
    }
    return tokens.reverse();
}

// The stream writer: bits go into the control byte last reserved, a new one reserved at the current end when
// it is full.
function streamWriter() {
    const bytes = [];
    let control = -1;
    let mask = 0;
    return {
        bit(value) {
            if (mask === 0) {
                control = bytes.length;
                bytes.push(0);
                mask = 0x80;
            }
            if (value) bytes[control] |= mask;
            mask >>= 1;
        },
        byte(value) {
            bytes.push(value);
        },
        gamma(n) {
            let top = 1;
            while (top * 2 <= n) top *= 2;
            for (top >>= 1; top > 0; top >>= 1) {
                this.bit(n & top);
                this.bit(top > 1);
            }
        },
        bytes,
    };
}

// pack(data): the stream of data (a Buffer or Uint8Array), a Buffer.
function pack(data) {
    if (data.length > 65280) throw new Error(`lz_pack: ${data.length} bytes, more than a .COM holds`);
    const out = streamWriter();
    for (const token of parse(data)) {
        if (token.literal !== undefined) {
            out.bit(0);
            out.byte(token.literal);
        } else if (token.repeat) {
            out.bit(1);
            out.gamma(2);
            out.gamma(token.length);
        } else {
            out.bit(1);
            out.gamma(((token.offset - 1) >> 8) + 3);
            out.byte((token.offset - 1) & 0xff);
            out.gamma(token.length);
        }
    }
    return Buffer.from(out.bytes);
}

// unpack(stream, length, observe): the image of length bytes, expanded as dos/unpack.asm does; observe(written,
// read), if given, is called before each byte the expander writes with the bytes written and read so far
// (what the room between the stream and the image must allow for, the stream being expanded in place).
function unpack(stream, length, observe) {
    const out = Buffer.alloc(length);
    let read = 0;
    let written = 0;
    let control = 0;
    let left = 0;
    let offset = 0;
    const next = () => {
        if (read >= stream.length) throw new Error("lz_pack: the stream ends inside a token");
        return stream[read++];
    };
    const bit = () => {
        if (left === 0) {
            control = next();
            left = 8;
        }
        left--;
        return (control >> left) & 1;
    };
    const gamma = () => {
        let n = 1;
        do n = n * 2 + bit();
        while (bit());
        return n;
    };
    const put = (value) => {
        if (written >= length) throw new Error("lz_pack: the stream runs past the image");
        if (observe) observe(written, read);
        out[written++] = value;
    };
    while (written < length) {
        if (!bit()) {
            put(next());
            continue;
        }
        const high = gamma();
        if (high > 2) offset = (high - 3) * 256 + next() + 1;
        const count = gamma();
        if (offset === 0) throw new Error("lz_pack: a repeat before any match");
        if (offset > written) throw new Error(`lz_pack: offset ${offset} before the image's start at ${written}`);
        for (let k = 0; k < count; k++) put(out[written - offset]);
    }
    return out;
}

// inPlaceRoom(stream, length): the least distance from the image's first byte to the stream's first byte that
// lets the expander write the image under the stream it reads: no byte written on one it has not read yet, nor
// past the stream's end (where dos/unpack.asm keeps its loop).
function inPlaceRoom(stream, length) {
    let room = 0;
    unpack(stream, length, (written, read) => {
        room = Math.max(room, written + 1 - read);
    });
    return room;
}

module.exports = { pack, unpack, inPlaceRoom, parse };
