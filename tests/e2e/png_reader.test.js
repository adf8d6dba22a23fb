// The strict PNG reader of the tests (lib/png_reader.js), on files built here: a good palette PNG of every
// bit depth and filter type reads back to its indices, a good 8-bit RGB one to its colours, and each fault the reader is there to catch (a CRC,
// the chunk order, IHDR's fields, the zlib header, the Adler-32, a stream that ends early or leaves bytes
// behind, the inflated size, a filter type, an index past the palette) is refused with its reason. No
// emulator: the files are made with node's zlib.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const { decodePng, crc32, adler32 } = require("./lib/png_reader");

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

function ihdr(width, height, depth, fields = {}) {
    const d = Buffer.alloc(13);
    d.writeUInt32BE(width, 0);
    d.writeUInt32BE(height, 4);
    d[8] = depth;
    d[9] = fields.colourType ?? 3;
    d[10] = fields.compression ?? 0;
    d[11] = fields.filterMethod ?? 0;
    d[12] = fields.interlace ?? 0;
    return d;
}

const END = ["IEND", Buffer.alloc(0)];
const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// The filtered lines of indices (rows of width indices) with filter type f on line y (filterOf(y)); with
// pixelBytes 3 the rows are bytes of 8-bit RGB pixels (depth 8).
function filtered(rows, depth, filterOf, pixelBytes = 1) {
    const perByte = 8 / depth;
    const rowBytes = Math.ceil((rows[0].length * depth) / 8);
    const out = [];
    let prior = Buffer.alloc(rowBytes);
    rows.forEach((indices, y) => {
        const raw = Buffer.alloc(rowBytes);
        indices.forEach((v, x) => {
            raw[Math.floor(x / perByte)] |= v << (8 - depth * ((x % perByte) + 1));
        });
        const f = filterOf(y);
        const line = Buffer.alloc(rowBytes + 1);
        line[0] = f;
        for (let x = 0; x < rowBytes; x++) {
            const a = x >= pixelBytes ? raw[x - pixelBytes] : 0;
            const b = prior[x];
            const c = x >= pixelBytes ? prior[x - pixelBytes] : 0;
            const p = a + b - c;
            const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
            const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            line[1 + x] = (raw[x] - [0, a, b, (a + b) >> 1, paeth][f] + 256) & 0xff;
        }
        out.push(line);
        prior = raw;
    });
    return Buffer.concat(out);
}

// A file of the given parts; each may be replaced by a test to make it faulty.
function build(parts = {}) {
    const width = parts.width ?? 13;
    const height = parts.height ?? 7;
    const depth = parts.depth ?? 8;
    const entries = parts.entries ?? 5;
    const rows = [];
    for (let y = 0; y < height; y++) {
        rows.push(Array.from({ length: width }, (_, x) => (x * 3 + y * 2 + (x >> 2)) % entries));
    }
    const data = parts.data ?? filtered(rows, depth, parts.filterOf ?? ((y) => y % 5));
    const stream = parts.stream ?? zlib.deflateSync(data);
    const palette = Buffer.alloc(entries * 3);
    for (let i = 0; i < palette.length; i++) {
        palette[i] = (i * 37) & 0xff;
    }
    const half = Math.floor(stream.length / 2);
    const chunks = parts.chunks ?? [
        ["IHDR", parts.ihdr ?? ihdr(width, height, depth, parts.fields)],
        ["PLTE", palette],
        ["IDAT", stream.subarray(0, half)],
        ["IDAT", stream.subarray(half)],
        ["IEND", Buffer.alloc(0)],
    ];
    return { file: Buffer.concat([SIGNATURE, ...chunks.map(([t, d]) => chunk(t, d))]), rows, palette, stream };
}

test("good files of each bit depth and every filter type read back to their indices", () => {
    for (const depth of [1, 2, 4, 8]) {
        const entries = Math.min(5, 1 << depth);
        const { file, rows, palette } = build({ depth, entries });
        const png = decodePng(file);
        assert.equal(png.width, 13);
        assert.equal(png.height, 7);
        assert.equal(png.bitDepth, depth);
        assert.deepEqual(Buffer.from(png.palette), palette);
        assert.deepEqual(Array.from(png.indices), rows.flat(), `depth ${depth}`);
        assert.deepEqual(png.filters, [2, 2, 1, 1, 1]);
    }
});

test("a good 8-bit RGB file, every filter type, with and without a suggested palette, reads back to its colours", () => {
    const width = 11;
    const rows = [];
    for (let y = 0; y < 7; y++) {
        rows.push(Array.from({ length: width * 3 }, (_, i) => (i * 29 + y * 83 + (i % 3) * 101) & 0xff));
    }
    const stream = zlib.deflateSync(filtered(rows, 8, (y) => y % 5, 3));
    const rgbHeader = ihdr(width, 7, 8, { colourType: 2 });
    for (const suggested of [false, true]) {
        const chunks = [["IHDR", rgbHeader], ...(suggested ? [["PLTE", Buffer.alloc(30, 7)]] : []), ["IDAT", stream], END];
        const png = decodePng(Buffer.concat([SIGNATURE, ...chunks.map(([t, d]) => chunk(t, d))]));
        assert.deepEqual([png.width, png.height, png.bitDepth, png.colourType], [width, 7, 8, 2]);
        assert.deepEqual(Array.from(png.rgb), rows.flat(), `PLTE ${suggested}`);
        assert.equal(png.indices.length, 0);
        assert.deepEqual(png.filters, [2, 2, 1, 1, 1]);
    }
});

test("the checksums have their known values", () => {
    assert.equal(crc32(Buffer.from("123456789")), 0xcbf43926);
    assert.equal(adler32(Buffer.from("Wikipedia")), 0x11e60398);
    // All 255: the sums grow fastest, the modulus must be taken in time (the values are zlib's).
    const long = Buffer.alloc(100000, 0xff);
    assert.equal(adler32(long), 0x149a302c);
    assert.equal(crc32(long), 0x68c6cec4);
});

test("every fault is refused with its reason", () => {
    const good = build();
    const adlerAt = good.stream.length - 4;
    const withTail = Buffer.concat([good.stream.subarray(0, adlerAt), Buffer.from([0]), good.stream.subarray(adlerAt)]);
    const badAdler = Buffer.from(good.stream);
    badAdler[badAdler.length - 1] ^= 1;
    const ends = zlib.deflateRawSync(filtered(good.rows, 8, () => 0));
    const header = Buffer.from([0x78, 0x9c]);
    const restart = (cmf, flg) => Buffer.concat([Buffer.from([cmf, flg]), good.stream.subarray(2)]);
    const zeros = Array(6).fill(Array(13).fill(0));
    const cases = [
        { name: "signature", file: Buffer.concat([Buffer.from([0x88]), good.file.subarray(1)]), reason: /signature/ },
        {
            name: "a CRC",
            file: (() => {
                const f = Buffer.from(good.file);
                f[20] ^= 1; // inside IHDR's data
                return f;
            })(),
            reason: /CRC of IHDR/,
        },
        { name: "a chunk past the end", file: good.file.subarray(0, good.file.length - 3), reason: /past the end/ },
        { name: "bytes after IEND", file: Buffer.concat([good.file, Buffer.from([0])]), reason: /after IEND/ },
        {
            name: "PLTE after IDAT",
            file: build({ chunks: [["IHDR", ihdr(13, 7, 8)], ["IDAT", good.stream], ["PLTE", good.palette], END] }).file,
            reason: /no IDAT after PLTE/,
        },
        {
            name: "IDAT chunks apart",
            file: build({
                chunks: [
                    ["IHDR", ihdr(13, 7, 8)],
                    ["PLTE", good.palette],
                    ["IDAT", good.stream.subarray(0, 5)],
                    ["tEXt", Buffer.from("a")],
                    ["IDAT", good.stream.subarray(5)],
                    END,
                ],
            }).file,
            reason: /apart/,
        },
        {
            name: "no IEND",
            file: build({ chunks: [["IHDR", ihdr(13, 7, 8)], ["PLTE", good.palette], ["IDAT", good.stream]] }).file,
            reason: /IEND/,
        },
        // RGB is read at 8 bits a sample only; grey and alpha not at all.
        { name: "colour type 2 at 4 bits", file: build({ depth: 4, fields: { colourType: 2 } }).file, reason: /colour type 2, bit depth 4/ },
        { name: "colour type 6", file: build({ fields: { colourType: 6 } }).file, reason: /colour type 6/ },
        {
            name: "a palette image without PLTE",
            file: build({ chunks: [["IHDR", ihdr(13, 7, 8)], ["IDAT", good.stream], END] }).file,
            reason: /not one PLTE/,
        },
        { name: "interlace", file: build({ fields: { interlace: 1 } }).file, reason: /interlace 1/ },
        { name: "a palette past 1 bit", file: build({ depth: 1, entries: 3 }).file, reason: /PLTE of 9 bytes/ },
        { name: "the check bits", file: build({ stream: restart(0x78, 0x9d) }).file, reason: /zlib header/ },
        { name: "a preset dictionary", file: build({ stream: restart(0x78, 0xbb) }).file, reason: /zlib header/ },
        { name: "Adler-32", file: build({ stream: badAdler }).file, reason: /Adler-32/ },
        { name: "a byte left after the deflate data", file: build({ stream: withTail }).file, reason: /ends after/ },
        {
            name: "deflate data cut short",
            file: build({ stream: Buffer.concat([header, ends.subarray(0, ends.length - 2), Buffer.alloc(4)]) }).file,
            reason: /deflate stream/,
        },
        { name: "the inflated size", file: build({ data: Buffer.alloc(14 * 7 + 1) }).file, reason: /bytes inflated/ },
        { name: "filter type 5", file: build({ filterOf: (y) => (y === 3 ? 5 : 0) }).file, reason: /filter type 5 on line 3/ },
        {
            name: "an index past the palette",
            file: build({ data: Buffer.concat([Buffer.from([0, 9]), Buffer.alloc(12), filtered(zeros, 8, () => 0)]) }).file,
            reason: /index 9 at 0, 0 past the palette/,
        },
    ];
    for (const c of cases) {
        assert.throws(() => decodePng(c.file), c.reason, c.name);
    }
});
