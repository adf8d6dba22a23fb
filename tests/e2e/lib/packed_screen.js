// The PC-9821's 256-colour screen as PACKSCRN paints it (tests/fixtures/packscrn.cpp), for the tests that
// save it (packed.test.js, png_packed.test.js): the files a boot needs, a picture against the emulator's
// screenshot, and PACKSCRN's dumps of the bank registers and the palette.
//
//   files() -> { "PICTAKE.COM", "PACKSCRN.COM" }
//   differing(name, picture, shot, height, artifacts) -> the count of pixels whose colour differs;
//       picture: { width, height, rgba } (as decodeBmp answers); artefacts in the folder artifacts when any
//   dumped(run, letter) -> PACKSCRN dump=letter's bytes: bank registers, colour number, then green, red,
//       blue of each entry
//   assertLeftAlone(before, after): the banks 3 and 9 and colour number 5Ah as PACKSCRN set them, the
//       palette as it was
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./pc98");
const { writePng } = require("./image");

const WIDTH = 640;

const files = () => ({ "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "PACKSCRN.COM": pc98.fixture("packscrn") });

function differing(name, picture, shot, height, artifacts) {
    assert.equal(picture.width, WIDTH);
    assert.equal(picture.height, height);
    assert.equal(shot.width, WIDTH);
    assert.equal(shot.height, height);
    let n = 0;
    const first = [];
    for (let i = 0; i < WIDTH * height; i++) {
        const o = i * 4;
        const same = picture.rgba[o] === shot.data[o] && picture.rgba[o + 1] === shot.data[o + 1] &&
            picture.rgba[o + 2] === shot.data[o + 2];
        if (!same) {
            n++;
            if (first.length < 8) {
                first.push(`(${i % WIDTH}, ${Math.floor(i / WIDTH)}) file ${[...picture.rgba.subarray(o, o + 3)]} ` +
                    `screen ${[...shot.data.subarray(o, o + 3)]}`);
            }
        }
    }
    if (n > 0) {
        fs.mkdirSync(artifacts, { recursive: true });
        writePng(path.join(artifacts, `${name}-file.png`), { width: WIDTH, height, data: picture.rgba });
        writePng(path.join(artifacts, `${name}-screen.png`), shot);
        console.log(`${name}: ${n} pixels differ, first ${first.join("; ")}`);
    }
    return n;
}

function dumped(run, letter) {
    const bytes = run.file(`${letter}.BIN`);
    assert.ok(bytes, `${letter}.BIN written`);
    assert.equal(bytes.length, 3 + 256 * 3);
    return bytes;
}

function assertLeftAlone(before, after) {
    assert.deepEqual([...after.subarray(0, 3)], [3, 9, 0x5a], "bank registers 3 and 9, colour number 5Ah");
    assert.deepEqual([...before.subarray(0, 3)], [3, 9, 0x5a]);
    assert.ok(Buffer.compare(before, after) === 0, "the palette as it was");
}

module.exports = { WIDTH, files, differing, dumped, assertLeftAlone };
