// PICTAKE below the 386: with cputype 286 and 80186 the -now capture and a resident capture of one scene
// give the very files that the 386 gives (on a 386 the capture's loops run their 386 code, below it their
// 80186 code). Every boot runs PICTAKE from the release's floppy image (the mount's messages move the
// interpreter's text, so all boots mount it). The 80186 boot comes last: the emulator breaks as such a
// session ends (lib/pc98.js), so no boot may follow it in this process.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, pressHotkey } = require("./resident_lib");

const SCENE = "SCENE 16 25 pal=1 g=1 t=1";
const FILES = ["IMAGE_00.BMP", "RES00.BMP"];

// The scene, PICTAKE -now, then resident PICTAKE over the same scene with one hotkey capture.
async function captures(cputype) {
    const run = await pc98.boot({
        cputype,
        files: { "SCENE.COM": pc98.fixture("scene"), "PICTAKE.HDM": pc98.dist("PICTAKE.HDM") },
        mounts: ["imgmount a PICTAKE.HDM -ro"],
        commands: [SCENE, "A:\\PICTAKE -now", SCENE, "A:\\PICTAKE RES"],
        interact: async (s) => {
            await waitForInterpreter(s);
            await pressHotkey(s);
            await s.waitForFile("RES00.BMP");
            await s.type("exit\n");
        },
    });
    assert.deepEqual(
        run.steps.map((step) => step.status),
        [0, 0, 0, 0],
        `${cputype}: ${JSON.stringify(run.steps)}`
    );
    const out = {};
    for (const name of FILES) {
        out[name] = run.file(name);
        assert.ok(out[name] !== null, `${cputype}: ${name} saved`);
        assert.equal(out[name].length, 257078, `${cputype}: ${name}`);
    }
    return out;
}

let reference = null;
async function onThe386() {
    if (reference === null) {
        reference = await captures("386");
    }
    return reference;
}

function assertSameFiles(actual, expected, what) {
    for (const name of FILES) {
        assert.ok(actual[name].equals(expected[name]), `${what}: ${name} differs from the 386's`);
    }
}

test("on a 286 the -now and the resident capture are byte for byte the 386's", async () => {
    const expected = await onThe386();
    assertSameFiles(await captures("286"), expected, "286");
});

test("on an 80186 they are the 386's too", async () => {
    const expected = await onThe386();
    assertSameFiles(await captures("80186"), expected, "80186");
});
