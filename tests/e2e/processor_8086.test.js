// On an 8086 (cputype=8086): PICTAKE, which needs an 80186, refuses with its message and status 255;
// SCANCODE runs and reports the held keys. One boot: the emulator breaks as an 8086 session ends
// (lib/pc98.js), so it is the only one of this process.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const { INTRO, REPORTED, pressKeys, reportedLines } = require("./lib/scancode");

const decoder = new TextDecoder("shift_jis");
const CPU_MESSAGE = ["This program needs an 80186 or later CPU.", "このプログラムの実行には80186以上のCPUが必要です。"];

test("PICTAKE refuses the 8086 with the CPU message and 255; SCANCODE reports the keys and ends on ESC", async () => {
    const run = await pc98.boot({
        cputype: "8086",
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "SCANCODE.COM": pc98.dist("SCANCODE.COM") },
        commands: [{ command: "PICTAKE -now", screen: true }, "PICTAKE", "SCANCODE > KEYS.TXT"],
        interact: pressKeys,
    });
    assert.deepEqual(
        run.steps.map((step) => step.status),
        [255, 255, 0]
    );
    assert.deepEqual(run.steps[0].screen.lines.filter((l) => l !== "").slice(0, 2), CPU_MESSAGE);
    // INT 21h function 09h output is what the shell's standard output carries: once for each PICTAKE.
    assert.equal(run.stdout.split(CPU_MESSAGE[0]).length - 1, 2, run.stdout);
    assert.ok(!run.files().some((f) => /\.BMP$/i.test(f)), "no image");

    const lines = decoder.decode(run.file("KEYS.TXT")).split("\r\n").slice(0, -1);
    assert.deepEqual(lines.slice(0, 2), INTRO);
    assert.deepEqual(reportedLines(lines), REPORTED);
});
