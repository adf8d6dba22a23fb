// PICTAKE -png's files on the emulated PC-98 beyond the -now pictures of png.test.js: resident captures at
// the hotkey (against a plain resident capture of the same screen), the handler's stack, the numbering of
// .PNG files among their own, -png with -rle refused, and a full disk with -now (write error, status 1, the
// cut file deleted) and at the hotkey (not counted, the screen put back, the number moved on). Every PNG
// saved passes our strict reader.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const { decodePng } = require("./lib/png_reader");
const { USAGE } = require("./lib/expected_usage");
const { assertSamePixels } = require("../dist/readers");
const { rgbOfBmp, rgbOfPng } = require("./lib/png_colours");
const { waitForInterpreter, pressHotkey, sleep } = require("./resident_lib");
const { makeDisk, readDisk, CLUSTER } = require("./faults_lib");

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
    decodePng(run.file("IMAGE_00.PNG"));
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
        decodePng(run.file(name));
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

test("resident -png on a full disk: not counted, the screen back, the handle closed; with room the next name", async () => {
    const { holdsPattern } = require("./resident_lib");
    const { waitForShell, captureWhileWaiting, assertNoHandleLeft, residentReport, waitingFixtures } = require("./faults_lib");
    // Room for the first chunks of HOLDSCRN's screen, not for its whole PNG.
    const room = 2 * CLUSTER;
    const disk = makeDisk({ files: {}, freeBytes: room });
    const run = await pc98.boot({
        files: Object.assign({ "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "ROOM.HDM": disk }, waitingFixtures()),
        mounts: ["imgmount a ROOM.HDM"],
        commands: [{ command: "PICTAKE -png A:\\SHOT", screen: true }],
        interact: async (s) => {
            await waitForShell(s, 1);
            await captureWhileWaiting(s, "h h1 w1", "W1", "H1");
            await captureWhileWaiting(s, "j j1 m1", "M1", "J1");
            await s.type("del a:fill.bin\n");
            await captureWhileWaiting(s, "h h2 w2", "W2", "H2");
            await s.type("exit\n");
        },
        timeoutMs: 60000,
    });
    const step = run.steps[0];
    assert.equal(step.status, 0, step.screen.text);
    const { captured, unsaved } = residentReport(step.screen);
    assert.equal(captured, 1, "saved after room was made");
    assert.equal(unsaved, 2, "failures from two presses on a full disk");
    assert.ok(holdsPattern(run.file("H1")), "the text screen was not put back after the failed save");
    assertNoHandleLeft(run, ["J1"]);
    // Each failed save deleted its cut file and moved the number on.
    const files = readDisk(run.file("ROOM.HDM")).files;
    assert.deepEqual(Object.keys(files).sort(), ["SHOT02.PNG"]);
    assert.ok(files["SHOT02.PNG"].length > room, `the PNG (${files["SHOT02.PNG"].length} bytes) does not fill ${room}`);
    decodePng(files["SHOT02.PNG"]);
});
