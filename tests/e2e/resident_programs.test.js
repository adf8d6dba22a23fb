// Resident mode while programs run: a capture inside a program, the text
// screen put back, the vector restored, and a save that fails.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, pressHotkey, holdsPattern, captureWhileHoldscreenRuns } = require("./resident_lib");

function vectors(run) {
    return run.file("VEC.TXT").toString("latin1").trim().split(/\r\n/);
}

test("a capture while a program runs; the screen and the vector are as before", async () => {
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "HOLDSCRN.COM": pc98.fixture("holdscrn"),
            "VECTOR.COM": pc98.fixture("vector"),
        },
        commands: ["VECTOR 28 VEC.TXT", { command: "PICTAKE", screen: true }, "VECTOR 28 VEC.TXT"],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("vector 28 vec.txt\n");
            await s.type("holdscrn hold.bin\n");
            await s.waitForFile("WAITING.TXT");
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await s.tap(pc98.KEY.letter("x"));
            await s.waitForFile("HOLD.BIN");
            await s.type("exit\n");
        },
    });
    assert.equal(run.steps[1].status, 0);
    assert.match(run.steps[1].screen.text, /^1 image captured\./m);
    assert.equal(run.file("IMAGE_00.BMP").length, 257078);
    assert.ok(holdsPattern(run.file("HOLD.BIN")), "the text screen after the capture differs");

    const [before, during, after] = vectors(run);
    assert.equal(after, before, "the vector is put back on exit");
    assert.notEqual(during, before, "the handler holds the vector while the interpreter runs");
});

test("a save that fails is reported apart and its message does not stay on screen", async () => {
    const run = await pc98.boot({
        // A directory with the next file's name: the name passes the
        // read-only test, and creating the file fails.
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "IMAGE_00.BMP\\": null, "HOLDSCRN.COM": pc98.fixture("holdscrn") },
        commands: [{ command: "PICTAKE", screen: true }],
        interact: (s) => captureWhileHoldscreenRuns(s, [null, "IMAGE_01.BMP"]),
    });
    const text = run.steps[0].screen.text;
    assert.equal(run.steps[0].status, 0);
    // A save that fails returns at once, and the next idle call finds the
    // hotkey still down and captures again: the report must match the files.
    const saved = run.files().filter((f) => /^IMAGE_\d\d\.BMP$/i.test(f) && run.file(f).length === 257078);
    assert.ok(saved.length >= 1, "a save after the failed one");
    assert.match(text, new RegExp(`^${saved.length} image captured\\.`, "m"));
    assert.match(text, /^[1-9]\d* image could not be saved\./m);
    assert.ok(holdsPattern(run.file("HOLD.BIN")), "the handler's message was left on the screen");
    assert.equal(run.file("IMAGE_01.BMP").length, 257078);
});
