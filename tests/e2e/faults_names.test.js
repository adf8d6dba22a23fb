// -now where the file cannot be made: read-only names, a directory in the way, a write-protected disk, a
// drive or a directory that does not exist. Each case: the message, the status, and the files untouched.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, makeDisk, fillPattern, assertIsPicture } = require("./faults_lib");

const { USAGE } = require("./lib/expected_usage");

function twoDigits(n) {
    return String(n).padStart(2, "0");
}

test("read-only names are skipped; with all hundred read-only, or a directory of that name: can't open", async () => {
    const files = {
        "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
        "RO1\\SHOT00.BMP": "read-only 00",
        "DIR\\": null,
        "DIR\\SHOT00.BMP\\": null,
    };
    const readOnly = ["RO1\\SHOT00.BMP"];
    for (let n = 0; n < 100; n++) {
        files[`ALL\\SHOT${twoDigits(n)}.BMP`] = `read-only ${n}`;
        readOnly.push(`ALL\\SHOT${twoDigits(n)}.BMP`);
    }
    const run = await pc98.boot({
        files,
        readOnly,
        commands: [
            { command: "PICTAKE -now RO1\\SHOT", screen: true },
            // 00 to 99 are tried, then 00 once more, and that name is the one that fails.
            { command: "PICTAKE -now ALL\\SHOT", screen: true },
            { command: "PICTAKE -now DIR\\SHOT", screen: true },
        ],
    });
    const [skipped, allTaken, directory] = run.steps;
    assert.equal(skipped.status, 0);
    assert.equal(skipped.screen.lines[0], "");
    assertIsPicture(run.file("RO1\\SHOT01.BMP"), "RO1\\SHOT01.BMP");
    assert.equal(allTaken.status, 1);
    assert.equal(allTaken.screen.lines[0], "file ALL\\SHOT00.bmp can't open");
    assert.equal(directory.status, 1);
    assert.equal(directory.screen.lines[0], "file DIR\\SHOT00.bmp can't open");

    assert.equal(run.file("RO1\\SHOT00.BMP").toString("latin1"), "read-only 00");
    for (let n = 0; n < 100; n++) {
        assert.equal(run.file(`ALL\\SHOT${twoDigits(n)}.BMP`).toString("latin1"), `read-only ${n}`);
    }
    const expected = Object.keys(files).filter((f) => !f.endsWith("\\"));
    assert.deepEqual(run.files().map((f) => f.toUpperCase()).sort(), [...expected, "RO1\\SHOT01.BMP"].sort());
});

test("a write-protected disk, a missing drive or directory: can't open, status 1; a drive without a path: refused", async () => {
    const disk = makeDisk({ files: { "KEEP.TXT": fillPattern(5000) } });
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "WP.HDM": disk, "RODIR\\KEEP.TXT": "kept" },
        mounts: ["imgmount a WP.HDM -ro", "mount d RODIR -ro"],
        commands: [
            { command: "PICTAKE -now A:\\SHOT", screen: true },
            { command: "PICTAKE -now D:\\SHOT", screen: true },
            { command: "PICTAKE -now Q:\\SHOT", screen: true },
            // Q: has no current directory to tie SHOT to: the base name itself is refused.
            { command: "PICTAKE -now Q:SHOT", screen: true },
            { command: "PICTAKE -now NODIR\\SHOT", screen: true },
        ],
    });
    const expected = [
        { status: 1, line: "file A:\\SHOT00.bmp can't open" },
        { status: 1, line: "file D:\\SHOT00.bmp can't open" },
        { status: 1, line: "file Q:\\SHOT00.bmp can't open" },
        { status: 255, line: "出力ファイル名が不正です" },
        { status: 1, line: "file NODIR\\SHOT00.bmp can't open" },
    ];
    expected.forEach((e, i) => {
        const step = run.steps[i];
        assert.equal(step.status, e.status, step.command);
        assert.equal(step.screen.lines[0], e.line, step.command);
        if (e.status === 255) {
            assert.equal(step.screen.lines[1], USAGE[0], step.command);
        } else {
            assert.equal(step.screen.lines[1], "", `${step.command}: one line only`);
        }
    });
    assert.ok(run.file("WP.HDM").equals(disk), "the write-protected disk changed");
    assert.equal(run.file("RODIR\\KEEP.TXT").toString("latin1"), "kept");
    assert.deepEqual(run.files().sort(), ["PICTAKE.COM", "RODIR\\KEEP.TXT", "WP.HDM"]);
});
