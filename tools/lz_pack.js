// The LZ77 coder of PICTAKE.COM's image (tools/pack_com.js writes the program, dos/unpack.asm expands it).
//
// The packed stream mixes two kinds in the order the expander reads them: control words (16 bits, low byte
// first), whose bits it takes from the top down as it needs them, and plain bytes (a literal, an offset's low
// byte, a short match). A control word is fetched when the last one runs out, so the coder reserves its place
// in the stream at the moment the expander would read it: before any plain byte that follows that bit in the
// reading order.
//
// A token is either
//   0, gamma(C + 1), C bytes             a run of C literals (C >= 1), copied as they are;
//   1, 1, a byte B                       a short match: B >> 1 bytes back (1 to 127), 2 + (B & 1) bytes long;
//   1, 0, gamma(H), a byte, gamma(L)     a match: offset (H - 3) * 256 + byte + 1 back, L bytes (L >= 2); H = 2
//                                        (no byte) takes the last match's offset again.
// A run of literals is always followed by a match (or the image's end), so the match's first 1 is left out
// there. gamma(n), n >= 2, is n's bits below its top one, from the top down, each followed by 1 if more follow,
// 0 after the last (2 bits for 2 and 3, 4 for 4 to 7, ...). The stream ends where the image does: the expander
// knows the image's length. Offsets go up to 65,535; an image of up to 65,280 bytes (a .COM) needs no more.
//
// The expander's instructions go mostly on the tokens, not on the bytes (a run and a match's copy are one REP
// MOVSB each): the parse weighs a token's bits and what it costs the expander (DECODE_WEIGHT bits an
// instruction), so that a byte more in the file buys many instructions fewer.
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

// What a token costs the expander (dos/unpack.asm) in instructions, as the emulator counts them (a string
// instruction without REP two, each turn of a REP one): a control bit is two, and a word's fetch of six more
// every sixteenth; a gamma one and four a pair of bits on top of them.
const BIT = 2 + 6 / 16;
const gammaInstructions = (n) => 1 + gammaBits(n) * BIT + gammaBits(n);
// The bits a token adds to the stream and its instructions, its first bit (1 for a match) included: a match
// right after a run of literals has one bit and BIT + 1 instructions fewer. A match's copy and the test for
// the image's end are seven, its bytes one each.
const FLAG = [1, BIT + 1];
const COPY = 7;
const runCost = (count) => [1 + gammaBits(count + 1) + 8 * count, BIT + 1 + gammaInstructions(count + 1) + 3 + count];
const shortCost = (length) => [2 + 8, FLAG[1] + BIT + 1 + 7 + COPY + length];
// H, the gamma of a match's offset, is read in line for 2 and 3, in a loop above.
const highInstructions = (high) => 3 * BIT + 3 + (high === 3 ? 5 : high > 3 ? gammaInstructions(high) - 1 - 2 * BIT - 2 + 9 : 0);
const matchCost = (offset, length) => {
    const high = ((offset - 1) >> 8) + 3;
    const bits = 2 + gammaBits(high) + 8 + gammaBits(length);
    return [bits, FLAG[1] + highInstructions(high) + gammaInstructions(length) + COPY + length];
};
const repeatCost = (length) => [2 + gammaBits(2) + gammaBits(length), FLAG[1] + highInstructions(2) + gammaInstructions(length) + COPY + length];
// The bits a parse gives for an instruction fewer: a third of a bit for a token fewer, which mostly breaks ties
// towards fewer tokens. More buys instructions dearly: 0.05 gives 5 % fewer for 61 bytes more, 0.1 gives 18 %
// for 357, 0.2 gives 39 % for 1,402 (PICTAKE's image); the file has no room for that.
const DECODE_WEIGHT = 0.01;
const SHORT_OFFSET = 127;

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

// A cheap parse, worked out forwards over two states at each position: 0, the next token has its first bit;
// 1, a run of literals came just before, so a match follows without it. Each keeps the cheapest way found to
// reach it (bits plus DECODE_WEIGHT an instruction) and the offset of the last match on that way, which a
// repeat may use again. A list of tokens {literals}, {offset, length, short} or {repeat: true, offset, length}.
function parse(data) {
    const n = data.length;
    const matches = findMatches(data);
    const states = [0, 1].map(() => ({
        cost: new Float64Array(n + 1).fill(Infinity),
        last: new Int32Array(n + 1),
        length: new Int32Array(n + 1),
        offset: new Int32Array(n + 1),
        kind: new Uint8Array(n + 1),
        from: new Uint8Array(n + 1),
    }));
    states[0].cost[0] = 0;
    const RUN = 0, MATCH = 1, SHORT = 2, REPEAT = 3;
    // A run of literals may be any length, but beyond this the parse only carries it on where no match starts.
    const SHORT_RUN = 64;
    const reach = (state, i, length, offset, kind, [bits, instructions], next) => {
        const from = states[state];
        const to = states[next];
        const total = from.cost[i] + bits + DECODE_WEIGHT * instructions;
        if (total < to.cost[i + length]) {
            to.cost[i + length] = total;
            to.length[i + length] = length;
            to.offset[i + length] = offset;
            to.kind[i + length] = kind;
            to.from[i + length] = state;
            to.last[i + length] = kind === RUN ? from.last[i] : offset;
        }
    };
    const repeatLength = (i, offset) => {
        let longest = 0;
        while (i + longest < n && data[i + longest] === data[i + longest - offset]) longest++;
        return longest;
    };
    for (let i = 0; i < n; i++) {
        for (let state = 0; state < 2; state++) {
            if (states[state].cost[i] === Infinity) continue;
            if (state === 0) {
                for (let count = 1; i + count <= n; count++) {
                    reach(0, i, count, 0, RUN, runCost(count), i + count === n ? 0 : 1);
                    if (count >= SHORT_RUN && i + count < n && matches[i + count].length > 0) break;
                }
            }
            // After a run the match's first bit is left out.
            const cut = ([bits, instructions]) => (state === 1 ? [bits - FLAG[0], instructions - FLAG[1]] : [bits, instructions]);
            const repeat = states[state].last[i];
            if (repeat > 0 && repeat <= i) {
                for (const length of lengths(MIN_MATCH, repeatLength(i, repeat))) {
                    reach(state, i, length, repeat, REPEAT, cut(repeatCost(length)), 0);
                }
            }
            let shortest = MIN_MATCH;
            for (const [offset, longest] of matches[i]) {
                for (const length of lengths(shortest, longest)) {
                    reach(state, i, length, offset, MATCH, cut(matchCost(offset, length)), 0);
                    if (offset <= SHORT_OFFSET && length <= 3) reach(state, i, length, offset, SHORT, cut(shortCost(length)), 0);
                }
                shortest = longest + 1;
            }
        }
    }
    const tokens = [];
    for (let i = n, state = 0; i > 0; ) {
        const at = states[state];
        const length = at.length[i];
        const kind = at.kind[i];
        if (kind === RUN) tokens.push({ literals: data.subarray(i - length, i) });
        else tokens.push({ repeat: kind === REPEAT, short: kind === SHORT, offset: at.offset[i], length });
        state = at.from[i];
        i -= length;
    }
    return tokens.reverse();
}

// The stream writer: bits go into the control word last reserved, a new one reserved at the current end when
// it is full.
function streamWriter() {
    const bytes = [];
    let control = -1;
    let mask = 0;
    return {
        bit(value) {
            if (mask === 0) {
                control = bytes.length;
                bytes.push(0, 0);
                mask = 0x8000;
            }
            if (value) {
                bytes[control] |= mask & 0xff;
                bytes[control + 1] |= mask >> 8;
            }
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
    let afterRun = false;
    for (const token of parse(data)) {
        if (token.literals !== undefined) {
            out.bit(0);
            out.gamma(token.literals.length + 1);
            for (const literal of token.literals) out.byte(literal);
            afterRun = true;
            continue;
        }
        if (!afterRun) out.bit(1);
        afterRun = false;
        if (token.short) {
            out.bit(1);
            out.byte(token.offset * 2 + token.length - 2);
        } else if (token.repeat) {
            out.bit(0);
            out.gamma(2);
            out.gamma(token.length);
        } else {
            out.bit(0);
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
            control |= next() << 8;
            left = 16;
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
    let afterRun = false;
    while (written < length) {
        if (!afterRun && !bit()) {
            const count = gamma() - 1;
            for (let k = 0; k < count; k++) {
                const literal = next();
                put(literal);
            }
            afterRun = true;
            continue;
        }
        afterRun = false;
        let count;
        if (bit()) {
            const byte = next();
            if (byte < 2) throw new Error("lz_pack: a short match 0 bytes back");
            offset = byte >> 1;
            count = 2 + (byte & 1);
        } else {
            const high = gamma();
            if (high > 2) offset = (high - 3) * 256 + next() + 1;
            count = gamma();
        }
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
