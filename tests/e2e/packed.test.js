// The PC-9821's 256-colour screen: PACKSCRN paints one (INT 18h AH=4Dh CH=1, 256 palette entries, packed
// pixels written bank by bank, text over them), PICTAKE saves it, and the file is compared pixel by pixel
// with the emulator's screenshot, which shows the palette's 8-bit components as written and the text in its
// full-intensity colours: nothing may differ. Three palettes: one whose pixels leave indices free for the
// text colours (an 8-bit file, the text in the free indices), one that holds the text colours (an 8-bit
// file, the text in those entries), one where they fit nowhere (a 24-bit file). PACKSCRN dump=X reads the
// bank registers, the palette's colour number and its 256 entries, before and after each capture: the
// capture must leave them as they were. PACKSCRN tall paints it on the 31 kHz screen (INT 18h AH=30h first):
// 640x480, the screenshot 480 lines too.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp } = require("./lib/image");
const packedScreen = require("./lib/packed_screen");
const { waitForInterpreter, pressHotkey } = require("./resident_lib");

const { WIDTH, files, dumped, assertLeftAlone } = packedScreen;
const HEIGHT = 400;
const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "packed");

// The file's pixels against the screenshot (height lines, 480 on the 31 kHz screen); artefacts for a person
// when they differ.
const differing = (name, bmp, shot, height = HEIGHT) =>
    packedScreen.differing(name, bmp, shot, height, ARTIFACTS);

function rgbOf(dump, i) {
    return [dump[4 + i * 3], dump[3 + i * 3], dump[5 + i * 3]];
}

// Pixels of one of the eight text colours (bit 2 green, bit 1 red, bit 0 blue of c).
function textColourPixels(bmp, c) {
    const [r, g, b] = [c & 2 ? 255 : 0, c & 4 ? 255 : 0, c & 1 ? 255 : 0];
    let n = 0;
    for (let i = 0; i < WIDTH * HEIGHT; i++) {
        if (bmp.rgba[i * 4] === r && bmp.rgba[i * 4 + 1] === g && bmp.rgba[i * 4 + 2] === b) n++;
    }
    return n;
}

async function nowRun(paint, options = "", conf = {}) {
    const run = await pc98.boot({
        files: files(),
        ...conf,
        commands: [
            { command: `PACKSCRN ${paint}`, cls: true },
            "PACKSCRN dump=A",
            { command: `PICTAKE -now ${options} SHOT`.replace(/ +/g, " "), screenshot: true, cls: false },
            "PACKSCRN dump=B",
            `PICTAKE -now -rle ${options} RLE`.replace(/ +/g, " "),
        ],
        timeoutMs: 90000,
    });
    assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0, 0]);
    assertLeftAlone(dumped(run, "A"), dumped(run, "B"));
    return run;
}

const screens = [
    { paint: "fit", bits: 8, name: "pixels leave indices free: the text takes them" },
    { paint: "held", bits: 8, name: "the palette holds the text colours: the text takes those entries" },
    { paint: "rgb", bits: 24, name: "the text colours fit nowhere: 24 bits" },
];

for (const screen of screens) {
    test(`-now, ${screen.name}; -rle`, async (t) => {
        const run = await nowRun(screen.paint);
        const bmp = decodeBmp(run.file("SHOT00.BMP"));
        assert.equal(bmp.bitCount, screen.bits);
        assert.equal(differing(screen.paint, bmp, run.steps[2].screenshot), 0, "pixels differ from the screen");
        // Every text colour is on the screen, the graphics too.
        for (let c = 0; c < 8; c++) {
            assert.ok(textColourPixels(bmp, c) > 100, `text colour ${c} drawn`);
        }
        const palette = dumped(run, "A");
        if (screen.bits === 8) {
            const used = new Set(bmp.indices);
            t.diagnostic(`${screen.paint}: ${used.size} indices used`);
            // The graphics' entries are the palette's.
            for (let i = 0; i < 248; i++) {
                assert.deepEqual([bmp.palette[i * 4 + 2], bmp.palette[i * 4 + 1], bmp.palette[i * 4]], rgbOf(palette, i),
                    `entry ${i}`);
            }
            const textColour = (i) => {
                const [b, g, r] = bmp.palette.subarray(i * 4, i * 4 + 3);
                return [r, g, b].every((v) => v === 0 || v === 255) ? (g ? 4 : 0) | (r ? 2 : 0) | (b ? 1 : 0) : -1;
            };
            if (screen.paint === "held") {
                // Every index is in the picture, so the text can only take the entries that hold its colours
                // (248 + c): every text-coloured pixel has one of those.
                assert.equal(used.size, 256);
                for (let i = 0; i < WIDTH * HEIGHT; i++) {
                    const c = textColour(bmp.indices[i]);
                    assert.ok(c === -1 || bmp.indices[i] === 248 + c, `pixel ${i}: index ${bmp.indices[i]}`);
                }
            } else {
                // The graphics take 0 to 247: the eight text colours took eight of the free indices.
                const placed = [...used].filter((i) => i >= 248);
                assert.equal(placed.length, 8);
                assert.deepEqual(placed.map(textColour).sort(), [0, 1, 2, 3, 4, 5, 6, 7]);
            }
        }
        // -rle: a BI_RLE8 file of the same pixels where the file has 8 bits; a 24-bit file stays plain.
        const rle = decodeBmp(run.file("RLE00.BMP"));
        assert.equal(rle.compression, screen.bits === 8 ? 1 : 0);
        assert.equal(rle.bitCount, screen.bits);
        assert.ok(Buffer.compare(Buffer.from(rle.rgba), Buffer.from(bmp.rgba)) === 0, "-rle: the same pixels");
    });
}

test("-now at 480 lines (INT 18h AH=30h, then 256 colours): 640x480, the rows below the 25th; -rle", async (t) => {
    for (const paint of ["fit", "rgb"]) {
        const run = await nowRun(`tall ${paint}`);
        const bmp = decodeBmp(run.file("SHOT00.BMP"));
        assert.equal(bmp.bitCount, paint === "fit" ? 8 : 24);
        assert.equal(differing(`tall-${paint}`, bmp, run.steps[2].screenshot, 480), 0, `${paint}: pixels differ`);
        // The last 80 lines hold graphics and text: not the 400-line screen's picture with black below it.
        const below = new Set();
        for (let i = WIDTH * 400; i < WIDTH * 480; i++) {
            below.add((bmp.rgba[i * 4] << 16) | (bmp.rgba[i * 4 + 1] << 8) | bmp.rgba[i * 4 + 2]);
        }
        t.diagnostic(`${paint}: ${below.size} colours below line 400`);
        assert.ok(below.size > 200, `${below.size} colours below line 400`);
        const rle = decodeBmp(run.file("RLE00.BMP"));
        assert.equal(rle.height, 480);
        assert.equal(rle.compression, paint === "fit" ? 1 : 0);
        assert.ok(Buffer.compare(Buffer.from(rle.rgba), Buffer.from(bmp.rgba)) === 0, `${paint} -rle: the same pixels`);
    }
});

test("-notext against the text display off, -nograph against the graphics display off", async () => {
    const notext = await nowRun("fit toff", "-notext");
    const graphics = decodeBmp(notext.file("SHOT00.BMP"));
    assert.equal(graphics.bitCount, 8);
    assert.equal(differing("notext", graphics, notext.steps[2].screenshot), 0, "-notext: pixels differ");
    const nograph = await nowRun("rgb goff", "-nograph");
    const text = decodeBmp(nograph.file("SHOT00.BMP"));
    // Without graphics the text's eight colours always fit.
    assert.equal(text.bitCount, 8);
    assert.equal(differing("nograph", text, nograph.steps[2].screenshot), 0, "-nograph: pixels differ");
});

test("the 80186 path (cputype 286) saves the 386 path's files, each kind of them", async () => {
    for (const paint of ["held", "fit", "rgb"]) {
        const fast = await nowRun(paint);
        const slow = await nowRun(paint, "", { cputype: "286" });
        assert.ok(Buffer.compare(fast.file("SHOT00.BMP"), slow.file("SHOT00.BMP")) === 0, `${paint}: the plain file`);
        assert.ok(Buffer.compare(fast.file("RLE00.BMP"), slow.file("RLE00.BMP")) === 0, `${paint}: the -rle file`);
    }
});

// Resident PICTAKE started with pictake, PACKSCRN words held on the screen, the hotkey: the file against the
// screen as the emulator showed it, and the registers as the fixture dumped them before and after.
async function residentRun(pictake, words, bits, height = 400) {
    let shot = null;
    const run = await pc98.boot({
        files: files(),
        commands: [pictake],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type(`PACKSCRN ${words} wait\n`);
            await s.waitForFile("WAITING.TXT");
            shot = await s.settledScreenshot();
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await s.tap(pc98.KEY.letter("x"));
            await s.waitForFile("B.BIN");
            await s.type("exit\n");
        },
        timeoutMs: 90000,
    });
    assert.equal(run.steps[0].status, 0);
    const bmp = decodeBmp(run.file("IMAGE_00.BMP"));
    assert.equal(bmp.bitCount, bits);
    assert.equal(differing(`resident-${pictake.length}-${words.length}`, bmp, shot, height), 0, "pixels differ from the screen");
    assertLeftAlone(dumped(run, "A"), dumped(run, "B"));
}

for (const pictake of ["PICTAKE", "PICTAKE -game"]) {
    test(`resident ${pictake}: the hotkey saves the 256-colour screen, leaving banks and palette alone`, () =>
        residentRun(pictake, "rgb", 24));
}

test("resident PICTAKE: the hotkey saves the 256-colour screen at 480 lines, leaving banks and palette alone", () =>
    residentRun("PICTAKE", "tall fit", 8, 480));

test("the handler's stack in a resident 256-colour capture: 8-bit with free indices looked for, and 24-bit", async () => {
    for (const paint of ["fit", "rgb"]) {
        const run = await pc98.boot({
            files: { ...files(), "PICSTACK.COM": pc98.fixture("PICSTACK") },
            commands: [{ command: "PICSTACK", screen: true }],
            interact: async (s) => {
                await waitForInterpreter(s);
                await s.type(`PACKSCRN ${paint} wait\n`);
                await s.waitForFile("WAITING.TXT");
                await pressHotkey(s, "IMAGE_00.BMP");
                await s.waitForFile("IMAGE_00.BMP");
                await s.tap(pc98.KEY.letter("x"));
                await s.waitForFile("B.BIN");
                await s.type("exit\n");
            },
            timeoutMs: 90000,
        });
        assert.equal(decodeBmp(run.file("IMAGE_00.BMP")).bitCount, paint === "fit" ? 8 : 24);
        const match = /handler stack: (\d+) of (\d+) bytes used/.exec(run.steps[0].screen.text);
        assert.ok(match, run.steps[0].screen.text);
        console.log(`handler stack, 256 colours (${paint}): ${match[1]} of ${match[2]} bytes used`);
        assert.ok(Number(match[1]) > 0 && Number(match[1]) < Number(match[2]) / 2, `${match[1]} of ${match[2]}`);
    }
});
