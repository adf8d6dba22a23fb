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
const { decodeBmp } = require("./lib/image");
const { readPng } = require("./lib/png_reader");
const { USAGE } = require("./lib/expected_usage");
const readers = require("../dist/readers");
const { assertSamePixels } = readers;
const { waitForInterpreter, pressHotkey, sleep } = require("./resident_lib");
const { makeDisk, readDisk, CLUSTER } = require("./faults_lib");

const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "png");

// The bench's scenes (tools/bench.js) and the demo's screen.
const SCREENS = [
    { name: "25 rows, 16 colours, every cell used", command: "SCENE 16 25 pal=1 g=1 t=2" },
    { name: "20 rows, 16 colours, every cell used", command: "SCENE 16 20 pal=2 g=1 t=2" },
    { name: "25 rows, 8 colours, colour bands, the test text", command: "SCENE 8 25 g=2 t=1" },
    { name: "20 rows, 16 colours, colour bands, the test text", command: "SCENE 16 20 pal=2 g=2 t=1" },
    { name: "the demo's screen", command: "DEMOSCRN" },
];

// The plain file's colours, three bytes a pixel, top line first.
function rgbOfBmp(bmp) {
    const picture = decodeBmp(bmp);
    const rgb = Buffer.alloc(640 * 400 * 3);
    for (let p = 0; p < 640 * 400; p++) {
        rgb[p * 3] = picture.rgba[p * 4];
        rgb[p * 3 + 1] = picture.rgba[p * 4 + 1];
        rgb[p * 3 + 2] = picture.rgba[p * 4 + 2];
    }
    return rgb;
}

// The colours our strict reader decodes (it throws on any fault of the file).
function rgbOfPng(png) {
    const picture = readPng(png);
    assert.deepEqual([picture.width, picture.height], [640, 400], "the PNG's size");
    const rgb = Buffer.alloc(640 * 400 * 3);
    for (let p = 0; p < 640 * 400; p++) {
        const entry = picture.indices[p];
        assert.ok(entry * 3 + 2 < picture.palette.length, `pixel ${p}: index ${entry} beyond the palette`);
        rgb[p * 3] = picture.palette[entry * 3];
        rgb[p * 3 + 1] = picture.palette[entry * 3 + 1];
        rgb[p * 3 + 2] = picture.palette[entry * 3 + 2];
    }
    return rgb;
}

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

test("resident -png: each press saves the next .PNG with the screen's colours, and the report counts them", async () => {
    // The demo's graphics under HOLDSCRN's text, saved at the hotkey twice with -png, then once by a
    // plain resident session of the same screen.
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "DEMOSCRN.COM": pc98.fixture("demoscrn"),
            "HOLDSCRN.COM": pc98.fixture("holdscrn"),
        },
        commands: [
            { command: "DEMOSCRN", cls: true },
            { command: "PICTAKE -png", screen: true, cls: false },
            { command: "PICTAKE", screen: true, cls: false },
        ],
        timeoutMs: 60000,
        interact: async (session) => {
            const session_ = async (mark, images) => {
                await session.type(`holdscrn ${mark}.bin ${mark}.txt\n`);
                await session.waitForFile(`${mark}.TXT`);
                for (const image of images) {
                    await pressHotkey(session, image);
                    await session.waitForFile(image);
                }
                await session.tap(pc98.KEY.letter("x"));
                await session.waitForFile(`${mark}.BIN`);
                await session.type("exit\n");
            };
            await waitForInterpreter(session);
            await session_("W1", ["IMAGE_00.PNG", "IMAGE_01.PNG"]);
            await session.waitFor(() => session.stdout().split("command shell").length > 2, "the second interpreter");
            await sleep(300);
            await session_("W2", ["IMAGE_00.BMP"]);
        },
    });
    const [, withPng, plain] = run.steps;
    assert.equal(withPng.status, 0);
    // The report is written over HOLDSCRN's pattern, from the start of a row.
    assert.match(withPng.screen.text, /^2 image captured\./m);
    assert.equal(plain.status, 0);
    const expected = rgbOfBmp(run.file("IMAGE_00.BMP"));
    for (const name of ["IMAGE_00.PNG", "IMAGE_01.PNG"]) {
        assertSamePixels(rgbOfPng(run.file(name)), expected, `${name}, our strict reader`);
    }
    assert.deepEqual(run.files().filter((f) => /\.(PNG|BMP)$/i.test(f)).sort(), ["IMAGE_00.BMP", "IMAGE_00.PNG", "IMAGE_01.PNG"]);
});

test("a -png capture stays well inside the handler's stack", async () => {
    const { captureWhileHoldscreenRuns } = require("./resident_lib");
    const run = await pc98.boot({
        files: { "PICSTACK.COM": pc98.fixture("PICSTACK"), "HOLDSCRN.COM": pc98.fixture("holdscrn") },
        commands: [{ command: "PICSTACK -png", screen: true }],
        interact: (s) => captureWhileHoldscreenRuns(s, ["IMAGE_00.PNG"]),
    });
    const match = /handler stack: (\d+) of (\d+) bytes used/.exec(run.steps[0].screen.text);
    assert.ok(match, run.steps[0].screen.text);
    const [used, size] = [Number(match[1]), Number(match[2])];
    console.log(`handler stack with -png: ${used} of ${size} bytes used`);
    // As for the other files: a real machine's BIOS and DOS need several hundred bytes more than the
    // emulator's.
    assert.ok(used > 0 && used < size / 2, `${used} of ${size}`);
    readPng(run.file("IMAGE_00.PNG"));
});

test("numbering among .PNG files, and -png with -rle refused", async () => {
    const empty = Buffer.alloc(0);
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            // Read-only BMP files do not move the PNG's number, nor read-only PNG files the BMP's.
            "A\\SHOT00.BMP": empty,
            "A\\SHOT01.BMP": empty,
            "B\\SHOT00.PNG": empty,
            "B\\SHOT01.PNG": empty,
            // A writable PNG is overwritten.
            "C\\SHOT00.PNG": "old",
        },
        readOnly: ["A\\SHOT00.BMP", "A\\SHOT01.BMP", "B\\SHOT00.PNG", "B\\SHOT01.PNG"],
        commands: [
            "PICTAKE -now -png A\\SHOT",
            "PICTAKE -now B\\SHOT",
            "PICTAKE -now /PNG B\\SHOT",
            "PICTAKE -now -Png C\\SHOT",
            { command: "PICTAKE -now -png -rle D\\SHOT", screen: true },
            { command: "PICTAKE -rle -now -png D\\SHOT", screen: true },
        ],
    });
    assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0, 255, 255]);
    const pictures = run.files().filter((f) => /SHOT/.test(f)).sort();
    assert.deepEqual(pictures, ["A\\SHOT00.BMP", "A\\SHOT00.PNG", "A\\SHOT01.BMP", "B\\SHOT00.BMP", "B\\SHOT00.PNG",
        "B\\SHOT01.PNG", "B\\SHOT02.PNG", "C\\SHOT00.PNG"]);
    for (const name of ["A\\SHOT00.PNG", "B\\SHOT02.PNG", "C\\SHOT00.PNG"]) {
        readPng(run.file(name));
    }
    for (const name of ["A\\SHOT00.BMP", "B\\SHOT00.PNG"]) {
        assert.equal(run.file(name).length, 0, `${name}, read-only, is as it was`);
    }
    for (const refused of run.steps.slice(4)) {
        assert.deepEqual(refused.screen.lines.slice(0, USAGE.length + 1), ["-rleと-pngは同時に指定できません。", ...USAGE]);
    }
});

test("-png on a full disk: write error, status 1, the cut file deleted; with room, the whole file", async () => {
    // Room for the signature and the first chunks of the densest scene, not for its whole PNG.
    const room = 2 * CLUSTER;
    const disk = makeDisk({ files: {}, freeBytes: room });
    const full = makeDisk({ files: {}, freeBytes: 0 });
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "SCENE.COM": pc98.fixture("scene"),
            "ROOM.HDM": disk,
            "FULL.HDM": full,
        },
        mounts: ["imgmount a FULL.HDM", "imgmount b ROOM.HDM"],
        commands: [
            { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
            { command: "PICTAKE -now -png A:\\SHOT", screen: true, cls: false },
            { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
            { command: "PICTAKE -now -png B:\\SHOT", screen: true, cls: false },
            "dir B:\\ > C:\\CUTDIR.TXT",
            "del B:\\FILL.BIN",
            { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
            { command: "PICTAKE -now -png B:\\SHOT", cls: false },
            { command: "PICTAKE -now C:\\PLAIN", cls: false },
        ],
        timeoutMs: 60000,
    });
    const [, nothing, , cut, , , , whole, plain] = run.steps;
    for (const [step, name] of [[nothing, "A:\\SHOT00.PNG"], [cut, "B:\\SHOT00.PNG"]]) {
        assert.equal(step.status, 1, name);
        // The message is written over the scene's first row, from its first column.
        assert.ok(step.screen.lines[0].startsWith(`file ${name} write error`), step.screen.lines[0]);
    }
    assert.equal(whole.status, 0);
    assert.equal(plain.status, 0);
    assert.deepEqual(Object.keys(readDisk(run.file("FULL.HDM")).files), ["FILL.BIN"], "nothing left on A:");
    assert.doesNotMatch(run.file("CUTDIR.TXT").toString("latin1"), /SHOT00/, "the cut file was deleted");
    const saved = readDisk(run.file("ROOM.HDM")).files["SHOT00.PNG"];
    assert.ok(saved.length > room, `the PNG (${saved.length} bytes) does not fill ${room}`);
    assertSamePixels(rgbOfPng(saved), rgbOfBmp(run.file("PLAIN00.BMP")), "the PNG saved with room");
});
