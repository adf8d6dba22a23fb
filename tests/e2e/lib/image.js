// Pictures for the end-to-end tests: the BMP files PICTAKE writes, and PNG
// files for people to look at.
//
//   decodeBmp(bytes) -> { width, height, bitCount, compression, offBits, sizeImage, clrUsed, clrImportant,
//                         palette: Uint8Array (B, G, R, 0 per entry), indices: Uint8Array | null,
//                         rgba: Uint8Array }
//       8-bit BMPs, uncompressed or BI_RLE8 (what PICTAKE writes, with and without -rle), and plain 24-bit
//       ones (its 256-colour screens whose text colours do not fit a colour table). `indices` and `rgba`
//       are top line first, whatever the file's line order; `indices[y * width + x]` is the colour table
//       index (null in a 24-bit file, which has no table). An RLE8 picture must be as PICTAKE writes it
//       (decodeRle8 below), else it throws.
//   decodeRle8(data, width, height) -> Uint8Array of indices, bottom line first
//       Strict: every piece inside its line, every line ended by 00 00, the picture by 00 01 with nothing
//       after it; no delta (PICTAKE writes none).
//   encodePng(image) -> Buffer      image = { width, height, data } with RGBA data (4 bytes a pixel,
//                                   top line first), e.g. what the emulator's screenshot gives.
//   writePng(path, image)           encodePng, then write the file.
//   CURVE[v]                        the intensity the emulator shows for analog level v (0 to 15); the file
//                                   holds v x 16 (HARNESS.md).
//   tableRgb(bmp, index) -> [r, g, b]   colour table entry index as the file holds it.
//   shownRgb(bmp, index) -> [r, g, b]   the colour the emulator shows for a file pixel of that index: the
//                                   graphics entries (16 to 31) through CURVE, the text entries as they are.
//   countIndices(bmp, predicate)    how many pixels have an index for which predicate holds.
"use strict";

const fs = require("node:fs");
const zlib = require("node:zlib");

function decodeBmp(bytes) {
    const b = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (b.length < 54 || b[0] !== 0x42 || b[1] !== 0x4d) {
        throw new Error("not a BMP file");
    }
    const offBits = b.readUInt32LE(10);
    const width = b.readInt32LE(18);
    const rawHeight = b.readInt32LE(22);
    const bitCount = b.readUInt16LE(28);
    const compression = b.readUInt32LE(30);
    const clrUsed = b.readUInt32LE(46);
    const clrImportant = b.readUInt32LE(50);
    const sizeImage = b.readUInt32LE(34);
    const height = Math.abs(rawHeight);
    if (bitCount === 24 && compression === 0) {
        const stride = (width * 3 + 3) & ~3;
        if (b.length < offBits + stride * height) {
            throw new Error(`BMP picture cut short: ${b.length} bytes, ${offBits + stride * height} needed`);
        }
        const rgba = new Uint8Array(width * height * 4);
        for (let y = 0; y < height; y++) {
            const line = offBits + (rawHeight > 0 ? height - 1 - y : y) * stride;
            for (let x = 0; x < width; x++) {
                const o = (y * width + x) * 4;
                rgba[o] = b[line + x * 3 + 2];
                rgba[o + 1] = b[line + x * 3 + 1];
                rgba[o + 2] = b[line + x * 3];
                rgba[o + 3] = 255;
            }
        }
        const palette = new Uint8Array(0);
        return { width, height, bitCount, compression, offBits, sizeImage, clrUsed, clrImportant, palette, indices: null, rgba };
    }
    if (bitCount !== 8 || (compression !== 0 && compression !== 1)) {
        throw new Error(`only 8-bit BMPs, plain or RLE8, and plain 24-bit ones are read (bit count ${bitCount}, ` +
            `compression ${compression})`);
    }
    const colours = clrUsed === 0 ? 256 : clrUsed;
    const palette = new Uint8Array(b.subarray(54, 54 + colours * 4));
    let stride = (width + 3) & ~3;
    let picture = b.subarray(offBits);
    if (compression === 1) {
        if (rawHeight < 0 || b.length !== offBits + sizeImage || b.readUInt32LE(2) !== b.length) {
            throw new Error(`RLE8 BMP: height ${rawHeight}, picture size ${sizeImage}, file size field ` +
                `${b.readUInt32LE(2)}, ${b.length} bytes`);
        }
        picture = decodeRle8(b.subarray(offBits), width, height);
        stride = width;
    } else if (b.length < offBits + stride * height) {
        throw new Error(`BMP picture cut short: ${b.length} bytes, ${offBits + stride * height} needed`);
    }
    const indices = new Uint8Array(width * height);
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++) {
        // A positive height stores the bottom line first.
        const fileLine = rawHeight > 0 ? height - 1 - y : y;
        const line = fileLine * stride;
        for (let x = 0; x < width; x++) {
            const index = picture[line + x];
            indices[y * width + x] = index;
            const o = (y * width + x) * 4;
            rgba[o] = palette[index * 4 + 2];
            rgba[o + 1] = palette[index * 4 + 1];
            rgba[o + 2] = palette[index * 4];
            rgba[o + 3] = 255;
        }
    }
    return { width, height, bitCount, compression, offBits, sizeImage, clrUsed, clrImportant, palette, indices, rgba };
}

function decodeRle8(data, width, height) {
    const pixels = new Uint8Array(width * height);
    let at = 0;
    let x = 0;
    let y = 0;
    const fail = (what) => {
        throw new Error(`RLE8 picture: ${what} at byte ${at} (line ${y}, pixel ${x})`);
    };
    for (;;) {
        if (at + 2 > data.length) fail("data end without end-of-bitmap");
        const [first, second] = [data[at], data[at + 1]];
        if (first !== 0) {
            if (y >= height || x + first > width) fail("encoded run past the line");
            pixels.fill(second, y * width + x, y * width + x + first);
            x += first;
            at += 2;
        } else if (second === 0) {
            if (y >= height || x !== width) fail("end-of-line before the line is full or after the last");
            x = 0;
            y++;
            at += 2;
        } else if (second === 1) {
            if (y !== height || at + 2 !== data.length) fail("end-of-bitmap not after the last line, or not last");
            return pixels;
        } else if (second === 2) {
            fail("delta");
        } else {
            if (y >= height || x + second > width || at + 2 + second + (second & 1) > data.length) {
                fail("absolute run past the line or the data");
            }
            if (second & 1 && data[at + 2 + second] !== 0) fail("pad byte not 0");
            pixels.set(data.subarray(at + 2, at + 2 + second), y * width + x);
            x += second;
            at += 2 + second + (second & 1);
        }
    }
}

const crcTable = (() => {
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
    for (const byte of bytes) {
        c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

function encodePng({ width, height, data }) {
    if (data.length !== width * height * 4) {
        throw new Error(`RGBA data of ${data.length} bytes for ${width}x${height}`);
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr[8] = 8; // bits per channel
    ihdr[9] = 6; // RGBA
    const raw = Buffer.alloc((width * 4 + 1) * height);
    for (let y = 0; y < height; y++) {
        raw[y * (width * 4 + 1)] = 0; // filter: none
        Buffer.from(data.buffer, data.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
    }
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk("IHDR", ihdr),
        chunk("IDAT", zlib.deflateSync(raw)),
        chunk("IEND", Buffer.alloc(0)),
    ]);
}

function writePng(path, image) {
    fs.writeFileSync(path, encodePng(image));
}

const CURVE = [0x00, 0x10, 0x20, 0x30, 0x45, 0x55, 0x65, 0x75, 0x8a, 0x9a, 0xaa, 0xba, 0xcf, 0xdf, 0xef, 0xff];

function tableRgb(bmp, index) {
    return [bmp.palette[index * 4 + 2], bmp.palette[index * 4 + 1], bmp.palette[index * 4]];
}

function shownRgb(bmp, index) {
    const rgb = tableRgb(bmp, index);
    return index >= 16 && index < 32 ? rgb.map((v) => CURVE[v >> 4]) : rgb;
}

function countIndices(bmp, predicate) {
    let n = 0;
    for (const index of bmp.indices) {
        if (predicate(index)) n++;
    }
    return n;
}

module.exports = { decodeBmp, decodeRle8, encodePng, writePng, CURVE, tableRgb, shownRgb, countIndices };
