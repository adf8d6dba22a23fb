// The PC-9821's 31 kHz screen, 640 x 480 lines and 30 text rows, against the emulator's own screenshot of it
// (640 x 480 then). TALLSCRN switches with INT 18h AH=30h, paints the four planes through their whole 32 KB
// windows (the display reads each on from the window's start past its end: lines 409 to 479 show it again)
// and text in 30 rows over them. A file pixel becomes the colour the emulator shows for it (graphics
// entries through its intensity curve, text entries as they are); the screen has no blinking or underlined
// cell, so every pixel must be equal. Then the same with -rle, -notext and -nograph, in eight colours, resident
// on the hotkey, and a 400-line capture after the switch back, byte for byte the one before it.
"use strict";

const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp, writePng, shownRgb, countIndices } = require("./lib/image");
const { waitForInterpreter, pressHotkey } = require("./resident_lib");

const WIDTH = 640;
const HEIGHT = 480;
const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "tall_screen");

const programs = () => ({
    "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
    "TALLSCRN.COM": pc98.fixture("tallscrn"),
    "SCENE.COM": pc98.fixture("scene"),
});

function tallPicture(bytes, what) {
    assert.ok(bytes, `${what} was written`);
    const bmp = decodeBmp(bytes);
    assert.equal(bmp.width, WIDTH, `${what}: width`);
    assert.equal(bmp.height, HEIGHT, `${what}: height`);
    assert.equal(bytes.readInt32LE(22), HEIGHT, `${what}: bottom line first`);
    return bmp;
}

const isGraphics = (i) => i >= 16 && i < 32;

// How many pixels of the file differ from the screenshot; the first few, and pictures of both when any do.
function differences(name, bmp, shot) {
    assert.equal(shot.width, WIDTH);
    assert.equal(shot.height, HEIGHT);
    const first = [];
    let count = 0;
    for (let i = 0; i < WIDTH * HEIGHT; i++) {
        const want = shownRgb(bmp, bmp.indices[i]);
        if (want[0] !== shot.data[i * 4] || want[1] !== shot.data[i * 4 + 1] || want[2] !== shot.data[i * 4 + 2]) {
            count++;
            if (first.length < 8) {
                const got = [...shot.data.subarray(i * 4, i * 4 + 3)];
                first.push(`(${i % WIDTH}, ${Math.floor(i / WIDTH)}) index ${bmp.indices[i]}: file ${want} screen ${got}`);
            }
        }
    }
    if (count > 0) {
        fs.mkdirSync(ARTIFACTS, { recursive: true });
        writePng(path.join(ARTIFACTS, `${name}-file.png`), { width: WIDTH, height: HEIGHT, data: bmp.rgba });
        writePng(path.join(ARTIFACTS, `${name}-screen.png`), shot);
    }
    return { count, first };
}

function assertLikeTheScreen(t, name, bmp, shot, colours = 16) {
    const { count, first } = differences(name, bmp, shot);
    t.diagnostic(`${name}: ${count} of ${WIDTH * HEIGHT} pixels differ`);
    assert.equal(count, 0, `${name}: pixels differ:\n  ${first.join("\n  ")}`);
    // The screen shows every colour code of its mode, and text in the rows below the 25th.
    const graphics = new Set([...bmp.indices].filter(isGraphics));
    assert.equal(graphics.size, colours, `${name}: ${colours} graphics colours`);
    const textBelow400 = bmp.indices.subarray(400 * WIDTH).filter((i) => !isGraphics(i)).length;
    assert.ok(textBelow400 > 2000, `${name}: text in rows 25 to 29 (${textBelow400} pixels)`);
}

describe("the 480-line screen against the emulator's", () => {
    test("-now, -rle, -notext, -nograph and eight colours at 480 lines; the 400-line capture afterwards unchanged", async (t) => {
        const scene = "SCENE 16 25 pal=1 g=1 t=1";
        const run = await pc98.boot({
            files: programs(),
            commands: [
                { command: scene, cls: true },
                { command: "PICTAKE -now BEFORE", cls: false },
                { command: "TALLSCRN", cls: true },
                { command: "PICTAKE -now TALL", screenshot: true, cls: false },
                { command: "PICTAKE -now -rle TALLR", cls: false },
                { command: "PICTAKE -now -notext TALLG", cls: false },
                { command: "PICTAKE -now -nograph TALLT", cls: false },
                { command: "TALLSCRN 8", cls: true },
                { command: "PICTAKE -now TALL8", screenshot: true, cls: false },
                { command: "TALLSCRN 400", cls: false },
                { command: scene, cls: true },
                { command: "PICTAKE -now AFTER", screen: true, cls: false },
            ],
            timeoutMs: 120000,
        });
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
        assert.equal(run.steps[3].screen.rows, 30, "the BIOS records 30 rows");

        const plainBytes = run.file("TALL00.BMP");
        const plain = tallPicture(plainBytes, "TALL00.BMP");
        assert.equal(plainBytes.length, 1078 + WIDTH * HEIGHT);
        assert.equal(plainBytes.readUInt32LE(2), 1078 + WIDTH * HEIGHT, "file size field");
        assert.equal(plainBytes.readUInt32LE(34), WIDTH * HEIGHT, "image size field");
        assertLikeTheScreen(t, "-now", plain, run.steps[3].screenshot);

        const rleBytes = run.file("TALLR00.BMP");
        const rle = tallPicture(rleBytes, "TALLR00.BMP");
        assert.equal(rle.compression, 1);
        assert.equal(rleBytes.readUInt32LE(2), rleBytes.length, "-rle: file size field");
        assert.ok(Buffer.compare(Buffer.from(rle.indices), Buffer.from(plain.indices)) === 0, "-rle: the same pixels");
        assert.ok(Buffer.compare(Buffer.from(rle.palette), Buffer.from(plain.palette)) === 0, "-rle: the same colours");

        // -notext: the graphics alone, the plain file's wherever it shows graphics; -nograph: the text over
        // black (index 0), the plain file's wherever it shows text.
        const graphics = tallPicture(run.file("TALLG00.BMP"), "TALLG00.BMP");
        const text = tallPicture(run.file("TALLT00.BMP"), "TALLT00.BMP");
        assert.equal(countIndices(graphics, (i) => !isGraphics(i)), 0, "-notext: only graphics colours");
        assert.equal(countIndices(text, isGraphics), 0, "-nograph: no graphics colour");
        let textPixels = 0;
        for (let p = 0; p < WIDTH * HEIGHT; p++) {
            const shown = plain.indices[p];
            if (isGraphics(shown)) {
                assert.equal(graphics.indices[p], shown, `-notext: pixel (${p % WIDTH}, ${Math.floor(p / WIDTH)})`);
                assert.equal(text.indices[p], 0, `-nograph: pixel (${p % WIDTH}, ${Math.floor(p / WIDTH)})`);
            } else {
                textPixels++;
                assert.equal(text.indices[p], shown, `-nograph: pixel (${p % WIDTH}, ${Math.floor(p / WIDTH)})`);
            }
        }
        assert.ok(textPixels > 5000, `text drawn (${textPixels} pixels)`);

        // Eight colours at 480 lines: the fourth plane reads FFh through the whole window, the fixed table's
        // colours (1 to 7 in entries 25 to 31) as the digital palette shows them.
        const eight = tallPicture(run.file("TALL800.BMP"), "TALL800.BMP");
        assertLikeTheScreen(t, "8 colours", eight, run.steps[8].screenshot, 8);
        assert.deepEqual([...new Set([...eight.indices].filter(isGraphics))].sort((a, b) => a - b),
            [16, 25, 26, 27, 28, 29, 30, 31]);

        // Back at 400 lines: the BIOS's records say so, and the scene's file is the one before, byte for byte.
        assert.equal(run.steps[11].screen.rows, 25);
        const before = run.file("BEFORE00.BMP");
        const after = run.file("AFTER00.BMP");
        assert.equal(after.length, 257078);
        assert.ok(Buffer.compare(before, after) === 0, "the 400-line file after the 480-line screen is unchanged");
    });

    // The hotkey at INT 28h (the default), and with -game at the keyboard interrupt, the capture at the
    // program's next INT 18h or INT 28h: TALLSCRN waits for its key through DOS, which raises INT 28h.
    for (const options of ["", " -game"]) {
        test(`resident${options}: the hotkey saves the 480-line screen while a program holds it`, async (t) => {
            let shot = null;
            const run = await pc98.boot({
                files: programs(),
                commands: [{ command: `PICTAKE${options}`, screen: true }],
                interact: async (s) => {
                    await waitForInterpreter(s);
                    await s.type("tallscrn hold\n");
                    await s.waitForFile("WAITING.TXT");
                    await pressHotkey(s, "IMAGE_00.BMP");
                    await s.waitForFile("IMAGE_00.BMP");
                    shot = await s.settledScreenshot();
                    await s.tap(pc98.KEY.letter("x"));
                    await s.type("tallscrn 400\n");
                    await s.type("exit\n");
                },
                timeoutMs: 120000,
            });
            assert.equal(run.steps[0].status, 0);
            assert.match(run.steps[0].screen.text, /^1 image captured\.$/m);
            const bmp = tallPicture(run.file("IMAGE_00.BMP"), "IMAGE_00.BMP");
            assertLikeTheScreen(t, `resident${options}`, bmp, shot);
        });
    }
});
