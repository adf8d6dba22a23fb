// SCANCODE driven through the keyboard as the key tests do it, and what its
// redirected output must then say.
"use strict";

const { KEY } = require("./pc98");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const INTRO = ["PC-98のスキャンコード調査用ユーティリティです。", "ESC打鍵で終了します。"];
const LINE = "現在のキーコード = ";
// The lines of the held sets that pressKeys goes through: A, nothing, CTRL,
// CTRL and 0, CTRL, nothing.
const REPORTED = [LINE + "1D", LINE, LINE + "74", LINE + "0A74", LINE + "74", LINE];

// A redirected file shows its contents only once closed, but the emulator's
// output stream echoes what SCANCODE writes: its intro ends in a line that
// begins with ESC, and then each change of the held keys is a line, which the
// next event waits for (a hold in host time is no measure of emulated time).
// Then ESC ends it.
async function pressKeys(s) {
    await s.waitFor(() => /ESC[^\n]*\n/.test(s.stdout()), "SCANCODE's intro");
    await sleep(300); // the keys held at the start are its reference: none
    await s.keyAnswered(KEY.letter("a"), true);
    await s.keyAnswered(KEY.letter("a"), false);
    await s.keyAnswered(KEY.ctrl, true);
    await s.keyAnswered(KEY.digit(0), true);
    await s.keyAnswered(KEY.digit(0), false);
    await s.keyAnswered(KEY.ctrl, false);
    await s.tap(KEY.esc, 100);
}

// The report's lines after the intro. ESC itself is held when its character
// is read: its line may come last, and is left out.
function reportedLines(lines) {
    return lines.slice(2).filter((l, i, all) => !(i === all.length - 1 && l === LINE + "00"));
}

module.exports = { INTRO, LINE, REPORTED, pressKeys, reportedLines };
