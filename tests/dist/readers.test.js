// Other programs read the pictures that `make demo` leaves (or the BMP named by PICTAKE_BMP): ImageMagick
// (identify -regard-warnings, and its decoded pixels), Pillow, netpbm's bmptopnm and Chromium accept the
// plain file, and every one of them decodes the same pixels as the plain reading of the file below. The
// demo's -rle capture of the same screen (demo/RLE_00.bmp, or PICTAKE_RLE_BMP) decodes, in every one of
// them, to exactly those pixels; so does its -png capture (demo/PNG_00.png, or PICTAKE_PNG), in our strict
// reader, ImageMagick, Pillow, libpng and Chromium.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const readers = require("./readers");
const { assertSamePixels } = readers;
const { decodeBmp } = require("../e2e/lib/image");

const repoRoot = path.resolve(__dirname, "..", "..");
const bmpPath = process.env.PICTAKE_BMP || path.join(repoRoot, "demo", "IMAGE_00.bmp");
const rlePath = process.env.PICTAKE_RLE_BMP || path.join(repoRoot, "demo", "RLE_00.bmp");
const pngPath = process.env.PICTAKE_PNG || path.join(repoRoot, "demo", "PNG_00.png");

const WIDTH = 640;
const HEIGHT = 400;
// The file as its headers describe it, read here without any library: the colour index and the RGB of
// each pixel, top line first.
function readOurBmp(bytes) {
    assert.strictEqual(bytes.toString("latin1", 0, 2), "BM");
    const offBits = bytes.readUInt32LE(10);
    const headerSize = bytes.readUInt32LE(14);
    const width = bytes.readInt32LE(18);
    const height = bytes.readInt32LE(22);
    const bitCount = bytes.readUInt16LE(28);
    const compression = bytes.readUInt32LE(30);
    const used = bytes.readUInt32LE(46) || 256;
    assert.deepStrictEqual([headerSize, width, height, bitCount, compression], [40, WIDTH, HEIGHT, 8, 0]);
    const table = bytes.subarray(14 + headerSize, 14 + headerSize + used * 4);
    const stride = (width + 3) & ~3;
    const indices = Buffer.alloc(width * height);
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++) {
        const line = offBits + (height - 1 - y) * stride; // bottom line first
        for (let x = 0; x < width; x++) {
            const index = bytes[line + x];
            assert.ok(index < used, `pixel ${x},${y}: colour ${index} beyond the table's ${used}`);
            const p = y * width + x;
            indices[p] = index;
            rgb[p * 3] = table[index * 4 + 2];
            rgb[p * 3 + 1] = table[index * 4 + 1];
            rgb[p * 3 + 2] = table[index * 4];
        }
    }
    return { indices, rgb };
}

const picture = fs.readFileSync(bmpPath);
const ours = readOurBmp(picture);

test("the picture is not one colour: the comparisons below have something to compare", () => {
    assert.ok(ours.indices.some((v) => v !== ours.indices[0]), `${bmpPath} is all colour ${ours.indices[0]}`);
});

test("ImageMagick identifies the picture without a warning and decodes our pixels", () => {
    assert.match(readers.identify(bmpPath), /^BMP3? 640 400 \d+$/);
    assertSamePixels(readers.imageMagickRgb(bmpPath), ours.rgb, "ImageMagick");
});

test("Pillow reads the picture as a 256-colour image with our indices and colours", () => {
    const im = readers.pillow(bmpPath);
    assert.deepStrictEqual([im.format, im.mode, im.width, im.height], ["BMP", "P", 640, 400]);
    assertSamePixels(im.indices, ours.indices, "Pillow, indices", 1);
    assertSamePixels(im.rgb, ours.rgb, "Pillow, RGB");
});

test("netpbm's bmptopnm converts the picture to our pixels", () => {
    assertSamePixels(readers.bmptopnmRgb(bmpPath), ours.rgb, "bmptopnm");
});

test("the -rle capture of the same screen: BI_RLE8, smaller, and every reader decodes the plain file's pixels", () => {
    const rle = fs.readFileSync(rlePath);
    const decoded = decodeBmp(rle); // strict: throws unless the codes are as PICTAKE writes them
    assert.strictEqual(decoded.compression, 1);
    assert.ok(rle.length < picture.length / 4, `${rle.length} bytes, the plain file ${picture.length}`);
    assert.ok(rle.subarray(54, 1078).equals(picture.subarray(54, 1078)), "the colour table differs");
    assertSamePixels(Buffer.from(decoded.indices), ours.indices, "our decoder, indices", 1);
    readers.assertReadersDecode(rlePath, ours, "-rle");
});

test("the -png capture of the same screen: a strict PNG, smaller than -rle, with our colours in every reader", () => {
    const { decodePng } = require("../e2e/lib/png_reader");
    const png = fs.readFileSync(pngPath);
    const decoded = decodePng(png); // strict: throws on any fault of the file
    assert.deepStrictEqual([decoded.width, decoded.height], [WIDTH, HEIGHT]);
    const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
    decoded.indices.forEach((index, p) => {
        Buffer.from(decoded.palette.subarray(index * 3, index * 3 + 3)).copy(rgb, p * 3);
    });
    assertSamePixels(rgb, ours.rgb, "our strict PNG reader");
    readers.assertPngReadersDecode(pngPath, ours, "-png");
    assert.ok(png.length < fs.statSync(rlePath).size, `${png.length} bytes, the -rle file ${fs.statSync(rlePath).size}`);
});

test("Chromium draws the three files, plain, -rle and -png, with our pixels", () => {
    const [plain, rle, png] = readers.chromiumRgb([bmpPath, rlePath, pngPath]);
    for (const [answer, who] of [[plain, "Chromium, plain"], [rle, "Chromium, -rle"], [png, "Chromium, -png"]]) {
        if (answer instanceof Error) {
            throw answer;
        }
        assertSamePixels(answer, ours.rgb, who);
    }
});
