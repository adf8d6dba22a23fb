// PICTAKE takes no DOS block for a capture: its band and the rest of its buffers are in its own block. LOWMEM
// (resident, hooked on INT 21h) would take all memory but K paragraphs at the first request that is not a
// query; MEMFREE reports the largest block DOS gives and the free paragraphs of the chain before and after
// PICTAKE, so memory left behind shows.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, memoryReport } = require("./faults_lib");

test("with no memory to give, -now still saves: no block asked for, none kept", async () => {
    const commands = ["LOWMEM 0", "MEMFREE BEFORE.TXT", { command: "PICTAKE -now SHOT", screen: true }, "MEMFREE AFTER.TXT"];
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "LOWMEM.COM": pc98.fixture("lowmem"),
            "MEMFREE.COM": pc98.fixture("memfree"),
        },
        commands,
    });
    const step = run.steps[2];
    assert.equal(step.status, 0);
    assert.deepEqual(step.screen.lines.slice(0, 1), [""], "no message");
    assert.equal(run.file("SHOT00.BMP").length, 257078);
    const before = memoryReport(run, "BEFORE.TXT");
    const after = memoryReport(run, "AFTER.TXT");
    assert.deepEqual(after, before, "memory after the run");
    // LOWMEM has taken nothing: PICTAKE made no request.
    assert.ok(after.largest > 30000, `${after.largest} paragraphs free after`);
});
