// PICTAKE's line loops (platform/dos/band_line.asm on a 386, band_line_186.asm below it) held to its portable
// band builder: the BANDLINE fixture builds each case of its table both ways, with the loop of the processor
// it runs on, and compares the bytes, and holds the portable lines to what the screen holds (both read the
// same line tables and laid-out cells, so a fault in those shows only there). One run a processor: each picks
// its own loop.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");

// The length of the fixture's table (kCases in tests/fixtures/bandline.cpp): a fixture that stopped
// early, or lost cases, must not pass.
const CASES = 47;

const PROCESSORS = [
    { cputype: "386", loop: "the 386 loop" },
    { cputype: "286", loop: "the 80186 loop" },
    { cputype: "80186", loop: "the 80186 loop" },
];

for (const { cputype, loop } of PROCESSORS) {
    test(`${cputype}: ${loop} builds the portable builder's bytes, and both the screen's pixels, in every case`, async () => {
        const run = await pc98.boot({
            cputype,
            files: { "BANDLINE.COM": pc98.fixture("bandline") },
            commands: ["BANDLINE > LINES.TXT"],
            timeoutMs: 60000,
        });
        const bytes = run.file("LINES.TXT");
        assert.ok(bytes !== null, "the fixture's report");
        const text = bytes.toString("latin1");
        assert.ok(text.endsWith("\r\n"), JSON.stringify(text));
        const lines = text.split("\r\n").slice(0, -1);
        const cases = lines.slice(0, -1);
        const names = cases.map((line) => line.replace(/: .*$/, ""));
        assert.equal(new Set(names).size, names.length, `every case named once:\n${text}`);
        const wrong = cases.filter((line) => !line.endsWith(": OK"));
        assert.deepEqual(wrong, [], "cases whose lines differ");
        assert.equal(cases.length, CASES, `one line a case:\n${text}`);
        assert.equal(lines[lines.length - 1], `${CASES} cases, 0 differ (${loop})`);
        assert.equal(run.steps[0].status, 0, "exit status");
    });
}
