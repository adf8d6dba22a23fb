// The picture PICTAKE saves, pixel by pixel against the emulator's own screenshot of the same screen.
//
// Each scene is painted by the SCENE fixture (graphics planes, analog palette, text VRAM, 25 or 20 rows,
// 16 or 8 colours); then PICTAKE -now runs and the harness takes the screenshot while nothing else can
// touch the screen. A file pixel becomes the colour the emulator would show for it:
//   - graphics entries (16 to 31) hold intensity x 16 in the file; the emulator shows intensity v with its
//     own curve (HARNESS: 00 10 20 30 45 55 65 75 8A 9A AA BA CF DF EF FF), so the comparison goes through
//     that curve;
//   - text entries are full-intensity colours and are compared as they are.
// Allowed, cell by cell, and counted apart: blinking cells (one screenshot, either phase: the attribute
// tests compare them with the on phase); in 20 rows the underlined cells, which the emulator underlines on
// every screen line y with y mod 16 = 15 where the display's text controller (and the file) takes the
// cell's last line; a full-width character in the last column, drawn as a space. Everything else must be
// equal. (The 16-line patterns in 20-line cells are placed on lines 2 to 17, and reverse cells paint all 20
// lines: the emulator does the same.)
"use strict";

const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp, writePng, CURVE, tableRgb, shownRgb, countIndices } = require("./lib/image");

const WIDTH = 640;
const HEIGHT = 400;
const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "picture");

// The RPAL fixture's palette (green, red, blue of colour i), and SCENE's analog palette 1.
const RESIDENT_PALETTE = Array.from({ length: 16 }, (_, i) => [(i * 5 + 3) % 16, (i * 11 + 1) % 16, 15 - i]);
const SCENE_PALETTE_1 = [
    [0, 0, 5], [1, 7, 2], [2, 14, 15], [3, 5, 12], [4, 12, 9], [5, 3, 6], [6, 10, 3], [7, 1, 0],
    [8, 8, 13], [9, 15, 10], [10, 6, 7], [11, 13, 4], [12, 4, 1], [13, 11, 14], [14, 2, 11], [15, 9, 8],
];

const programs = () => ({
    "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
    "SCENE.COM": pc98.fixture("scene"),
    "RPAL.COM": pc98.fixture("rpal"),
});

async function bootScene(commands) {
    return pc98.boot({ files: programs(), commands, timeoutMs: 90000 });
}

// Steps: the scene (the screen cleared first), then captures, each followed by a screenshot of the
// screen as the capture left it.
function paint(words, screenshot = false) {
    return { command: `SCENE ${words}`, cls: true, screenshot };
}
// Each capture names its own file, NAME00.BMP (NAME at most six characters): every run of PICTAKE
// starts counting at 00 again.
function capture(name, options = "") {
    return { command: `PICTAKE -now ${options} ${name}`.replace(/ +/g, " "), screenshot: true, cls: false };
}

// The colour the emulator shows for graphics colour code c, given the file's own table.
function fileGraphicsRgb(bmp) {
    return (code) => shownRgb(bmp, 16 + code);
}

// The same from a palette of 4-bit green, red, blue components (what the hardware holds).
function hardwareGraphicsRgb(palette) {
    return (code) => [CURVE[palette[code][1]], CURVE[palette[code][0]], CURVE[palette[code][2]]];
}

// Where the picture may differ from the screenshot, from the text screen's codes and attributes: a list
// of { row, column, reason, spill }. spill is how far the difference may reach into the next cell: the
// underline of a cell runs from its pixel 4 to pixel 3 of the next one.
function deliberateCells(screen) {
    const cells = [];
    for (let row = 0; row < screen.rows; row++) {
        for (let m = 0; m < 80; m++) {
            const k = (row * 80 + m) * 2;
            const first = screen.codes[k];
            const second = screen.codes[k + 1];
            const a = screen.attributes[k];
            const reasons = [];
            if (a & 0x02) reasons.push("blink (either phase)");
            if (a & 0x08 && screen.rows === 20) reasons.push("the emulator's 20-row underline");
            const j1 = ((first & 0x7f) + 0x20) & 0xff;
            const fullWidth = second !== 0 && (j1 < 0x29 || j1 > 0x2b);
            if (fullWidth && m === 79) reasons.push("full-width in the last column drawn as a space");
            const spill = a & 0x08 ? 4 : 0;
            if (reasons.length > 0) {
                const reason = reasons.join(", ");
                cells.push({ row, column: m, reason, spill: fullWidth && m < 79 ? 0 : spill });
                if (fullWidth && m < 79) cells.push({ row, column: m + 1, reason, spill });
            }
            if (fullWidth) m++; // the right half goes with the left half
        }
    }
    return cells;
}

// Compares the file with the screenshot. graphicsRgb(code) gives the colour the display shows for a
// graphics pixel; cells (from deliberateCells, or [] when no text is shown) are the allowance.
function compare(name, bmp, shot, screen, { graphicsRgb, cells }) {
    assert.equal(shot.width, WIDTH);
    assert.equal(shot.height, HEIGHT);
    const cellHeight = HEIGHT / screen.rows;
    const allowed = new Int16Array(WIDTH * HEIGHT).fill(-1); // index into cells
    cells.forEach((cell, n) => {
        const right = Math.min(WIDTH, (cell.column + 1) * 8 + cell.spill);
        for (let y = cell.row * cellHeight; y < (cell.row + 1) * cellHeight; y++) {
            for (let x = cell.column * 8; x < right; x++) {
                allowed[y * WIDTH + x] = n;
            }
        }
    });
    const result = { outside: 0, inside: 0, first: [], cellsDiffering: new Set() };
    const marks = new Uint8Array(WIDTH * HEIGHT * 4);
    for (let i = 0; i < WIDTH * HEIGHT; i++) {
        const index = bmp.indices[i];
        const want = index >= 16 && index < 32 ? graphicsRgb(index - 16) : tableRgb(bmp, index);
        const got = [shot.data[i * 4], shot.data[i * 4 + 1], shot.data[i * 4 + 2]];
        marks[i * 4 + 3] = 255;
        if (want[0] === got[0] && want[1] === got[1] && want[2] === got[2]) {
            continue;
        }
        if (allowed[i] >= 0) {
            result.inside++;
            result.cellsDiffering.add(allowed[i]);
            marks[i * 4 + 2] = 255;
            continue;
        }
        result.outside++;
        marks[i * 4] = 255;
        if (result.first.length < 8) {
            result.first.push(`(${i % WIDTH}, ${Math.floor(i / WIDTH)}) index ${index}: file ${want} screen ${got}`);
        }
    }
    if (result.outside > 0) {
        fs.mkdirSync(ARTIFACTS, { recursive: true });
        writePng(path.join(ARTIFACTS, `${name}-file.png`), { width: WIDTH, height: HEIGHT, data: bmp.rgba });
        writePng(path.join(ARTIFACTS, `${name}-screen.png`), shot);
        writePng(path.join(ARTIFACTS, `${name}-diff.png`), { width: WIDTH, height: HEIGHT, data: marks });
    }
    return result;
}

function report(t, name, result, cells) {
    const reasons = new Set([...result.cellsDiffering].map((n) => cells[n].reason));
    t.diagnostic(
        `${name}: ${result.outside} pixels differ beyond the allowance; ${result.inside} differ in ` +
            `${result.cellsDiffering.size} allowed cells (${[...reasons].join("; ") || "none"})`
    );
    assert.equal(result.outside, 0, `${name}: pixels differ outside the allowance:\n  ${result.first.join("\n  ")}`);
}

function picture(run, name) {
    const bytes = run.file(`${name}00.BMP`);
    assert.ok(bytes, `${name}00.BMP was written`);
    const bmp = decodeBmp(bytes);
    assert.equal(bmp.width, WIDTH);
    assert.equal(bmp.height, HEIGHT);
    return bmp;
}

function sameImage(a, b) {
    const same = Buffer.compare(Buffer.from(a.data), Buffer.from(b.data)) === 0;
    return a.width === b.width && a.height === b.height && same;
}

describe("the picture against the emulator's screen", () => {
    const scenes = [
        { name: "25 rows, 16 colours, analog palette 1, pixel pattern", words: "16 25 pal=1 g=1 t=1", rows: 25 },
        { name: "20 rows, 16 colours, analog palette 2, colour bands", words: "16 20 pal=2 g=2 t=1", rows: 20 },
        { name: "25 rows, 8 colours, colour bands", words: "8 25 g=2 t=1", rows: 25 },
        { name: "20 rows, 8 colours, pixel pattern", words: "8 20 g=1 t=1", rows: 20 },
    ];
    for (const scene of scenes) {
        test(scene.name, async (t) => {
            const run = await bootScene([paint(scene.words), capture("SHOT")]);
            assert.deepEqual(run.steps.map((s) => s.status), [0, 0]);
            const step = run.steps[1];
            assert.equal(step.screen.rows, scene.rows);
            const bmp = picture(run, "SHOT");
            const cells = deliberateCells(step.screen);
            const result = compare(scene.name.replace(/[^a-z0-9]+/gi, "-"), bmp, step.screenshot, step.screen, {
                graphicsRgb: fileGraphicsRgb(bmp),
                cells,
            });
            report(t, scene.name, result, cells);
            // The scene holds text of every kind and graphics of every colour its mode has.
            const sixteen = scene.words.startsWith("16");
            const graphics = new Set([...bmp.indices].filter((i) => i >= 16 && i < 32));
            assert.equal(graphics.size, sixteen ? 16 : 8);
            if (!sixteen) {
                assert.deepEqual([...graphics].sort((a, b) => a - b), [16, 25, 26, 27, 28, 29, 30, 31]);
            }
            assert.ok(countIndices(bmp, (i) => i >= 249) > 5000, "text drawn");
            assert.ok(cells.length > 5 && cells.length < 20, `the allowance stays small (${cells.length} cells)`);
        });
    }

    test("-notext: the graphics alone, against a screen with the text display off", async (t) => {
        const run = await bootScene([paint("16 25 pal=1 g=1 t=1 toff"), capture("NOTEXT", "-notext")]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0]);
        const bmp = picture(run, "NOTEXT");
        assert.equal(countIndices(bmp, (i) => i < 16 || i >= 32), 0, "only graphics colours");
        const result = compare("notext", bmp, run.steps[1].screenshot, run.steps[1].screen, {
            graphicsRgb: fileGraphicsRgb(bmp),
            cells: [],
        });
        report(t, "-notext", result, []);
    });

    test("-nograph: the text over black, against a screen with the graphics display off", async (t) => {
        const run = await bootScene([paint("16 20 pal=2 g=1 t=1 goff"), capture("NOGRAF", "-nograph")]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0]);
        const bmp = picture(run, "NOGRAF");
        assert.equal(countIndices(bmp, (i) => i >= 16 && i < 32), 0, "no graphics colour");
        const cells = deliberateCells(run.steps[1].screen);
        const result = compare("nograph", bmp, run.steps[1].screenshot, run.steps[1].screen, {
            graphicsRgb: fileGraphicsRgb(bmp),
            cells,
        });
        report(t, "-nograph", result, cells);
    });

    test("a resident palette gives the file its colours; -norpal reads the hardware instead", async (t) => {
        // In sixteen-colour mode RPAL keeps its block and sets the hardware to the same colours; then
        // the second scene sets palette 1, which the block does not know.
        const run = await bootScene([
            paint("16 25 g=2 t=1"),
            { command: "RPAL 100 hw", cls: false },
            capture("SAME"),
            paint("16 25 pal=1 g=2 t=1"),
            capture("BLOCK"),
            capture("NORPAL", "-norpal"),
        ]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0, 0, 0]);
        const resident = RESIDENT_PALETTE.map(([g, r, b]) => [r * 16, g * 16, b * 16]);

        // Screen and block agree: the file matches the screen.
        const first = picture(run, "SAME");
        for (let c = 0; c < 16; c++) {
            assert.deepEqual(tableRgb(first, 16 + c), resident[c], `entry ${16 + c} from the block`);
        }
        const check = (name, bmp, step, graphicsRgb) => {
            const cells = deliberateCells(step.screen);
            const result = compare(name, bmp, step.screenshot, step.screen, { graphicsRgb, cells });
            report(t, name, result, cells);
        };
        check("resident palette = hardware palette", first, run.steps[2], fileGraphicsRgb(first));

        // The hardware now holds palette 1: the file keeps the block's colours, the picture is the same.
        const second = picture(run, "BLOCK");
        const norpal = picture(run, "NORPAL");
        for (let c = 0; c < 16; c++) {
            assert.deepEqual(tableRgb(second, 16 + c), resident[c], `entry ${16 + c} still from the block`);
            const [g, r, b] = SCENE_PALETTE_1[c];
            assert.deepEqual(tableRgb(norpal, 16 + c), [r * 16, g * 16, b * 16], `-norpal: entry ${16 + c}`);
        }
        assert.deepEqual(second.indices, norpal.indices, "the same picture in both files");
        const hardware = hardwareGraphicsRgb(SCENE_PALETTE_1);
        check("resident palette, through the hardware palette", second, run.steps[4], hardware);
        check("-norpal", norpal, run.steps[5], fileGraphicsRgb(norpal));
    });

    test("a resident palette's tone above 100 wraps in 16-bit arithmetic", async () => {
        const run = await bootScene([
            { command: "RPAL 140", cls: false },
            paint("16 25 pal=1 g=2"),
            capture("TONE"),
        ]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0]);
        const bmp = picture(run, "TONE");
        // Colour 0 is green 3, red 1, blue 15; colour 1 green 8, red 12, blue 14.
        assert.deepEqual(tableRgb(bmp, 16), [0x16, 0x43, 0xc1]);
        assert.deepEqual(tableRgb(bmp, 17), [0x0c, 0xb3, 0x39]);
    });
});

describe("eight-colour mode: ports A8h to AEh are the digital palette", () => {
    test("the capture leaves the screen's colours alone and reads no analog palette", async (t) => {
        // No text: a blinking cell would make two screenshots differ.
        const run = await bootScene([paint("8 25 g=2", true), capture("EIGHT"), capture("AGAIN", "-norpal")]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0]);
        const unchanged = sameImage(run.steps[0].screenshot, run.steps[1].screenshot);
        assert.ok(unchanged, "the screen after the capture is unchanged");
        assert.ok(sameImage(run.steps[0].screenshot, run.steps[2].screenshot), "and after a second one");
        const bmp = picture(run, "EIGHT");
        // The fixed table: colours 1 to 7 at full intensity in entries 25 to 31.
        assert.deepEqual(tableRgb(bmp, 16), [0, 0, 0]);
        assert.deepEqual(tableRgb(bmp, 27), [0xf0, 0x00, 0xf0]);
        assert.deepEqual(tableRgb(bmp, 31), [0xf0, 0xf0, 0xf0]);
        assert.deepEqual(picture(run, "AGAIN").palette, bmp.palette);
        const step = run.steps[2];
        const result = compare("eight-colour", bmp, step.screenshot, step.screen, {
            graphicsRgb: fileGraphicsRgb(bmp),
            cells: [],
        });
        report(t, "8 colours, after two captures", result, []);
    });

    test("reading the analog palette there changes colour 3 on the screen", async (t) => {
        // What an unguarded analog palette read does: the writes of 0 to 15 to A8h set digital colours 3
        // and 7, and the reads answer digital palette pairs, not intensities.
        const run = await bootScene([paint("8 25 g=2", true), paint("8 25 g=2 readpal", true)]);
        assert.deepEqual(run.steps.map((s) => s.status), [0, 0]);
        const before = run.steps[0].screenshot;
        const after = run.steps[1].screenshot;
        const pixel = (shot, x, y) => [...shot.data.subarray((y * WIDTH + x) * 4, (y * WIDTH + x) * 4 + 3)];
        // Bands of 40 pixels: band 3 is colour 3 (red and blue), band 7 colour 7.
        assert.deepEqual(pixel(before, 3 * 40 + 20, 200), [0xff, 0x00, 0xff]);
        assert.deepEqual(pixel(after, 3 * 40 + 20, 200), [0x00, 0x00, 0x00], "colour 3 turned black");
        assert.deepEqual(pixel(after, 7 * 40 + 20, 200), [0xff, 0xff, 0xff]);
        const read = run.file("PALREAD.BIN");
        assert.equal(read.length, 49);
        const hex = (b) => `${b.toString(16).padStart(2, "0")}h`;
        t.diagnostic(`A8h read ${hex(read[0])}; AAh, ACh, AEh read ${[...read.subarray(1, 4)].map(hex).join(", ")}`);
        assert.notEqual(read[0], 0xff, "A8h alone does not tell the analog palette is there");
        // Whatever colour number was written, AAh, ACh and AEh answer the same digital palette pairs.
        for (let i = 1; i < 16; i++) {
            assert.deepEqual([...read.subarray(1 + 3 * i, 4 + 3 * i)], [...read.subarray(1, 4)], `colour ${i}`);
        }
    });
});
