// SCANCODE on the emulated PC-98, its output redirected to a file.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");

const { KEY } = pc98;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const decoder = new TextDecoder("shift_jis");
const INTRO = ["PC-98のスキャンコード調査用ユーティリティです。", "ESC打鍵で終了します。"];
const LINE = "現在のキーコード = ";

test("key events give one line per change of the held set, and ESC ends with 0", async () => {
    const run = await pc98.boot({
        files: { "SCANCODE.COM": pc98.dist("SCANCODE.COM") },
        commands: ["SCANCODE > KEYS.TXT"],
        interact: async (s) => {
            // A redirected file shows its contents only once closed, but the
            // emulator's output stream echoes what SCANCODE writes: its intro
            // ends in a line that begins with ESC, and then each change of the
            // held keys is a line, which the next event waits for.
            await s.waitFor(() => /ESC[^\n]*\n/.test(s.stdout()), "SCANCODE's intro");
            await sleep(300); // the keys held at the start are its reference: none
            await s.keyAnswered(KEY.letter("a"), true);
            await s.keyAnswered(KEY.letter("a"), false);
            await s.keyAnswered(KEY.ctrl, true);
            await s.keyAnswered(KEY.digit(0), true);
            await s.keyAnswered(KEY.digit(0), false);
            await s.keyAnswered(KEY.ctrl, false);
            await s.tap(KEY.esc, 100);
        },
    });
    assert.equal(run.steps[0].status, 0);
    const bytes = run.file("KEYS.TXT");
    const text = decoder.decode(bytes);
    assert.ok(text.endsWith("\r\n"), JSON.stringify(text));
    assert.doesNotMatch(text.replace(/\r\n/g, ""), /[\r\n]/, "every line ends in CR LF");
    const lines = text.split("\r\n").slice(0, -1);
    assert.deepEqual(lines.slice(0, 2), INTRO);
    // ESC itself is held when its character is read: its line may come last.
    const reported = lines.slice(2).filter((l, i, all) => !(i === all.length - 1 && l === LINE + "00"));
    assert.deepEqual(reported, [LINE + "1D", LINE, LINE + "74", LINE + "0A74", LINE + "74", LINE]);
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
