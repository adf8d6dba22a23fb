// The picture as the screen shows it: every text attribute, simple graphics, layers switched off and the
// 200-line graphics modes, each pixel-compared with the emulator's screenshot.
//
// The ATTRSCRN fixture paints the screen: noise in all four planes (a different byte everywhere) under a
// palette whose levels avoid 0 and 15, so that no graphics pixel looks like a text colour; then PICTAKE -now
// runs and the harness takes screenshots. A file pixel becomes the colour the emulator would show for it:
// graphics entries (16 to 31) hold intensity x 16 and go through the emulator's curve (HARNESS), text entries
// are full-intensity colours and compare as they are.
//
// Blinking cells are compared with a screenshot of the on phase: after the capture the harness takes
// screenshots after waits of 16 vertical syncs, and the comparison takes the screenshot that matches best;
// that one must match everywhere, and every other one may differ only in blinking cells.
//
// Allowed, and counted apart, only where the emulator departs from the hardware (named where they are made):
//   - 20-row underline: the emulator draws it on every screen line y with y mod 16 = 15, the hardware (and
//     the file) on the last line of the 20-line cell;
//   - 20-row simple graphics: the emulator lays the 2 x 4 blocks over the 20-line row (a fifth block row on
//     lines 16 to 19), the hardware (and the file) on the character generator's lines 2 to 17;
//   - column 79: a character two columns wide that starts there (a full-width code or an orphan half) the
//     emulator shows as its left half; the file has a space there.
"use strict";

const { describe, test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp, writePng, shownRgb, countIndices } = require("./lib/image");

const WIDTH = 640;
const HEIGHT = 400;
const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "attributes");
const BLINK_SHOTS = 8;

const programs = () => ({
    "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
    "ATTRSCRN.COM": pc98.fixture("attrscrn"),
});

// A scene: ATTRSCRN with the words, then PICTAKE -now NAME (screenshot), then, with blink, more screenshots
// after waits. Answers { bmp, shots, screen }.
function sceneSteps(words, name, { options = "", blink = false } = {}) {
    const steps = [
        { command: `ATTRSCRN ${words}`, cls: true },
        { command: `PICTAKE -now ${options} ${name}`.replace(/ +/g, " "), screenshot: true, cls: false },
    ];
    for (let i = 1; blink && i < BLINK_SHOTS; i++) {
        steps.push({ command: "ATTRSCRN wait=2", screenshot: true, cls: false });
    }
    return steps;
}

async function bootScenes(scenes) {
    const commands = scenes.flatMap((s) => sceneSteps(s.words, s.name, s));
    const run = await pc98.boot({ files: programs(), commands, timeoutMs: 120000 });
    assert.deepEqual(run.steps.map((s) => s.status), commands.map(() => 0));
    const results = {};
    let at = 0;
    for (const s of scenes) {
        const steps = sceneSteps(s.words, s.name, s).map(() => run.steps[at++]);
        const bytes = run.file(`${s.name}00.BMP`);
        assert.ok(bytes, `${s.name}00.BMP was written`);
        const bmp = decodeBmp(bytes);
        assert.equal(bmp.width, WIDTH);
        assert.equal(bmp.height, HEIGHT);
        results[s.name] = {
            bmp,
            screen: steps[1].screen,
            shots: steps.slice(1).map((step) => step.screenshot),
        };
    }
    return results;
}

// The cells of the text screen: { row, column, first, second, attribute }.
function cells(screen) {
    const out = [];
    for (let row = 0; row < screen.rows; row++) {
        for (let column = 0; column < 80; column++) {
            const k = (row * 80 + column) * 2;
            out.push({ row, column, first: screen.codes[k], second: screen.codes[k + 1], attribute: screen.attributes[k] });
        }
    }
    return out;
}

// Pixel masks (1 = may differ) of the emulator's departures, and of the blinking cells.
function mask() {
    return new Uint8Array(WIDTH * HEIGHT);
}
function markCell(m, cell, cellHeight, { lines = null, from = 0, to = 8 } = {}) {
    for (let e = 0; e < cellHeight; e++) {
        const y = cell.row * cellHeight + e;
        if (lines && !lines(y, e)) continue;
        for (let x = Math.max(0, cell.column * 8 + from); x < Math.min(WIDTH, cell.column * 8 + to); x++) {
            m[y * WIDTH + x] = 1;
        }
    }
}

function blinkMask(screen) {
    const m = mask();
    const cellHeight = HEIGHT / screen.rows;
    for (const cell of cells(screen)) {
        if (cell.attribute & 0x02) markCell(m, cell, cellHeight);
    }
    return m;
}

// 20 rows: the underline of a cell (its pixels 4 to 7 and the next cell's 0 to 3) on the emulator's lines
// (y mod 16 = 15) and on the hardware's (the cell's line 19).
function underline20Mask(screen) {
    const m = mask();
    if (screen.rows !== 20) return m;
    for (const cell of cells(screen)) {
        if (cell.attribute & 0x08) {
            markCell(m, cell, 20, { lines: (y, e) => y % 16 === 15 || e === 19, from: 4, to: 12 });
        }
    }
    return m;
}

// 20 rows, simple graphics: a single-byte cell with attribute bit 4 (its whole cell).
function blocks20Mask(screen) {
    const m = mask();
    if (screen.rows !== 20) return m;
    for (const cell of cells(screen)) {
        if ((cell.attribute & 0x10) && cell.second === 0) markCell(m, cell, 20);
    }
    return m;
}

// Differences between the file and one screenshot: outside every mask, inside the departure mask, inside the
// blink mask.
function differences(bmp, shot, departure, blink) {
    assert.equal(shot.width, WIDTH);
    assert.equal(shot.height, HEIGHT);
    const result = { outside: 0, departure: 0, blink: 0, first: [], marks: new Uint8Array(WIDTH * HEIGHT * 4) };
    for (let i = 0; i < WIDTH * HEIGHT; i++) {
        const want = shownRgb(bmp, bmp.indices[i]);
        const d = shot.data;
        result.marks[i * 4 + 3] = 255;
        if (want[0] === d[i * 4] && want[1] === d[i * 4 + 1] && want[2] === d[i * 4 + 2]) continue;
        if (departure[i]) {
            result.departure++;
            result.marks[i * 4 + 2] = 255;
        } else if (blink[i]) {
            result.blink++;
            result.marks[i * 4 + 1] = 255;
        } else {
            result.outside++;
            result.marks[i * 4] = 255;
            if (result.first.length < 8) {
                result.first.push(`(${i % WIDTH}, ${Math.floor(i / WIDTH)}) file ${want} screen ${d.subarray(i * 4, i * 4 + 3).join(",")}`);
            }
        }
    }
    return result;
}

// The comparison of a scene: the screenshot that matches best is the on phase; it must match outside the
// departures (the given mask and the 20-row underline), and the others may differ only in blinking cells
// besides. Answers the best result.
function compareScene(t, label, scene, given) {
    const departure = underline20Mask(scene.screen);
    given.forEach((v, i) => {
        departure[i] |= v;
    });
    const blink = blinkMask(scene.screen);
    const none = mask();
    const results = scene.shots.map((shot) => differences(scene.bmp, shot, departure, blink));
    const onPhase = scene.shots.map((shot) => differences(scene.bmp, shot, departure, none));
    let best = 0;
    for (let i = 1; i < results.length; i++) {
        if (onPhase[i].outside + onPhase[i].blink < onPhase[best].outside + onPhase[best].blink) best = i;
    }
    const chosen = onPhase[best];
    if (chosen.outside > 0) {
        const name = label.replace(/[^a-z0-9]+/gi, "-");
        fs.mkdirSync(ARTIFACTS, { recursive: true });
        writePng(path.join(ARTIFACTS, `${name}-file.png`), { width: WIDTH, height: HEIGHT, data: scene.bmp.rgba });
        writePng(path.join(ARTIFACTS, `${name}-screen.png`), scene.shots[best]);
        writePng(path.join(ARTIFACTS, `${name}-diff.png`), { width: WIDTH, height: HEIGHT, data: chosen.marks });
    }
    const blinkCells = blink.some((b) => b === 1);
    t.diagnostic(
        `${label}: ${chosen.outside} pixels differ beyond the emulator's departures; ${chosen.departure} differ ` +
            `there; screenshot ${best + 1} of ${scene.shots.length} taken as the on phase` +
            (blinkCells ? `; the others differ in ${results.filter((r, i) => i !== best && r.blink > 0).length} in blinking cells only` : "")
    );
    assert.equal(chosen.outside, 0, `${label}: pixels differ:\n  ${chosen.first.join("\n  ")}`);
    results.forEach((r, i) => {
        assert.equal(r.outside, 0, `${label}, screenshot ${i + 1}: differences outside the blinking cells:\n  ${r.first.join("\n  ")}`);
    });
    return { chosen, results, blinkCells };
}

describe("every attribute byte over noisy graphics", () => {
    for (const rows of [25, 20]) {
        test(`${rows} rows: single-byte, full-width and space cells, both blink phases seen`, async (t) => {
            const scenes = await bootScenes([{ words: `${rows} g=1 t=1`, name: "ATTR", blink: true }]);
            const scene = scenes.ATTR;
            assert.equal(scene.screen.rows, rows);
            const { chosen, results } = compareScene(t, `${rows} rows`, scene, mask());
            // The screenshots caught the off phase too, so the blinking cells were compared where it shows.
            assert.ok(results.some((r) => r.blink > 0), "some screenshot shows the off phase");
            if (rows === 20) {
                assert.ok(chosen.departure > 1000, "the emulator's 20-row underline is where the test says it is");
            } else {
                assert.equal(chosen.departure, 0);
            }
            // Text colour 000 is black, not light grey: entry 7 is no text colour any more.
            assert.equal(countIndices(scene.bmp, (i) => i === 7), 0);
        });
    }
});

describe("attribute bit 4: vertical line or simple graphics", () => {
    test("vertical line, then simple graphics chosen through the BIOS, 25 and 20 rows", async (t) => {
        const scenes = await bootScenes([
            { words: "25 g=1 t=2", name: "VLINE" },
            { words: "25 g=1 t=2 semi", name: "BLOCKS" },
            { words: "20 g=1 t=2 semi", name: "BLK20" },
        ]);
        compareScene(t, "vertical line, 25 rows", scenes.VLINE, mask());
        compareScene(t, "simple graphics, 25 rows", scenes.BLOCKS, mask());
        const twenty = compareScene(t, "simple graphics, 20 rows", scenes.BLK20, blocks20Mask(scenes.BLK20.screen));
        assert.ok(twenty.chosen.departure > 0, "the emulator's 20-row blocks differ where the test says");
        // The same screen in both modes gives different pictures.
        assert.notDeepEqual(scenes.VLINE.bmp.indices, scenes.BLOCKS.bmp.indices);
    });

    test("simple graphics chosen at port 68h behind the BIOS: not seen, the picture keeps the vertical lines", async (t) => {
        const scenes = await bootScenes([
            { words: "25 g=1 t=2", name: "VLINE" },
            { words: "25 g=1 t=2 semiport", name: "PORT" },
        ]);
        assert.deepEqual(scenes.PORT.bmp.indices, scenes.VLINE.bmp.indices);
        const blink = mask();
        const r = differences(scenes.PORT.bmp, scenes.PORT.shots[0], mask(), blink);
        t.diagnostic(`${r.outside} pixels differ from a screen that shows the blocks`);
        assert.ok(r.outside > 0);
    });
});

describe("layers switched off", () => {
    test("graphics display off (INT 18h AH=41h): the picture leaves the graphics out; text display off cannot be seen", async (t) => {
        const scenes = await bootScenes([
            { words: "25 g=1 t=2 goff", name: "GOFF" },
            { words: "20 g=1 t=2 goff", name: "GOFF20" },
            { words: "25 g=1 t=2 toff", name: "TOFF" },
            { words: "25 g=1 t=2 toff", name: "NOTEXT", options: "-notext" },
        ]);
        compareScene(t, "graphics off, 25 rows", scenes.GOFF, mask());
        compareScene(t, "graphics off, 20 rows", scenes.GOFF20, mask());
        assert.equal(countIndices(scenes.GOFF.bmp, (i) => i >= 16 && i < 32), 0, "no graphics colour");
        // The text display's state is kept nowhere the program can read: the text is drawn as before, and
        // -notext gives what the screen shows.
        assert.ok(countIndices(scenes.TOFF.bmp, (i) => i >= 249) > 5000, "text drawn");
        compareScene(t, "text off, -notext", scenes.NOTEXT, mask());
    });
});

describe("200-line graphics (INT 18h AH=42h)", () => {
    test("CH=40h and 80h: every second screen line shows one VRAM line, the others are black", async (t) => {
        const scenes = await bootScenes([
            { words: "25 g=1 asis", name: "BOOT" }, // first: no area set since the boot
            { words: "25 g=1 t=2 area=4", name: "UPPER" },
            { words: "20 g=1 t=2 area=8", name: "LOWER" },
            { words: "25 g=1 area=8", name: "LOWERG" },
            { words: "25 g=1 area=C", name: "FULL" },
        ]);
        compareScene(t, "CH=40h, 25 rows", scenes.UPPER, mask());
        compareScene(t, "CH=80h, 20 rows", scenes.LOWER, mask());
        compareScene(t, "CH=C0h", scenes.FULL, mask());
        compareScene(t, "the mode the machine booted in", scenes.BOOT, mask());
        assert.deepEqual(scenes.BOOT.bmp.indices, scenes.LOWERG.bmp.indices, "this emulator boots in the CH=80h area");
        // Line 2k of the 200-line picture is line k of the 400-line one; odd lines are entry 0.
        const full = scenes.FULL.bmp.indices;
        const lower = scenes.LOWERG.bmp.indices;
        for (const y of [0, 2, 198, 398]) {
            assert.deepEqual(lower.subarray(y * WIDTH, (y + 1) * WIDTH), full.subarray((y / 2) * WIDTH, (y / 2 + 1) * WIDTH), `line ${y}`);
            assert.ok(lower.subarray((y + 1) * WIDTH, (y + 2) * WIDTH).every((i) => i === 0), `line ${y + 1} black`);
        }
    });
});

// The display's walk along a row: a cell with a double-byte code (not half-width) starts a character two
// columns wide, unless simple graphics blanks it (bit 4): then it is one column and the next cell is read on
// its own. Answers the cells where a character starts, with their width.
function characterStarts(screen, simpleGraphics) {
    const starts = [];
    for (const row of Array.from({ length: screen.rows }, (_, r) => r)) {
        for (let column = 0; column < 80; ) {
            const k = (row * 80 + column) * 2;
            const first = screen.codes[k];
            const second = screen.codes[k + 1];
            const attribute = screen.attributes[k];
            const j1 = ((first & 0x7f) + 0x20) & 0xff;
            const blocks = simpleGraphics && (attribute & 0x10) !== 0;
            const width = !blocks && second !== 0 && (j1 < 0x29 || j1 > 0x2b) ? 2 : 1;
            starts.push({ row, column, first, second, attribute, width });
            column += width;
        }
    }
    return starts;
}

// The emulator's departure in column 79: a character two columns wide that starts there is shown as its left
// half, where the file (and the display's text controller, which has no column 80) has a space.
function lastColumnMask(screen, simpleGraphics) {
    const m = mask();
    const cellHeight = HEIGHT / screen.rows;
    for (const start of characterStarts(screen, simpleGraphics)) {
        if (start.column === 79 && start.width === 2) markCell(m, start, cellHeight);
    }
    return m;
}

// The cells (row, column) holding a pixel that differs beyond the departures, from a comparison's marks.
function cellsDiffering(chosen, rows) {
    const cellHeight = HEIGHT / rows;
    const found = new Set();
    for (let i = 0; i < WIDTH * HEIGHT; i++) {
        if (chosen.marks[i * 4] === 255) {
            found.add(`${Math.floor(Math.floor(i / WIDTH) / cellHeight)}:${Math.floor((i % WIDTH) / 8)}`);
        }
    }
    return found;
}

describe("simple graphics next to double-byte codes", () => {
    test("random screens: full-width halves with their own bit 4, orphan halves, half-width codes", async (t) => {
        const scenes = await bootScenes([
            { words: "25 g=1 t=3 semi seed=0", name: "MIX0" },
            { words: "25 g=1 t=3 semi seed=1", name: "MIX1" },
            { words: "25 g=1 t=3 semi seed=2", name: "MIX2" },
            { words: "20 g=1 t=3 semi seed=3", name: "MIX3" },
            { words: "25 g=1 t=3 seed=0", name: "VLMIX0" },
        ]);
        const cases = [
            { name: "MIX0", label: "simple graphics, 25 rows, sequence 0", semi: true },
            { name: "MIX1", label: "simple graphics, 25 rows, sequence 1", semi: true },
            { name: "MIX2", label: "simple graphics, 25 rows, sequence 2", semi: true },
            { name: "MIX3", label: "simple graphics, 20 rows, sequence 3", semi: true },
            { name: "VLMIX0", label: "vertical line, 25 rows, sequence 0", semi: false },
        ];
        let lastColumnStarts = 0;
        for (const c of cases) {
            const scene = scenes[c.name];
            const screen = scene.screen;
            const starts = characterStarts(screen, c.semi);
            const at = (row, column) => {
                const k = (row * 80 + column) * 2;
                return { first: screen.codes[k], second: screen.codes[k + 1], attribute: screen.attributes[k] };
            };
            // The screen holds the cells the layout must follow: in simple graphics a full-width left half with
            // bit 4 whose right half has none, and orphan right halves with bit 4 followed by a cell of their
            // own.
            if (c.semi) {
                const splitPairs = starts.filter((s) => {
                    if (s.second === 0 || s.first & 0x80 || !(s.attribute & 0x10) || s.column === 79) return false;
                    const next = at(s.row, s.column + 1);
                    return next.first === (s.first | 0x80) && next.second === s.second && !(next.attribute & 0x10);
                });
                const orphans = starts.filter((s) => s.first & 0x80 && s.second !== 0 && s.attribute & 0x10 && s.column < 79);
                assert.ok(splitPairs.length > 5, `${c.label}: ${splitPairs.length} pairs with bit 4 on the left half only`);
                assert.ok(orphans.length > 5, `${c.label}: ${orphans.length} orphan right halves with bit 4`);
            }
            // The 20-row departures, of the attribute each column is drawn with: a right half takes its
            // left half's.
            const drawn = { rows: screen.rows, codes: screen.codes, attributes: Uint8Array.from(screen.attributes) };
            for (const s of starts) {
                if (s.width === 2 && s.column < 79) drawn.attributes[(s.row * 80 + s.column + 1) * 2] = s.attribute;
            }
            const departure = lastColumnMask(screen, c.semi);
            for (const m of [blocks20Mask(screen), underline20Mask(drawn)]) {
                m.forEach((v, i) => {
                    departure[i] |= v;
                });
            }
            const lastColumn = starts.filter((s) => s.column === 79 && s.width === 2).length;
            lastColumnStarts += lastColumn;
            // Counted in cells first, so that a failure says how many cells the layout got wrong.
            const all = underline20Mask(screen).map((v, i) => v | departure[i]);
            const differing = cellsDiffering(differences(scene.bmp, scene.shots[0], all, mask()), screen.rows);
            t.diagnostic(
                `${c.label}: ${differing.size} cells differ beyond the emulator's departures (first ` +
                    `${[...differing].slice(0, 6).join(" ") || "none"}); ${lastColumn} characters two columns wide start in column 79`
            );
            c.departure = departure;
        }
        // Every screen counted before the first failure stops the test.
        for (const c of cases) compareScene(t, c.label, scenes[c.name], c.departure);
        // Column 79's departure was met, so its allowance is where the test says.
        assert.ok(lastColumnStarts > 0, "some screen starts a character two columns wide in column 79");
    });
});
