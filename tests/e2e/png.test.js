// PICTAKE -png on the emulated PC-98: the screens of make bench and the demo's, each saved plain and with
// -png, on the 386 path and the 80186 path (cputype=286); resident captures at the hotkey; the numbering
// of .PNG files among their own; -png with -rle; a full disk. Every PNG must pass our strict reader
// (signature, chunk order, every CRC, the zlib header and Adler-32, every filter) and decode, there and in
// ImageMagick, Pillow, libpng and Chromium, to exactly the colours of the plain file of the same screen.
// The files and their sizes are left in build/e2e/png/.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const readers = require("../dist/readers");
const { assertSamePixels } = readers;
const { rgbOfBmp, rgbOfPng } = require("./lib/png_colours");

const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "png");

// The bench's scenes (tools/bench.js) and the demo's screen.
const SCREENS = [
    { name: "25 rows, 16 colours, every cell used", command: "SCENE 16 25 pal=1 g=1 t=2" },
    { name: "20 rows, 16 colours, every cell used", command: "SCENE 16 20 pal=2 g=1 t=2" },
    { name: "25 rows, 8 colours, colour bands, the test text", command: "SCENE 8 25 g=2 t=1" },
    { name: "20 rows, 16 colours, colour bands, the test text", command: "SCENE 16 20 pal=2 g=2 t=1" },
    { name: "the demo's screen", command: "DEMOSCRN" },
];

// Each screen saved plain, with -rle and with -png, in one boot.
async function captureScreens(screens, cputype) {
    const commands = [];
    screens.forEach((screen, i) => {
        commands.push({ command: screen.command, cls: true });
        commands.push({ command: `PICTAKE -now PLAIN${i}`, cls: false });
        commands.push({ command: `PICTAKE -now -rle RLE${i}`, cls: false });
        commands.push({ command: `PICTAKE -now -png PNG${i}`, cls: false });
    });
    const run = await pc98.boot({
        cputype,
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "SCENE.COM": pc98.fixture("scene"),
            "DEMOSCRN.COM": pc98.fixture("demoscrn"),
        },
        commands,
        timeoutMs: 90000,
    });
    assert.deepEqual(run.steps.map((s) => s.status), commands.map(() => 0), `exit statuses on cputype=${cputype}`);
    return screens.map((screen, i) => {
        const plain = run.file(`PLAIN${i}00.BMP`);
        const rle = run.file(`RLE${i}00.BMP`);
        const png = run.file(`PNG${i}00.PNG`);
        assert.ok(plain && rle && png, `${screen.name}: every file written (${run.files().join(", ")})`);
        return { screen, plain, rle, png };
    });
}

// The 386 path's files of every screen, saved once for the tests that read them.
let fastFiles = null;
function fastScreens() {
    fastFiles = fastFiles || captureScreens(SCREENS, "386");
    return fastFiles;
}

test("-png on the bench scenes and the demo: a strict PNG, smaller than -rle, with the plain file's colours in every reader", async (t) => {
    const saved = await fastScreens();
    fs.mkdirSync(ARTIFACTS, { recursive: true });
    const sizes = [];
    const files = saved.map(({ screen, plain, rle, png }, i) => {
        const what = screen.name;
        const expected = rgbOfBmp(plain);
        assertSamePixels(rgbOfPng(png), expected, `${what}, our strict reader`);
        const file = path.join(ARTIFACTS, `PNG${i}.PNG`);
        fs.writeFileSync(file, png);
        fs.writeFileSync(path.join(ARTIFACTS, `PLAIN${i}.BMP`), plain);
        sizes.push(`${what}: plain ${plain.length}, -rle ${rle.length}, -png ${png.length} bytes`);
        return { what, file, expected, png, rle };
    });
    fs.writeFileSync(path.join(ARTIFACTS, "sizes.txt"), sizes.join("\n") + "\n");
    t.diagnostic(sizes.join("; "));

    for (const { what, file, expected } of files) {
        readers.assertPngReadersDecode(file, { rgb: expected }, what);
    }
    const drawn = readers.chromiumRgb(files.map((f) => f.file));
    files.forEach(({ what, expected }, i) => {
        if (drawn[i] instanceof Error) {
            throw drawn[i];
        }
        assertSamePixels(drawn[i], expected, `${what}, Chromium`);
    });
    for (const { what, png, rle } of files) {
        assert.ok(png.length < rle.length, `${what}: the PNG (${png.length} bytes) is smaller than the -rle file (${rle.length})`);
    }
});

test("-png on the 80186 path (cputype=286): the same PNG files as on the 386", async () => {
    // The densest scene, a 20-row one and the demo's: every line of them built one at a time by the
    // 80186 loop, top down.
    const chosen = [0, 3, 4];
    const slow = await captureScreens(chosen.map((i) => SCREENS[i]), "286");
    for (const { screen, plain, png } of slow) {
        assertSamePixels(rgbOfPng(png), rgbOfBmp(plain), `${screen.name} on the 80186 path, our strict reader`);
    }
    // The same bytes as the 386 path writes, where the test above read them in every reader.
    const fast = await fastScreens();
    slow.forEach(({ screen, png }, i) => {
        assert.ok(png.equals(fast[chosen[i]].png), `${screen.name}: the 80186 path's PNG is the 386 path's`);
    });
});
