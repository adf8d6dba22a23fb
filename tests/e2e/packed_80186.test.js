// The 256-colour screen on an 80186 (cputype 80186, which refuses the 286's and 386's instructions): the
// packed source's 16-bit loops (the free indices looked for, the text over 8-bit lines, the 24-bit lines and
// their text) give files that match the emulator's display. One boot, the last of its process: the emulator
// breaks as an 80186 session ends (lib/pc98.js).
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp } = require("./lib/image");
const { files, differing } = require("./lib/packed_screen");

const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "packed_80186");

test("80186: the 256-colour files, 8-bit with free indices and 24-bit, match the display", async () => {
    const run = await pc98.boot({
        cputype: "80186",
        files: files(),
        commands: [
            { command: "PACKSCRN fit", cls: true },
            { command: "PICTAKE -now FIT", screenshot: true, cls: false },
            { command: "PACKSCRN rgb", cls: true },
            { command: "PICTAKE -now RGB", screenshot: true, cls: false },
        ],
        timeoutMs: 90000,
    });
    assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0, 0]);
    for (const [name, step, bits] of [["FIT", 1, 8], ["RGB", 3, 24]]) {
        const bmp = decodeBmp(run.file(`${name}00.BMP`));
        assert.equal(bmp.bitCount, bits, name);
        assert.equal(differing(`80186-${name}`, bmp, run.steps[step].screenshot, 400, ARTIFACTS), 0,
            `${name}: pixels differ from the display`);
    }
});
