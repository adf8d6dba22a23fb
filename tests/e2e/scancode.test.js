// SCANCODE on the emulated PC-98, its output redirected to a file.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const { INTRO, REPORTED, pressKeys, reportedLines } = require("./lib/scancode");

const decoder = new TextDecoder("shift_jis");

test("key events give one line per change of the held set, and ESC ends with 0", async () => {
    const run = await pc98.boot({
        files: { "SCANCODE.COM": pc98.dist("SCANCODE.COM") },
        commands: ["SCANCODE > KEYS.TXT"],
        interact: pressKeys,
    });
    assert.equal(run.steps[0].status, 0);
    const bytes = run.file("KEYS.TXT");
    const text = decoder.decode(bytes);
    assert.ok(text.endsWith("\r\n"), JSON.stringify(text));
    assert.doesNotMatch(text.replace(/\r\n/g, ""), /[\r\n]/, "every line ends in CR LF");
    const lines = text.split("\r\n").slice(0, -1);
    assert.deepEqual(lines.slice(0, 2), INTRO);
    assert.deepEqual(reportedLines(lines), REPORTED);
});

test("not a PC-98: the intro, the message, status 255", async () => {
    const run = await pc98.boot({
        machine: "svga_s3",
        files: { "SCANCODE.COM": pc98.dist("SCANCODE.COM") },
        commands: ["SCANCODE > OUT.TXT"],
    });
    assert.equal(run.steps[0].status, 255);
    assert.equal(
        decoder.decode(run.file("OUT.TXT")),
        INTRO.join("\r\n") + "\r\nCurrent environment is not NEC PC. Aborted.\r\n"
    );
});
