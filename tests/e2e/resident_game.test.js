// Resident PICTAKE -game under GAME, the fixture that plays as a PC-98 game does (its own INT 0Ah and
// INT 08h, no DOS call during play, each frame drawn into the hidden page with the GRCG on, INT 18h once a
// frame with the GRCG off and the frame complete): one press, one file, a whole frame, and the game plays
// on to its end with its vectors intact. -noint18 takes the fall-back; without -game nothing is captured
// there, as before.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, KEY, sleep, waitForInterpreter, pressHotkey } = require("./resident_lib");
const { decodeBmp } = require("./lib/image");
const game = require("./lib/game");

const FRAMES = 300;

async function underGame(pictake, gameLine) {
    let shownBefore = null;
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "PICSTACK.COM": pc98.fixture("PICSTACK"),
            "GAME.COM": pc98.fixture("game"),
        },
        commands: [{ command: pictake, screen: true }],
        timeoutMs: 60000,
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type(`${gameLine}\n`);
            await s.waitForPath("PLAYING.TXT");
            await sleep(1000);
            // The frame on the screen just before the press, to count the frames to the capture.
            shownBefore = game.readFrame(game.screenshotColours(await s.screenshot())).n;
            await pressHotkey(s, /-game/i.test(pictake) ? "IMAGE_00.BMP" : null);
            await s.waitForFile("GAME.TXT", 40000);
            await s.type("exit\n");
        },
    });
    const images = run.files().filter((f) => /\.BMP$/i.test(f));
    return { run, images, report: game.report(run.file("GAME.TXT")), shownBefore, step: run.steps[0] };
}

function assertGameUnharmed(report) {
    assert.equal(report.frames, FRAMES);
    assert.equal(report.intact, 1, "INT 08h and 0Ah led to the game's handlers throughout");
    assert.equal(report.restored, 1);
    assert.equal(report.page_errors, 0, "the access and shown pages as the game left them");
    assert.equal(report.stalls, 0);
}

test("PICTAKE -game under GAME: one press, one file, a whole frame, and the game plays to its end", async () => {
    const { run, images, report, shownBefore, step } = await underGame("PICTAKE -game", `GAME ${FRAMES}`);
    assert.deepEqual(images, ["IMAGE_00.BMP"], step.screen.text);
    const colours = game.bmpColours(decodeBmp(run.file("IMAGE_00.BMP")));
    const frame = game.readFrame(colours);
    assert.equal(frame.differing, 0, `a whole frame (its top spells ${frame.n})`);
    assert.ok(frame.n > shownBefore && frame.n < FRAMES, `frame ${frame.n} after ${shownBefore}`);
    console.log(`-game under GAME: frame ${frame.n} captured, ${frame.n - shownBefore} frames after the one shown ` +
        `before the press (host latency of the key events included), ${frame.differing} pixels differ`);
    assertGameUnharmed(report);
    console.log(`  GAME.TXT: ${JSON.stringify(report)}`);
    assert.match(step.screen.text, /^1 image captured\.$/m);
    assert.doesNotMatch(step.screen.text, /could not be saved/);
    assert.equal(step.status, 0);
});

test("PICTAKE -game under GAME -noint18: the capture falls back to the keyboard interrupt that lets go", async () => {
    const { run, images, report, step } = await underGame("PICTAKE -game", `GAME ${FRAMES} -noint18`);
    assert.deepEqual(images, ["IMAGE_00.BMP"], step.screen.text);
    assert.equal(run.file("IMAGE_00.BMP").length, 257078);
    const colours = game.bmpColours(decodeBmp(run.file("IMAGE_00.BMP")));
    const frame = game.readFrame(colours);
    console.log(`-game under GAME -noint18: ${game.distinctColours(colours)} colours, ` +
        `${frame.differing} pixels differ from the frame its top spells (${frame.n})`);
    assertGameUnharmed(report);
    assert.match(step.screen.text, /^1 image captured\.$/m);
    assert.equal(step.status, 0);
});

test("PICTAKE without -game under GAME: no file, as before", async () => {
    const { images, report, step } = await underGame("PICTAKE", `GAME ${FRAMES}`);
    assert.deepEqual(images, []);
    assertGameUnharmed(report);
    assert.equal(report.dos, 0, "no save was tried");
    assert.match(step.screen.text, /^no image captured\.$/m);
    assert.equal(step.status, 1);
});

test("PICSTACK -game under GAME: the capture at INT 18h, the nested calls of its own on it, within the handler's stack", async () => {
    const { images, report, step } = await underGame("PICSTACK -game", `GAME ${FRAMES}`);
    assert.deepEqual(images, ["IMAGE_00.BMP"], step.screen.text);
    assertGameUnharmed(report);
    const match = /handler stack: (\d+) of (\d+) bytes used/.exec(step.screen.text);
    assert.ok(match, step.screen.text);
    console.log(`handler stack, -game under GAME: ${match[1]} of ${match[2]} bytes used`);
    assert.ok(Number(match[1]) > 0 && Number(match[1]) < Number(match[2]) / 2, `${match[1]} of ${match[2]}`);
});

test("PICTAKE -game under GAME: CTRL+0 held 4 s one file, then two presses 300 ms apart two more", async () => {
    const frames = 900;
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "GAME.COM": pc98.fixture("game") },
        commands: [{ command: "PICTAKE -game", screen: true }],
        timeoutMs: 60000,
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type(`GAME ${frames}\n`);
            await s.waitForPath("PLAYING.TXT");
            await sleep(500);
            s.key(KEY.ctrl, true);
            await sleep(40);
            s.key(KEY.digit(0), true);
            await sleep(4000);
            s.key(KEY.digit(0), false);
            await sleep(300);
            for (const file of ["IMAGE_01.BMP", "IMAGE_02.BMP"]) {
                s.key(KEY.digit(0), true);
                await s.waitForPath(file, 400).catch(() => {});
                s.key(KEY.digit(0), false);
                await sleep(300);
            }
            s.key(KEY.ctrl, false);
            await s.waitForFile("GAME.TXT", 40000);
            await s.type("exit\n");
        },
    });
    const step = run.steps[0];
    const images = run.files().filter((f) => /\.BMP$/i.test(f)).sort();
    assert.deepEqual(images, ["IMAGE_00.BMP", "IMAGE_01.BMP", "IMAGE_02.BMP"], step.screen.text);
    for (const image of images) {
        const frame = game.readFrame(game.bmpColours(decodeBmp(run.file(image))));
        assert.equal(frame.differing, 0, `${image}: a whole frame (its top spells ${frame.n})`);
    }
    const report = game.report(run.file("GAME.TXT"));
    assert.equal(report.frames, frames);
    assert.equal(report.intact, 1);
    assert.equal(report.restored, 1);
    assert.match(step.screen.text, /^3 image captured\.$/m);
});

// GAME pauses with the GRCG on (set up for the next frame): a capture there, at INT 28h or when the keys are
// let go, gets the GRCG's compare data, which the README says; the test holds it to one file a press.
test("PICTAKE -game under GAME -pause=N: a press while DOS idles gives one file, and the game goes on", async () => {
    const paused = 40;
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "GAME.COM": pc98.fixture("game") },
        commands: [{ command: "PICTAKE -game", screen: true }],
        timeoutMs: 60000,
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type(`GAME 120 -pause=${paused}\n`);
            await s.waitForPath("PLAYING.TXT");
            const at = async () => game.readFrame(game.screenshotColours(await s.screenshot()));
            await s.waitFor(async () => (await at()).n === paused, `frame ${paused} on the screen`);
            await sleep(300);
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await s.tap(KEY.space);
            await s.waitForFile("GAME.TXT", 40000);
            await s.type("exit\n");
        },
    });
    const step = run.steps[0];
    const images = run.files().filter((f) => /\.BMP$/i.test(f));
    assert.deepEqual(images, ["IMAGE_00.BMP"], step.screen.text);
    const colours = game.bmpColours(decodeBmp(run.file("IMAGE_00.BMP")));
    const frame = game.readFrame(colours);
    console.log(`-game under GAME -pause=${paused}: ${game.distinctColours(colours)} colours, ` +
        `${frame.differing} pixels differ from the frame its top spells (${frame.n})`);
    const report = game.report(run.file("GAME.TXT"));
    assert.ok(report.idle > 0, `idle=${report.idle}`);
    assert.deepEqual([report.frames, report.intact, report.restored], [120, 1, 1]);
    assert.match(step.screen.text, /^1 image captured\.$/m);
});
