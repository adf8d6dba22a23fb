// -png on the PC-9821's 256-colour screen: PACKSCRN paints it (lib/packed_screen.js), PICTAKE -now -png saves
// it, then PICTAKE -now the BMP of the same screen. The PNG must be the kind the BMP's choice gives (8 bits:
// a PLTE of the BMP's 256 colour table entries, the BMP's indices; 24 bits: an RGB image, colour type 2),
// pass our strict reader, show the emulator's own screenshot pixel for pixel, and decode in ImageMagick,
// Pillow and, for a palette file, libpng to the same colours; PACKSCRN's dumps before and after the PNG's
// capture show the bank registers and the palette untouched. At 400 and 480 lines, with -notext and
// -nograph; the 80186 path writes the 386 path's files; resident, at the hotkey, plain and with -game, the
// handler's stack well within its room.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const readers = require("../dist/readers");
const { decodeBmp } = require("./lib/image");
const { decodePng } = require("./lib/png_reader");
const { rgbOfBmp, rgbOfPng } = require("./lib/png_colours");
const { WIDTH, files, differing, dumped, assertLeftAlone } = require("./lib/packed_screen");
const { waitForInterpreter, pressHotkey } = require("./resident_lib");

const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "png_packed");

// The screens, a boot each: PACKSCRN's words, PICTAKE's options, the lines, the BMP's bits.
const SCREENS = [
    { name: "text in free indices", paint: "fit", height: 400, bits: 8 },
    { name: "the palette holds the text colours", paint: "held", height: 400, bits: 8 },
    { name: "the text colours fit nowhere", paint: "rgb", height: 400, bits: 24 },
    { name: "480 lines, text in free indices", paint: "tall fit", height: 480, bits: 8 },
    { name: "480 lines, the text colours fit nowhere", paint: "tall rgb", height: 480, bits: 24 },
    { name: "-notext, the text display off", paint: "fit toff", options: "-notext", height: 400, bits: 8 },
    // Without graphics the text's eight colours always fit: 8 bits.
    { name: "-nograph, the graphics display off", paint: "rgb goff", options: "-nograph", height: 400, bits: 8 },
];

// The PNG and the BMP of one screen; the screenshot at the PNG's capture, the dumps around it.
async function saveScreen(screen, cputype) {
    const options = screen.options ? ` ${screen.options}` : "";
    const run = await pc98.boot({
        cputype,
        files: files(),
        commands: [
            { command: `PACKSCRN ${screen.paint}`, cls: true },
            "PACKSCRN dump=A",
            { command: `PICTAKE -now -png${options} SHOT`, screenshot: true, cls: false },
            "PACKSCRN dump=B",
            `PICTAKE -now${options} PLAIN`,
        ],
        timeoutMs: 90000,
    });
    assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0, 0], `${screen.name}: exit statuses`);
    const png = run.file("SHOT00.PNG");
    const bmp = run.file("PLAIN00.BMP");
    assert.ok(png && bmp, `${screen.name}: both files written (${run.files().join(", ")})`);
    return { png, bmp, shot: run.steps[2].screenshot, before: dumped(run, "A"), after: dumped(run, "B") };
}

// The picture as differing() takes it.
function rgbaOf(rgb, height) {
    const rgba = new Uint8Array(WIDTH * height * 4);
    for (let p = 0; p < WIDTH * height; p++) {
        rgba.set(rgb.subarray(p * 3, p * 3 + 3), p * 4);
        rgba[p * 4 + 3] = 255;
    }
    return { width: WIDTH, height, rgba };
}

function assertOtherReadersAgree(file, expected, screen) {
    const who = (reader) => `${screen.name}, ${reader}`;
    const count = WIDTH * screen.height;
    assert.match(readers.identify(file), new RegExp(`^PNG ${WIDTH} ${screen.height} \\d+$`), who("identify"));
    readers.assertSamePixels(readers.imageMagickRgb(file), expected, who("ImageMagick"));
    const im = readers.pillow(file);
    const mode = screen.bits === 8 ? "P" : "RGB";
    assert.deepEqual([im.format, im.mode, im.width, im.height], ["PNG", mode, WIDTH, screen.height], who("Pillow"));
    // After the picture's own bytes (an index or three a pixel) comes its conversion to RGB.
    readers.assertSamePixels(im.rgb.subarray(im.rgb.length - 3 * count), expected, who("Pillow, RGB"));
    if (screen.bits === 8) {
        const lib = readers.libpng(file);
        assert.deepEqual([lib.width, lib.height, lib.colourType, lib.paletteEntries], [WIDTH, screen.height, 3, 256],
            who("libpng: a palette image of 256 entries"));
        readers.assertSamePixels(lib.rgb, expected, who("libpng, RGB"));
    }
}

const saved = new Map();

for (const screen of SCREENS) {
    test(`-png, 256 colours, ${screen.name}: the BMP's kind and pixels, the screen's, in every reader`, async () => {
        const { png, bmp, shot, before, after } = await saveScreen(screen, "386");
        saved.set(screen.paint, png);
        assertLeftAlone(before, after);
        const plain = decodeBmp(bmp);
        assert.equal(plain.bitCount, screen.bits, "the BMP's kind");
        const decoded = decodePng(png);
        const rgb = rgbOfPng(png, screen.height);
        fs.mkdirSync(ARTIFACTS, { recursive: true });
        const file = path.join(ARTIFACTS, `${screen.paint.replace(/ /g, "-")}.png`);
        fs.writeFileSync(file, png);
        console.log(`${screen.name}: -png ${png.length} bytes, the BMP ${bmp.length}`);
        if (screen.bits === 8) {
            assert.equal(decoded.colourType, 3, "a palette image");
            assert.equal(decoded.palette.length, 256 * 3, "PLTE: 256 entries");
            for (let i = 0; i < 256; i++) {
                const entry = [...plain.palette.subarray(i * 4, i * 4 + 3)].reverse();
                assert.deepEqual([...decoded.palette.subarray(i * 3, i * 3 + 3)], entry, `PLTE entry ${i}`);
            }
            readers.assertSamePixels(Buffer.from(decoded.indices), Buffer.from(plain.indices), "the BMP's indices", 1);
        } else {
            assert.equal(decoded.colourType, 2, "an RGB image");
            assert.equal(decoded.palette.length, 0, "no PLTE");
        }
        assert.ok(png.length < bmp.length, `the PNG (${png.length} bytes) is smaller than the BMP (${bmp.length})`);
        readers.assertSamePixels(rgb, rgbOfBmp(bmp), "the BMP's colours");
        assert.equal(differing(screen.paint, rgbaOf(rgb, screen.height), shot, screen.height, ARTIFACTS), 0,
            "pixels differ from the screen");
        assertOtherReadersAgree(file, rgb, screen);
    });
}

test("-png, 256 colours, on the 80186 path (cputype 286): the 386 path's files, of either kind", async () => {
    for (const paint of ["held", "rgb"]) {
        const screen = SCREENS.find((s) => s.paint === paint);
        const slow = await saveScreen(screen, "286");
        assertLeftAlone(slow.before, slow.after);
        const fast = saved.get(paint) || (await saveScreen(screen, "386")).png;
        assert.ok(slow.png.equals(fast), `${screen.name}: the 80186 path's PNG is the 386 path's`);
    }
});

// Resident PICTAKE with -png, PACKSCRN holding its screen: the hotkey's PNG against the screen as the
// emulator showed it, the registers as the fixture dumped them before and after.
const RESIDENT = [
    { pictake: "PICTAKE -png", words: "rgb", height: 400, colourType: 2 },
    { pictake: "PICTAKE -png -game", words: "tall fit", height: 480, colourType: 3 },
];

for (const c of RESIDENT) {
    test(`resident ${c.pictake}: the hotkey's PNG of the 256-colour screen (${c.words}), banks and palette left alone`, async () => {
        let shot = null;
        const run = await pc98.boot({
            files: files(),
            commands: [c.pictake],
            interact: async (s) => {
                await waitForInterpreter(s);
                await s.type(`PACKSCRN ${c.words} wait\n`);
                await s.waitForFile("WAITING.TXT");
                shot = await s.settledScreenshot();
                await pressHotkey(s, "IMAGE_00.PNG");
                await s.waitForFile("IMAGE_00.PNG");
                await s.tap(pc98.KEY.letter("x"));
                await s.waitForFile("B.BIN");
                await s.type("exit\n");
            },
            timeoutMs: 90000,
        });
        assert.equal(run.steps[0].status, 0);
        const png = run.file("IMAGE_00.PNG");
        assert.equal(decodePng(png).colourType, c.colourType, "the kind of PNG");
        const name = `resident-${c.words.replace(/ /g, "-")}`;
        assert.equal(differing(name, rgbaOf(rgbOfPng(png, c.height), c.height), shot, c.height, ARTIFACTS), 0,
            "pixels differ from the screen");
        assertLeftAlone(dumped(run, "A"), dumped(run, "B"));
    });
}

test("the handler's stack in a resident -png capture of the 256-colour screen, either kind", async () => {
    for (const paint of ["fit", "rgb"]) {
        const run = await pc98.boot({
            files: { ...files(), "PICSTACK.COM": pc98.fixture("PICSTACK") },
            commands: [{ command: "PICSTACK -png", screen: true }],
            interact: async (s) => {
                await waitForInterpreter(s);
                await s.type(`PACKSCRN ${paint} wait\n`);
                await s.waitForFile("WAITING.TXT");
                await pressHotkey(s, "IMAGE_00.PNG");
                await s.waitForFile("IMAGE_00.PNG");
                await s.tap(pc98.KEY.letter("x"));
                await s.waitForFile("B.BIN");
                await s.type("exit\n");
            },
            timeoutMs: 90000,
        });
        assert.equal(decodePng(run.file("IMAGE_00.PNG")).colourType, paint === "fit" ? 3 : 2);
        const match = /handler stack: (\d+) of (\d+) bytes used/.exec(run.steps[0].screen.text);
        assert.ok(match, run.steps[0].screen.text);
        console.log(`handler stack, 256 colours, -png (${paint}): ${match[1]} of ${match[2]} bytes used`);
        assert.ok(Number(match[1]) > 0 && Number(match[1]) < Number(match[2]) / 2, `${match[1]} of ${match[2]}`);
    }
});
