// The pictures of the game-like fixtures (tests/fixtures/game.cpp, still.cpp), and what a screenshot or a
// capture holds of them.
//
//   gameFrame(n) -> Uint8Array(640 * 400)   colour numbers of GAME's frame n: lines 0-15 n in sixteen
//                                           blocks of 40 pixels (most significant bit left, 15 for a one,
//                                           0 for a zero), then band k (k = 1 to 24, 16 lines) in (n + k) mod 16.
//   stillPage(page) -> Uint8Array           STILL's page 0 (upright bands of 40 pixels, band b colour b) or
//                                           page 1 (bands of 16 lines, band r colour r mod 16).
//   screenshotColours(shot) -> Int16Array   the colour number of each pixel of an emulator screenshot, by
//                                           the fixtures' palette (green level c, red 15 - c, blue 7c mod 16,
//                                           shown through CURVE); -1 where a pixel is no such colour.
//   bmpColours(bmp) -> Int16Array           the same for a decoded capture (image.decodeBmp).
//   readFrame(colours) -> { n, differing }  the frame number the top blocks spell and how many pixels differ
//                                           from that frame; differing 0 means a whole frame.
//   differing(a, b) -> number               pixels in which two pictures differ.
//   distinctColours(colours) -> number      how many colour numbers a picture uses.
//   report(text) -> { name: number }        GAME.TXT's lines.
"use strict";

const { CURVE, shownRgb } = require("./image");

const WIDTH = 640;
const HEIGHT = 400;

function gameFrame(n) {
    const out = new Uint8Array(WIDTH * HEIGHT);
    for (let y = 0; y < HEIGHT; y++) {
        for (let x = 0; x < WIDTH; x++) {
            const c = y < 16 ? ((n >> (15 - Math.floor(x / 40))) & 1 ? 15 : 0) : (n + Math.floor(y / 16)) % 16;
            out[y * WIDTH + x] = c;
        }
    }
    return out;
}

function stillPage(page) {
    const out = new Uint8Array(WIDTH * HEIGHT);
    for (let y = 0; y < HEIGHT; y++) {
        for (let x = 0; x < WIDTH; x++) {
            out[y * WIDTH + x] = page === 0 ? Math.floor(x / 40) : Math.floor(y / 16) % 16;
        }
    }
    return out;
}

// "r,g,b" of each of the sixteen colours as shown -> colour number.
const SHOWN = new Map();
for (let c = 0; c < 16; c++) {
    SHOWN.set(`${CURVE[15 - c]},${CURVE[c]},${CURVE[(c * 7) % 16]}`, c);
}

function colourOf(r, g, b) {
    const c = SHOWN.get(`${r},${g},${b}`);
    return c === undefined ? -1 : c;
}

function screenshotColours(shot) {
    const out = new Int16Array(shot.width * shot.height);
    for (let i = 0; i < out.length; i++) {
        out[i] = colourOf(shot.data[i * 4], shot.data[i * 4 + 1], shot.data[i * 4 + 2]);
    }
    return out;
}

function bmpColours(bmp) {
    const byIndex = [];
    for (let index = 0; index < 256; index++) {
        byIndex.push(colourOf(...shownRgb(bmp, index)));
    }
    return Int16Array.from(bmp.indices, (index) => byIndex[index]);
}

function differing(a, b) {
    let n = 0;
    for (let i = 0; i < a.length; i++) {
        if (a[i] !== b[i]) n++;
    }
    return n + Math.abs(a.length - b.length);
}

function readFrame(colours) {
    let n = 0;
    for (let bit = 0; bit < 16; bit++) {
        n = n * 2 + (colours[8 * WIDTH + bit * 40 + 20] === 15 ? 1 : 0);
    }
    return { n, differing: differing(colours, gameFrame(n)) };
}

function distinctColours(colours) {
    return new Set(colours).size;
}

function report(text) {
    const out = {};
    for (const line of String(text).split(/\r?\n/)) {
        const m = /^(\w+)=(\d+)$/.exec(line);
        if (m) out[m[1]] = Number(m[2]);
    }
    return out;
}

module.exports = { WIDTH, HEIGHT, gameFrame, stillPage, screenshotColours, bmpColours, readFrame, differing,
    distinctColours, report };
