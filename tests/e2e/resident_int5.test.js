// Resident mode on interrupt 5, and the depth of the capture on the
// handler's stack.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, captureWhileHoldscreenRuns } = require("./resident_lib");

test("-int5 captures on every INT 5, keys or not, and gives the vector back", async () => {
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "RAISEINT.COM": pc98.fixture("raiseint"),
            "VECTOR.COM": pc98.fixture("vector"),
        },
        commands: ["VECTOR 5 VEC.TXT", { command: "PICTAKE -int5", screen: true }, "VECTOR 5 VEC.TXT"],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("raiseint 5\n");
            await s.waitForFile("IMAGE_00.BMP");
            await s.type("raiseint 5\n");
            await s.waitForFile("IMAGE_01.BMP");
            await s.type("exit\n");
        },
    });
    assert.equal(run.steps[1].status, 0);
    assert.match(run.steps[1].screen.text, /^2 image captured\.$/m);
    const [before, after] = run.file("VEC.TXT").toString("latin1").trim().split(/\r\n/);
    assert.equal(after, before);
});

for (const options of ["", "-rle"]) {
    test(`a capture${options ? " with " + options : ""} stays well inside the handler's stack`, async () => {
        const run = await pc98.boot({
            files: { "PICSTACK.COM": pc98.fixture("PICSTACK"), "HOLDSCRN.COM": pc98.fixture("holdscrn") },
            commands: [{ command: `PICSTACK ${options}`.trim(), screen: true }],
            interact: (s) => captureWhileHoldscreenRuns(s, ["IMAGE_00.BMP"]),
        });
        const match = /handler stack: (\d+) of (\d+) bytes used/.exec(run.steps[0].screen.text);
        assert.ok(match, run.steps[0].screen.text);
        const [used, size] = [Number(match[1]), Number(match[2])];
        console.log(`handler stack${options ? " with " + options : ""}: ${used} of ${size} bytes used`);
        // The bottom 128 bytes are the guard; a real machine's BIOS and DOS need
        // several hundred bytes more than the emulator's.
        assert.ok(used > 0 && used < size / 2, `${used} of ${size}`);
        const picture = run.file("IMAGE_00.BMP");
        assert.equal(picture.readUInt32LE(30), options ? 1 : 0, "the compression field");
        assert.equal(picture.readUInt32LE(2), picture.length, "the file size field");
    });
}
