// What every picture file PICTAKE saves starts with: the 54 bytes of BMP
// headers for a 640x400, 8-bit picture, then the fixed colour table (the
// palette sources may change entries 16 to 31 of a file's own copy).
"use strict";

const assert = require("node:assert/strict");

const HEADER_SIZE = 1078;
const FILE_SIZE = 257078;

// Colour table entries that are not black, as blue, green, red.
const COLOURS = {
    1: [0x00, 0x00, 0x80], 2: [0x00, 0x80, 0x00], 3: [0x00, 0x80, 0x80], 4: [0x80, 0x00, 0x00],
    5: [0x80, 0x00, 0x80], 6: [0x80, 0x80, 0x00], 7: [0xc0, 0xc0, 0xc0], 8: [0xc0, 0xdc, 0xc0],
    9: [0xf0, 0xc8, 0xa4], 17: [0x80, 0x00, 0x00], 18: [0x00, 0x00, 0x80], 19: [0x80, 0x00, 0x80],
    20: [0x00, 0x80, 0x00], 21: [0x80, 0x80, 0x00], 22: [0x00, 0x80, 0x80], 23: [0x80, 0x80, 0x80],
    24: [0xc0, 0xc0, 0xc0], 25: [0xf0, 0x00, 0x00], 26: [0x00, 0x00, 0xf0], 27: [0xf0, 0x00, 0xf0],
    28: [0x00, 0xf0, 0x00], 29: [0xf0, 0xf0, 0x00], 30: [0x00, 0xf0, 0xf0], 31: [0xf0, 0xf0, 0xf0],
    246: [0xf0, 0xfb, 0xff], 247: [0xa4, 0xa0, 0xa0], 248: [0x80, 0x80, 0x80], 249: [0x00, 0x00, 0xff],
    250: [0x00, 0xff, 0x00], 251: [0x00, 0xff, 0xff], 252: [0xff, 0x00, 0x00], 253: [0xff, 0x00, 0xff],
    254: [0xff, 0xff, 0x00], 255: [0xff, 0xff, 0xff],
};

function expectedHeader() {
    const h = Buffer.alloc(HEADER_SIZE);
    h.write("BM", 0, "latin1");
    h.writeUInt32LE(FILE_SIZE, 2);
    h.writeUInt32LE(HEADER_SIZE, 10);
    h.writeUInt32LE(40, 14);
    h.writeInt32LE(640, 18);
    h.writeInt32LE(400, 22);
    h.writeUInt16LE(1, 26);
    h.writeUInt16LE(8, 28);
    h.writeUInt32LE(256000, 34);
    h.writeUInt32LE(256, 46);
    h.writeUInt32LE(42, 50);
    for (const [entry, bgr] of Object.entries(COLOURS)) {
        Buffer.from(bgr).copy(h, 54 + Number(entry) * 4);
    }
    return h;
}

// data (a file's contents, or null when it was not written) is a full picture file with that header and table.
function assertIsBmp(data, what) {
    assert.notEqual(data, null, `${what} was not written`);
    assert.equal(data.length, FILE_SIZE, `${what} size`);
    assert.ok(data.subarray(0, HEADER_SIZE).equals(expectedHeader()), `${what}: header and colour table`);
}

// The picture files of a run (Run.files()), sorted.
function images(run) {
    return run
        .files()
        .filter((f) => /\.BMP$/i.test(f))
        .sort();
}

module.exports = { HEADER_SIZE, FILE_SIZE, COLOURS, expectedHeader, assertIsBmp, images };
