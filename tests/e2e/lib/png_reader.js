// A strict reader of palette PNG files and 8-bit RGB ones, for the tests: it accepts a file only when every
// part of it is as the PNG format has it, and says what is wrong otherwise.
//
//   decodePng(bytes) -> { width, height, bitDepth, colourType (3 palette, 2 RGB),
//                         palette: Uint8Array (R, G, B per entry; empty for RGB without PLTE),
//                         indices: Uint8Array (top line first, indices[y * width + x] a palette entry; RGB: none),
//                         rgb: Uint8Array (RGB only: R, G, B a pixel, top line first),
//                         chunks: [{ type, length }], filters: [count of lines of each filter type 0 to 4] }
//       Throws an Error naming the fault: the signature; a chunk past the end or with a wrong CRC-32 (our
//       own CRC, not zlib's); the order (IHDR first, PLTE before the IDAT chunks, which follow one another,
//       IEND last and nothing after it; ancillary chunks anywhere between); IHDR's fields (colour type 3, bit
//       depth 1, 2, 4 or 8, or colour type 2 and bit depth 8; compression, filter method and interlace 0);
//       PLTE's size (1 to 2^depth entries; for RGB 256 at most, and it may be left out);
//       the zlib header (method 8, a window of at most 32 K, the check bits, no dictionary); a deflate stream
//       that node's zlib cannot inflate, or that ends before the stream's last four bytes or leaves any
//       behind; the Adler-32 (our own); the inflated size; a filter type past 4; an index past the palette.
//   crc32(bytes), adler32(bytes)   the checksums as the reader computes them.
"use strict";

const zlib = require("node:zlib");

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) {
        c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function adler32(bytes) {
    let a = 1;
    let b = 0;
    for (let i = 0; i < bytes.length; i++) {
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    return ((b << 16) | a) >>> 0;
}

function fail(what) {
    throw new Error(`PNG: ${what}`);
}

// The chunks in file order, each CRC checked.
function readChunks(b) {
    if (b.length < 8 || SIGNATURE.some((v, i) => b[i] !== v)) {
        fail("no PNG signature");
    }
    const chunks = [];
    let at = 8;
    while (at < b.length) {
        if (at + 12 > b.length) {
            fail(`a chunk's head past the end at ${at}`);
        }
        const length = b.readUInt32BE(at);
        if (length > 0x7fffffff || at + 12 + length > b.length) {
            fail(`chunk at ${at} of length ${length} past the end`);
        }
        const type = b.toString("latin1", at + 4, at + 8);
        if (!/^[A-Za-z]{4}$/.test(type)) {
            fail(`chunk type ${JSON.stringify(type)} at ${at}`);
        }
        const crc = b.readUInt32BE(at + 8 + length);
        if (crc32(b.subarray(at + 4, at + 8 + length)) !== crc) {
            fail(`CRC of ${type} at ${at}`);
        }
        chunks.push({ type, length, data: b.subarray(at + 8, at + 8 + length) });
        at += 12 + length;
        if (type === "IEND") {
            break;
        }
    }
    if (at !== b.length) {
        fail(`${b.length - at} bytes after IEND`);
    }
    return chunks;
}

function checkOrder(chunks, paletteNeeded) {
    const types = chunks.map((c) => c.type);
    if (types[0] !== "IHDR" || types.lastIndexOf("IHDR") !== 0) {
        fail(`IHDR not first and alone: ${types.join(" ")}`);
    }
    if (types[types.length - 1] !== "IEND" || types.indexOf("IEND") !== types.length - 1) {
        fail(`IEND not last and alone: ${types.join(" ")}`);
    }
    const plte = types.indexOf("PLTE");
    const firstIdat = types.indexOf("IDAT");
    const lastIdat = types.lastIndexOf("IDAT");
    if ((paletteNeeded && plte < 0) || types.lastIndexOf("PLTE") !== plte) {
        fail(`not one PLTE: ${types.join(" ")}`);
    }
    if (firstIdat < 0 || firstIdat < plte) {
        fail(`no IDAT after PLTE: ${types.join(" ")}`);
    }
    for (let i = firstIdat; i <= lastIdat; i++) {
        if (types[i] !== "IDAT") {
            fail(`IDAT chunks apart: ${types.join(" ")}`);
        }
    }
    for (const t of types) {
        const critical = t[0] === t[0].toUpperCase();
        if (critical && !["IHDR", "PLTE", "IDAT", "IEND"].includes(t)) {
            fail(`unknown critical chunk ${t}`);
        }
    }
}

function readHeader(data) {
    if (data.length !== 13) {
        fail(`IHDR of ${data.length} bytes`);
    }
    const h = {
        width: data.readUInt32BE(0),
        height: data.readUInt32BE(4),
        bitDepth: data[8],
        colourType: data[9],
        compression: data[10],
        filterMethod: data[11],
        interlace: data[12],
    };
    if (h.width === 0 || h.height === 0 || h.width > 0x7fffffff || h.height > 0x7fffffff) {
        fail(`size ${h.width} x ${h.height}`);
    }
    const palette = h.colourType === 3 && [1, 2, 4, 8].includes(h.bitDepth);
    const rgb = h.colourType === 2 && h.bitDepth === 8;
    if (!palette && !rgb) {
        fail(`colour type ${h.colourType}, bit depth ${h.bitDepth}: not a palette image nor 8-bit RGB`);
    }
    if (h.compression !== 0 || h.filterMethod !== 0 || h.interlace !== 0) {
        fail(`compression ${h.compression}, filter method ${h.filterMethod}, interlace ${h.interlace}`);
    }
    return h;
}

// The deflate data inflated, the zlib header and Adler-32 checked; the stream must end exactly before its
// Adler-32.
function inflateStream(stream) {
    if (stream.length < 6) {
        fail(`zlib stream of ${stream.length} bytes`);
    }
    const cmf = stream[0];
    const flg = stream[1];
    if ((cmf & 15) !== 8 || cmf >> 4 > 7 || ((cmf << 8) | flg) % 31 !== 0 || flg & 0x20) {
        fail(`zlib header ${cmf.toString(16)} ${flg.toString(16)}`);
    }
    const deflate = stream.subarray(2, stream.length - 4);
    let result;
    try {
        result = zlib.inflateRawSync(deflate, { info: true });
    } catch (error) {
        fail(`deflate stream: ${error.message}`);
    }
    const used = result.engine.bytesWritten;
    if (used !== deflate.length) {
        fail(`the deflate stream ends after ${used} of its ${deflate.length} bytes`);
    }
    const data = result.buffer;
    const adler = stream.readUInt32BE(stream.length - 4);
    if (adler32(data) !== adler) {
        fail(`Adler-32 ${adler.toString(16)}, the data's ${adler32(data).toString(16)}`);
    }
    return data;
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function decodePng(bytes) {
    const b = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const chunks = readChunks(b);
    if (chunks[0].type !== "IHDR") {
        fail(`IHDR not first: ${chunks.map((c) => c.type).join(" ")}`);
    }
    const h = readHeader(chunks[0].data);
    const isRgb = h.colourType === 2;
    checkOrder(chunks, !isRgb);
    const plteChunk = chunks.find((c) => c.type === "PLTE");
    const plte = plteChunk ? plteChunk.data : Buffer.alloc(0);
    const most = isRgb ? 256 : 1 << h.bitDepth;
    if (plteChunk && (plte.length === 0 || plte.length % 3 !== 0 || plte.length / 3 > most)) {
        fail(`PLTE of ${plte.length} bytes for bit depth ${h.bitDepth}`);
    }
    const stream = Buffer.concat(chunks.filter((c) => c.type === "IDAT").map((c) => c.data));
    const data = inflateStream(stream);
    // Bytes a pixel (at least one): the filters' left neighbour.
    const pixelBytes = isRgb ? 3 : 1;
    const rowBytes = Math.ceil((h.width * h.bitDepth * pixelBytes) / 8);
    if (data.length !== h.height * (rowBytes + 1)) {
        fail(`${data.length} bytes inflated, ${h.height * (rowBytes + 1)} expected`);
    }
    const entries = plte.length / 3;
    const indices = new Uint8Array(isRgb ? 0 : h.width * h.height);
    const rgb = new Uint8Array(isRgb ? rowBytes * h.height : 0);
    const filters = [0, 0, 0, 0, 0];
    let prior = new Uint8Array(rowBytes);
    for (let y = 0; y < h.height; y++) {
        const at = y * (rowBytes + 1);
        const filter = data[at];
        if (filter > 4) {
            fail(`filter type ${filter} on line ${y}`);
        }
        filters[filter]++;
        const row = new Uint8Array(rowBytes);
        for (let x = 0; x < rowBytes; x++) {
            const a = x >= pixelBytes ? row[x - pixelBytes] : 0;
            const up = prior[x];
            const c = x >= pixelBytes ? prior[x - pixelBytes] : 0;
            const predictor = [0, a, up, (a + up) >> 1, paeth(a, up, c)][filter];
            row[x] = (data[at + 1 + x] + predictor) & 0xff;
        }
        if (isRgb) {
            rgb.set(row, y * rowBytes);
            prior = row;
            continue;
        }
        const perByte = 8 / h.bitDepth;
        const mask = (1 << h.bitDepth) - 1;
        for (let x = 0; x < h.width; x++) {
            const shift = 8 - h.bitDepth * ((x % perByte) + 1);
            const index = (row[Math.floor(x / perByte)] >> shift) & mask;
            if (index >= entries) {
                fail(`index ${index} at ${x}, ${y} past the palette's ${entries} entries`);
            }
            indices[y * h.width + x] = index;
        }
        prior = row;
    }
    return {
        width: h.width,
        height: h.height,
        bitDepth: h.bitDepth,
        colourType: h.colourType,
        palette: new Uint8Array(plte),
        indices,
        rgb,
        chunks: chunks.map((c) => ({ type: c.type, length: c.length })),
        filters,
    };
}

module.exports = { decodePng, crc32, adler32 };
