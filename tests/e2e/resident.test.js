// Resident mode at the interpreter's prompt: capture, report, status.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, pressHotkey } = require("./resident_lib");

test("CTRL+0 at the prompt saves IMAGE_00.bmp and the report counts it", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
        commands: [{ command: "PICTAKE", screen: true }],
        interact: async (s) => {
            await waitForInterpreter(s);
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await s.type("exit\n");
        },
    });
    const step = run.steps[0];
    assert.equal(step.status, 0);
    assert.match(step.screen.text, /\.\.\.to return, type "exit"/);
    assert.match(step.screen.text, /^1 image captured\.$/m);
    assert.doesNotMatch(step.screen.text, /could not be saved/);
    const image = run.file("IMAGE_00.BMP");
    assert.equal(image.length, 257078);
    assert.equal(image.toString("latin1", 0, 2), "BM");
});

test("leaving without the hotkey: no image captured, status 1", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
        commands: [{ command: "PICTAKE", screen: true }],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("exit\n");
        },
    });
    assert.equal(run.steps[0].status, 1);
    assert.match(run.steps[0].screen.text, /^no image captured\.$/m);
    assert.deepEqual(
        run.files().filter((f) => /\.BMP$/i.test(f)),
        []
    );
});

test("COMSPEC unset: the notice, then no image captured, status 1", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
        commands: ["set COMSPEC=", { command: "PICTAKE", screen: true }],
    });
    assert.equal(run.steps[1].status, 1);
    const lines = run.steps[1].screen.lines;
    const notice = lines.findIndex((l) => l === '...to return, type "exit"');
    assert.notEqual(notice, -1, run.steps[1].screen.text);
    assert.equal(lines[notice + 1], "no image captured.");
});
