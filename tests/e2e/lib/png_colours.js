// The colours of PICTAKE's files, three bytes a pixel, top line first, for the -png tests to compare: a
// plain BMP's through its colour table (or its own bytes at 24 bits), a PNG's as our strict reader decodes
// it (it throws on any fault), through its palette or, for an RGB one, as it stands.
"use strict";

const assert = require("node:assert/strict");
const { decodeBmp } = require("./image");
const { decodePng } = require("./png_reader");

// The plain file's colours, three bytes a pixel, top line first (640 x 400, or the height it has).
function rgbOfBmp(bmp) {
    const picture = decodeBmp(bmp);
    const count = picture.width * picture.height;
    const rgb = Buffer.alloc(count * 3);
    for (let p = 0; p < count; p++) {
        rgb[p * 3] = picture.rgba[p * 4];
        rgb[p * 3 + 1] = picture.rgba[p * 4 + 1];
        rgb[p * 3 + 2] = picture.rgba[p * 4 + 2];
    }
    return rgb;
}

// The colours our strict reader decodes (it throws on any fault of the file), of a 640 x height picture.
function rgbOfPng(png, height = 400) {
    const picture = decodePng(png);
    assert.deepEqual([picture.width, picture.height], [640, height], "the PNG's size");
    if (picture.colourType === 2) {
        return Buffer.from(picture.rgb);
    }
    const rgb = Buffer.alloc(640 * height * 3);
    for (let p = 0; p < 640 * height; p++) {
        const entry = picture.indices[p];
        assert.ok(entry * 3 + 2 < picture.palette.length, `pixel ${p}: index ${entry} beyond the palette`);
        rgb[p * 3] = picture.palette[entry * 3];
        rgb[p * 3 + 1] = picture.palette[entry * 3 + 1];
        rgb[p * 3 + 2] = picture.palette[entry * 3 + 2];
    }
    return rgb;
}

module.exports = { rgbOfBmp, rgbOfPng };
