// Resident mode when the disk fills up during a hotkey capture. The interpreter keeps running, the screen
// comes back, the file handle is closed, the failures are counted at exit and the status follows the saved
// files only. (Names that cannot be created: faults_resident_names.test.js.)
//
// Each capture runs while a fixture waits for a key (HANDLES as J.COM, which counts its open handles before
// and after, or HOLDSCRN as H.COM, which then dumps the text screen): the fixture's result file comes after
// the capture has ended. The handler captures at every INT 28h that finds the keys down, and a capture
// (a failed one above all) is shorter than a press: one press makes one capture or several, so the tests
// read the counts from the report and check the files against them.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { holdsPattern } = require("./resident_lib");
const {
    pc98,
    CLUSTER,
    makeDisk,
    readDisk,
    fillPattern,
    assertIsPicture,
    waitForShell,
    captureWhileWaiting,
    assertNoHandleLeft,
    residentReport,
    waitingFixtures,
} = require("./faults_lib");

test("a full disk during a hotkey capture: not counted, screen back, handle closed; the next save takes the next name", async () => {
    const roomOnA = 100 * CLUSTER;
    const keep = { "KEEP.TXT": fillPattern(2000) };
    const disk = makeDisk({ files: keep, freeBytes: roomOnA });
    const run = await pc98.boot({
        files: Object.assign({ "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "ROOM.HDM": disk }, waitingFixtures()),
        mounts: ["imgmount a ROOM.HDM"],
        commands: [{ command: "PICTAKE A:\\SHOT", screen: true }],
        interact: async (s) => {
            await waitForShell(s, 1);
            await captureWhileWaiting(s, "j j1 m1", "M1", "J1");
            await captureWhileWaiting(s, "h h1 w1", "W1", "H1");
            await s.type("del a:fill.bin\n");
            await captureWhileWaiting(s, "j j2 m2", "M2", "J2");
            await s.type("exit\n");
        },
        timeoutMs: 60000,
    });
    const step = run.steps[0];
    assert.equal(step.status, 0, step.screen.text);
    const { captured, unsaved } = residentReport(step.screen);
    // One capture a press.
    assert.equal(captured, 1, "saved after room was made");
    assert.equal(unsaved, 2, "failures from two presses on a full disk");
    assert.ok(holdsPattern(run.file("H1")), "the text screen was not put back after the failed save");
    assertNoHandleLeft(run, ["J1", "J2"]);

    // Each failed save deleted its cut file and moved the number on: the save that fitted is the number
    // after the failures, alone on the disk with KEEP.TXT.
    const a = readDisk(run.file("ROOM.HDM"));
    const names = Object.keys(a.files).sort();
    assert.deepEqual(names, ["KEEP.TXT", "SHOT02.BMP"]);
    assert.ok(a.files["KEEP.TXT"].equals(keep["KEEP.TXT"]), "KEEP.TXT changed");
    assertIsPicture(a.files["SHOT02.BMP"], "SHOT02.BMP");
});
