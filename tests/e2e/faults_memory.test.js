// PICTAKE when DOS cannot give its two blocks: the band buffer, then the text snapshot, with -now and
// resident. LOWMEM (resident, hooked on INT 21h) takes all memory but K paragraphs just before PICTAKE's
// first request; MEMFREE reports the largest block DOS gives and the free paragraphs of the chain before and
// after PICTAKE, so memory left behind shows.
//
// The band buffer is 640 paragraphs (10,240 bytes), the snapshot 500 (8,000); each block also takes a
// paragraph of its own for DOS's header. K = 639 refuses the band buffer; K = 640 + 1 + 499 gives it and
// refuses the snapshot; K = 640 + 1 + 500 gives both.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, memoryReport } = require("./faults_lib");

const BAND_MESSAGE = "イメージ展開バッファ(10240 byte)を確保できませんでした.";
const SNAPSHOT_MESSAGE = "画面コピーバッファ(8000 byte)を確保できませんでした.";

test("no room for the band buffer, then for the snapshot: the message, status 1, no memory kept", async () => {
    const cases = [
        { options: "-now", leave: 639, status: 1, lines: [BAND_MESSAGE] },
        { options: "-now", leave: 1140, status: 1, lines: [SNAPSHOT_MESSAGE] },
        { options: "-now", leave: 1141, status: 0, lines: [], saves: true },
        { options: "", leave: 639, status: 1, lines: [BAND_MESSAGE] },
        { options: "", leave: 1140, status: 1, lines: [SNAPSHOT_MESSAGE] },
        // Both blocks, and no memory left to load the interpreter: said in one line, nothing captured.
        {
            options: "",
            leave: 1141,
            status: 1,
            lines: [
                '...to return, type "exit"',
                "command interpreter Z:\\COMMAND.COM can't run: not enough memory",
                "no image captured.",
            ],
        },
    ];
    const commands = ["VECTOR 28 VEC.TXT"];
    cases.forEach((c, i) => {
        commands.push(
            `LOWMEM ${c.leave}`,
            `MEMFREE BEFORE${i}.TXT`,
            { command: `PICTAKE ${c.options} SHOT${i}`, screen: true },
            `MEMFREE AFTER${i}.TXT`
        );
    });
    commands.push("VECTOR 28 VEC.TXT");
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "LOWMEM.COM": pc98.fixture("lowmem"),
            "MEMFREE.COM": pc98.fixture("memfree"),
            "VECTOR.COM": pc98.fixture("vector"),
        },
        commands,
    });
    cases.forEach((c, i) => {
        const what = `PICTAKE ${c.options} with ${c.leave} paragraphs`;
        const step = run.steps[1 + i * 4 + 2];
        assert.equal(step.status, c.status, what);
        assert.deepEqual(step.screen.lines.slice(0, c.lines.length + 1), [...c.lines, ""], what);
        const before = memoryReport(run, `BEFORE${i}.TXT`);
        const after = memoryReport(run, `AFTER${i}.TXT`);
        assert.deepEqual(after, before, `${what}: memory after the run`);
        // LOWMEM has taken nothing yet: it waits for the first request that is not a query.
        assert.ok(before.largest > 30000, `${what}: ${before.largest} paragraphs free before`);
    });
    assert.ok(run.file("SHOT200.BMP"), "the run with room for both blocks saved nothing");
    assert.deepEqual(
        run.files().filter((f) => /\.BMP$/i.test(f)),
        ["SHOT200.BMP"]
    );
    const [vectorBefore, vectorAfter] = run.file("VEC.TXT").toString("latin1").trim().split(/\r\n/);
    assert.equal(vectorAfter, vectorBefore, "INT 28h changed");
});
