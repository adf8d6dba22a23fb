// Resident mode against the keyboard's repeat: a held key comes back as a
// break and a make every 33 ms after 500 ms, so the key-state bitmap shows
// it up for a moment each time; one press still makes one capture, and a
// second press soon after makes another.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, KEY, sleep, waitForInterpreter } = require("./resident_lib");

function images(run) {
    return run
        .files()
        .filter((f) => /\.BMP$/i.test(f))
        .sort();
}

// Holds key for ms, then lets it go and waits for the release to be seen
// (two retraces are 36 ms; more time for a loaded host).
async function hold(session, key, ms) {
    session.key(key, true);
    await sleep(ms);
    session.key(key, false);
    await sleep(60);
}

// Presses key until the capture's file is there (at most 400 ms, under the
// repeat's 500), lets it go, and waits gapMs.
async function pressUntil(session, key, file, gapMs) {
    session.key(key, true);
    await session.waitForPath(file, 400).catch(() => {});
    session.key(key, false);
    await sleep(gapMs);
}

const cases = [
    {
        name: "CTRL+0",
        command: "PICTAKE",
        // CTRL first: only the last key pressed repeats, here 0.
        run: async (s) => {
            s.key(KEY.ctrl, true);
            await sleep(40);
            await hold(s, KEY.digit(0), 4000);
            await s.waitForFile("IMAGE_00.BMP");
            await sleep(300);
            await pressUntil(s, KEY.digit(0), "IMAGE_01.BMP", 300);
            await pressUntil(s, KEY.digit(0), "IMAGE_02.BMP", 300);
            s.key(KEY.ctrl, false);
            await sleep(40);
        },
    },
    {
        // GRPH alone, which types nothing at the prompt and repeats itself.
        name: "GRPH alone",
        command: "PICTAKE -key73",
        run: async (s) => {
            await hold(s, KEY.grph, 4000);
            await s.waitForFile("IMAGE_00.BMP");
            await sleep(300);
            await pressUntil(s, KEY.grph, "IMAGE_01.BMP", 300);
            await pressUntil(s, KEY.grph, "IMAGE_02.BMP", 300);
        },
    },
];

for (const c of cases) {
    test(`${c.name}: held 4 s one file, then two presses 300 ms apart two more`, async () => {
        const run = await pc98.boot({
            files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
            commands: [{ command: c.command, screen: true }],
            timeoutMs: 40000,
            interact: async (s) => {
                await waitForInterpreter(s);
                await c.run(s);
                await s.waitForFile("IMAGE_02.BMP").catch(() => {});
                await sleep(300);
                await s.type("exit\n");
            },
        });
        const step = run.steps[0];
        assert.deepEqual(images(run), ["IMAGE_00.BMP", "IMAGE_01.BMP", "IMAGE_02.BMP"], step.screen.text);
        assert.match(step.screen.text, /^3 image captured\.$/m);
        assert.doesNotMatch(step.screen.text, /could not be saved/);
        assert.equal(step.status, 0);
    });
}
