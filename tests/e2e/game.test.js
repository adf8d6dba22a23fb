// The game-like fixtures hold to what they claim, on the emulated PC-98: GAME plays its frames one a VSYNC
// with its own interrupts and no DOS call, every screenshot during play is one whole frame, the keys reach
// it through the BIOS, and its vectors are back at the end; STILL shows page 1 while page 0 is accessed.
// The resident capture for games is tested against these pictures.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const game = require("./lib/game");

const { KEY } = pc98;
const FRAMES = 150;

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Whether a screenshot is the screen before the first frame: the cleared page 0 (colour 0), with the text
// of the command line still on it when the emulator had not drawn the cleared text screen yet (-1: no
// colour of the palette).
function isBeforePlay(colours) {
    return colours.every((c) => c === 0 || c === -1);
}

// Screenshots while GAME plays, CTRL held 200 ms (under the keyboard's 500 ms repeat) among them; answers
// the screenshots' colour numbers.
async function watchPlay(s, seen) {
    await s.waitForPath("PLAYING.TXT");
    for (let i = 0; i < 10; i++) {
        if (i === 4) {
            s.key(KEY.ctrl, true);
            await sleep(200);
            s.key(KEY.ctrl, false);
        }
        seen.push(game.screenshotColours(await s.screenshot()));
        await sleep(60);
    }
    await s.waitForFile("GAME.TXT");
}

const variants = [
    { line: `GAME ${FRAMES}`, int18: true },
    { line: `GAME ${FRAMES} -noint18`, int18: false },
    { line: `GAME ${FRAMES} -waitoff`, int18: true },
];

for (const variant of variants) {
    test(`${variant.line}: one frame a VSYNC, no DOS call, whole frames on the screen, its vectors back`, async () => {
        const seen = [];
        const run = await pc98.boot({
            files: { "GAME.COM": pc98.fixture("game") },
            commands: [variant.line],
            interact: (s) => watchPlay(s, seen),
        });
        assert.equal(run.steps[0].status, 0);
        const r = game.report(run.file("GAME.TXT"));
        assert.equal(r.frames, FRAMES);
        // The first VSYNC shows frame 0: each later one the next frame, as long as drawing fits.
        assert.ok(r.vsyncs >= FRAMES && r.vsyncs <= FRAMES + 2, `vsyncs=${r.vsyncs}`);
        // The music timer at 100 Hz beside VSYNC at 55-57 Hz.
        assert.ok(r.ticks >= r.vsyncs * 1.6 && r.ticks <= r.vsyncs * 1.9, `ticks=${r.ticks} vsyncs=${r.vsyncs}`);
        assert.equal(r.bios, variant.int18 ? FRAMES : 0);
        assert.deepEqual(
            [r.idle, r.dos, r.page_errors, r.stalls, r.intact, r.restored],
            [0, 0, 0, 0, 1, 1],
            "idle, dos, page_errors, stalls, intact, restored"
        );
        assert.ok(r.ctrl_bitmap > 0, "CTRL seen in the key-state bitmap");
        if (variant.int18) {
            assert.ok(r.ctrl_int18 > 0, "CTRL seen by INT 18h AH=04h");
        } else {
            assert.equal(r.ctrl_int18, 0);
        }

        const frames = [];
        for (const colours of seen) {
            if (frames.length === 0 && isBeforePlay(colours)) {
                continue;
            }
            const frame = game.readFrame(colours);
            assert.equal(frame.differing, 0, `a screenshot is no whole frame (nearest: frame ${frame.n})`);
            assert.ok(frame.n < FRAMES, `frame ${frame.n}`);
            frames.push(frame.n);
        }
        assert.ok(new Set(frames).size >= 3, `frames seen: ${frames}`);
        assert.deepEqual(
            frames,
            [...frames].sort((a, b) => a - b),
            "frames in order"
        );
    });
}

test("GAME -pause=N: DOS idles while it waits for a key, and the counters see it", async () => {
    const paused = 20;
    const seen = {};
    const run = await pc98.boot({
        files: { "GAME.COM": pc98.fixture("game") },
        commands: [`GAME 60 -pause=${paused}`],
        interact: async (s) => {
            await s.waitForPath("PLAYING.TXT");
            const at = async () => game.readFrame(game.screenshotColours(await s.screenshot()));
            await s.waitFor(async () => (await at()).n === paused, `frame ${paused} on the screen`);
            await sleep(300);
            seen.held = await at();
            await s.tap(KEY.space);
            await s.waitForFile("GAME.TXT");
        },
    });
    assert.equal(run.steps[0].status, 0);
    assert.deepEqual(seen.held, { n: paused, differing: 0 }, "the paused frame stays on the screen");
    const r = game.report(run.file("GAME.TXT"));
    assert.equal(r.frames, 60);
    assert.equal(r.bios, 60);
    assert.ok(r.idle > 0, `idle=${r.idle}`);
    assert.ok(r.dos >= 1, `dos=${r.dos}`);
    // The VSYNCs go on during the pause.
    assert.ok(r.vsyncs > 60 + 10, `vsyncs=${r.vsyncs}`);
    assert.deepEqual([r.intact, r.restored], [1, 1]);
});

test("GAME refuses a command line it does not take, before it touches anything", async () => {
    const lines = ["GAME 0", "GAME 30001", "GAME x", "GAME 10 -pause=10", "GAME -pause=", "GAME -fast"];
    const run = await pc98.boot({
        files: { "GAME.COM": pc98.fixture("game") },
        commands: lines,
    });
    assert.deepEqual(
        run.steps.map((s) => s.status),
        lines.map(() => 1)
    );
    assert.equal(run.file("PLAYING.TXT"), null);
});

test("STILL shows page 1 while page 0 is the access page; -show=0 shows page 0", async () => {
    const run = await pc98.boot({
        files: { "STILL.COM": pc98.fixture("still") },
        commands: [
            { command: "STILL", screenshot: true },
            "STILL -read",
            "copy PAGES.TXT FIRST.TXT",
            { command: "STILL -show=0", screenshot: true },
            "STILL -read",
            "STILL -show=2",
        ],
    });
    assert.deepEqual(
        run.steps.map((s) => s.status),
        [0, 0, 0, 0, 0, 1]
    );
    const shown = game.screenshotColours(run.steps[0].screenshot);
    assert.equal(game.differing(shown, game.stillPage(1)), 0, "page 1 on the screen");
    assert.equal(String(run.file("FIRST.TXT")), "shown=1 access=0\r\n");
    const other = game.screenshotColours(run.steps[3].screenshot);
    assert.equal(game.differing(other, game.stillPage(0)), 0, "page 0 on the screen");
    assert.equal(String(run.file("PAGES.TXT")), "shown=0 access=0\r\n");
    assert.equal(game.differing(game.stillPage(0), game.stillPage(1)), 240000);
});
