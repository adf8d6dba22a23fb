// Resident PICTAKE where a real machine would hurt it: one image for one press, Ctrl-C during a capture, a
// program whose handle table is full, the interpreter's environment and an interpreter that cannot run.
// REALDOS (tests/fixtures/realdos.asm) makes a capture last as long as a real disk would (every file write
// waits for a VSYNC); the cases that count files per press run without it too.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, KEY, sleep, waitForInterpreter, pressHotkey } = require("./resident_lib");
const { images } = require("./lib/expected_bmp");

// CTRL and 0 held together for ms (CTRL under 500 ms: the emulator's key repeat toggles it after that).
async function holdHotkey(session, ms) {
    session.key(KEY.ctrl, true);
    await sleep(40);
    session.key(KEY.digit(0), true);
    await sleep(ms);
    session.key(KEY.digit(0), false);
    session.key(KEY.ctrl, false);
    await sleep(40);
}

for (const realdos of [false, true]) {
    test(`one press of 300 ms writes one file${realdos ? " under REALDOS" : ""}`, async () => {
        const files = { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "HOLDSCRN.COM": pc98.fixture("holdscrn") };
        if (realdos) {
            files["REALDOS.COM"] = pc98.fixture("realdos");
        }
        const run = await pc98.boot({
            files,
            commands: [...(realdos ? ["REALDOS > NUL"] : []), { command: "PICTAKE", screen: true }],
            interact: async (s) => {
                await waitForInterpreter(s);
                for (const hold of ["hold1.bin", "hold2.bin"]) {
                    await s.type(`holdscrn ${hold}\n`);
                    await s.waitForFile("WAITING.TXT");
                    // INT 28h comes hundreds of times during the press, the capture lasts 0.07 s (about
                    // 1.8 s under REALDOS: 101 writes): each press is one image all the same.
                    await holdHotkey(s, 300);
                    await s.waitForFile(hold === "hold1.bin" ? "IMAGE_00.BMP" : "IMAGE_01.BMP");
                    await sleep(500);
                    await s.tap(KEY.letter("x"));
                    await s.waitForFile(hold.toUpperCase());
                }
                await s.type("exit\n");
            },
        });
        const step = run.steps[realdos ? 1 : 0];
        assert.deepEqual(images(run), ["IMAGE_00.BMP", "IMAGE_01.BMP"]);
        for (const name of images(run)) {
            assert.equal(run.file(name).length, 257078, name);
        }
        // HOLDSCRN's pattern stays beside the report's lines.
        assert.match(step.screen.text, /^2 image captured\./m);
        assert.doesNotMatch(step.screen.text, /could not be saved/);
        assert.equal(step.status, 0);
    });
}

test("Ctrl-C held during a capture under REALDOS changes nothing; INT 23h and 24h are put back", async () => {
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "REALDOS.COM": pc98.fixture("realdos"),
            "VECTOR.COM": pc98.fixture("vector"),
        },
        commands: [
            "break on",
            "REALDOS > NUL",
            "VECTOR 23 VEC.TXT",
            "VECTOR 24 VEC.TXT",
            { command: "PICTAKE -int0a", screen: true },
            "VECTOR 23 VEC.TXT",
            "VECTOR 24 VEC.TXT",
            "REALDOS /U > U.TXT",
        ],
        timeoutMs: 40000,
        interact: async (s) => {
            await waitForInterpreter(s);
            // The capture's 101 writes take about 1.8 s: CTRL stays down, 0 then C come in it.
            s.key(KEY.ctrl, true);
            await sleep(40);
            await s.tap(KEY.digit(0), 30);
            await sleep(60);
            await s.tap(KEY.letter("c"), 60);
            await sleep(60);
            await s.tap(KEY.letter("c"), 60);
            s.key(KEY.ctrl, false);
            await s.waitForFile("IMAGE_00.BMP");
            await sleep(1000);
            await s.type("\n");
            await s.type("exit\n");
        },
    });
    const step = run.steps[4];
    assert.equal(step.status, 0, step.screen.text);
    assert.match(step.screen.text, /^1 image captured\.$/m);
    assert.deepEqual(images(run), ["IMAGE_00.BMP"]);
    assert.equal(run.file("IMAGE_00.BMP").length, 257078);
    const vectors = run.file("VEC.TXT").toString("latin1").trim().split(/\r\n/);
    assert.deepEqual(vectors.slice(2), vectors.slice(0, 2), "INT 23h and 24h as before PICTAKE");
    // Every vector PICTAKE took over REALDOS's, INT 1Bh's too, is back.
    assert.equal(run.steps[7].status, 0);
    assert.match(run.file("U.TXT").toString("latin1"), /REALDOS removed/);
});

test("a program with every handle of its table open does not stop a capture, and gets none of ours", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "J.COM": pc98.fixture("handles") },
        commands: [{ command: "PICTAKE", screen: true }],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("j j1 m1 full\n");
            await s.waitForFile("M1");
            await sleep(200);
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await sleep(300);
            await s.tap(KEY.letter("x"));
            await s.waitForFile("J1");
            await s.type("exit\n");
        },
    });
    const step = run.steps[0];
    assert.match(step.screen.text, /^1 image captured\.$/m);
    assert.equal(run.file("IMAGE_00.BMP").length, 257078);
    const [before, after] = run.file("J1").toString("latin1").trim().split(" ").map(Number);
    assert.ok(before >= 20, `${before} handles in use: the table was full`);
    assert.equal(after, before, "no handle of the capture in the program's table");
    assert.deepEqual(
        run.files().filter((f) => /HFILL/i.test(f)),
        []
    );
});

test("an environment over 4 KB reaches the interpreter; a COMSPEC naming no file is said in one line", async () => {
    // BIGENV runs PICTAKE with its environment grown by 40 variables of 96 letters: about 4.1 KB more,
    // beyond what a copy in PICTAKE's own memory could hold: DOS makes the interpreter's copy.
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "BIGENV.COM": pc98.fixture("bigenv") },
        commands: [
            { command: "BIGENV PICTAKE.COM", screen: true },
            "set COMSPEC=C:\\NOWHERE.COM",
            { command: "PICTAKE", screen: true },
        ],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("set > env.txt\n");
            await s.waitForFile("ENV.TXT");
            await s.type("exit\n");
        },
    });
    const [started, , missing] = run.steps;
    const env = run.file("ENV.TXT").toString("latin1");
    assert.ok(env.length > 4096, `the interpreter's environment: ${env.length} bytes`);
    assert.match(env, /^V39=N{96}\r$/m);
    assert.equal(started.status, 0, "PICTAKE ran");
    assert.match(started.screen.text, /^no image captured\.$/m);
    assert.doesNotMatch(started.screen.text, /can't run/);
    assert.equal(missing.status, 1);
    assert.deepEqual(missing.screen.lines.slice(0, 3), [
        '...to return, type "exit"',
        "command interpreter C:\\NOWHERE.COM can't run: file not found",
        "no image captured.",
    ]);
});

test("the handler's stack under REALDOS: -int08, the timer's nested occurrences on it, and INT 28h", async () => {
    const used = {};
    for (const hooked of ["08", "28"]) {
        const run = await pc98.boot({
            files: {
                "PICSTACK.COM": pc98.fixture("PICSTACK"),
                "REALDOS.COM": pc98.fixture("realdos"),
                "HOLDSCRN.COM": pc98.fixture("holdscrn"),
            },
            commands: ["REALDOS > NUL", { command: `PICSTACK -int${hooked}`, screen: true }],
            timeoutMs: 40000,
            interact: async (s) => {
                await waitForInterpreter(s);
                // INT 28h inside HOLDSCRN's console read; the timer at the prompt (InDOS 0 there).
                if (hooked === "28") {
                    await s.type("holdscrn hold.bin\n");
                    await s.waitForFile("WAITING.TXT");
                }
                await pressHotkey(s, "IMAGE_00.BMP");
                await s.waitForFile("IMAGE_00.BMP");
                await sleep(300);
                if (hooked === "28") {
                    await s.tap(KEY.letter("x"));
                    await s.waitForFile("HOLD.BIN");
                }
                await s.type("exit\n");
            },
        });
        const match = /handler stack: (\d+) of (\d+) bytes used/.exec(run.steps[1].screen.text);
        assert.ok(match, run.steps[1].screen.text);
        used[hooked] = Number(match[1]);
        console.log(`handler stack, -int${hooked} under REALDOS: ${match[1]} of ${match[2]} bytes used`);
        assert.ok(used[hooked] > 0 && used[hooked] < Number(match[2]) / 2, `${match[1]} of ${match[2]}`);
    }
});
