// Shared steps of the resident-mode tests: PICTAKE started from the batch
// runs its interpreter, and the test types into that interpreter.
"use strict";

const pc98 = require("./lib/pc98");

const { KEY } = pc98;

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// The interpreter PICTAKE started prints its banner; the batch's own shell
// (echo off) does not.
async function waitForInterpreter(session) {
    await session.waitFor(() => session.stdout().includes("command shell"), "the interpreter started by PICTAKE");
    await sleep(300);
}

// CTRL and 0 together, CTRL well under the 500 ms after which the keyboard
// repeats (which would toggle it). Every idle call while both are down
// captures, so 0 is let go before the capture ends (about 50 ms of emulated
// time): one press, one capture. How much emulated time a hold of host time
// gives depends on the host's load, so when the capture makes a file (made,
// a path on C:) 0 is let go as soon as the file is there: the capture has
// begun, and its bands are still to be written. Without one, 0 is held 30 ms.
async function pressHotkey(session, made = null) {
    session.key(KEY.ctrl, true);
    await sleep(40);
    session.key(KEY.digit(0), true);
    if (made === null) {
        await sleep(30);
    } else {
        await session.waitForPath(made, 400).catch(() => {}); // held too long, it would repeat
    }
    session.key(KEY.digit(0), false);
    await sleep(30);
    session.key(KEY.ctrl, false);
    await sleep(40);
}

// Whether the HOLDSCRN dump holds the pattern the fixture wrote. The odd
// bytes of the attribute plane have no memory behind them (they read FFh),
// so only the attribute byte of each cell counts.
function holdsPattern(dump) {
    const expected = holdScreenPattern();
    for (let i = 0; i < 8000; ++i) {
        if (i >= 4000 && i % 2 === 1) {
            continue;
        }
        if (dump[i] !== expected[i]) {
            return false;
        }
    }
    return dump.length === 8000;
}

// At the interpreter's prompt: starts HOLDSCRN, captures with the hotkey
// while it waits (once per image name given), lets it dump the screen, and
// leaves the interpreter.
async function captureWhileHoldscreenRuns(session, images) {
    await waitForInterpreter(session);
    await session.type("holdscrn hold.bin\n");
    await session.waitForFile("WAITING.TXT");
    for (const image of images) {
        await pressHotkey(session, image);
        if (image === null) {
            // A capture that writes no file: give it time to end.
            await sleep(500);
        } else {
            await session.waitForFile(image);
        }
    }
    await session.tap(KEY.letter("x"));
    await session.waitForFile("HOLD.BIN");
    await session.type("exit\n");
}

// The text screen pattern the HOLDSCRN fixture writes.
function holdScreenPattern() {
    const bytes = Buffer.alloc(8000);
    for (let cell = 0; cell < 2000; ++cell) {
        bytes[cell * 2] = 0x21 + ((Math.floor(cell / 80) + (cell % 80)) % 90);
        bytes[4000 + cell * 2] = ((cell % 8) << 5) | 0x01 | (Math.floor(cell / 80) % 2 === 0 ? 0 : 0x04);
    }
    return bytes;
}

module.exports = { pc98, KEY, sleep, waitForInterpreter, pressHotkey, holdsPattern, captureWhileHoldscreenRuns };
