// REALDOS (tests/fixtures/realdos.asm) makes the emulated PC-98 behave as a
// real DOS and disk do: the timer ticks, InDOS is raised inside INT 21h, a
// file write completes only once a VSYNC interrupt has come. These tests
// hold the fixture to that, and PICTAKE's resident guards to it.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, pressHotkey, sleep } = require("./resident_lib");

// The time-stamp counter of ports 5Ch/5Eh: 307.2 kHz, 24 bits.
const CLOCK_HZ = 307200;
const CLOCK_WRAP = 1 << 24;

// "name=value" lines of REALDOS /S.
function report(run, name) {
    const text = run.file(name);
    assert.ok(text !== null, `${name} was not written`);
    const values = {};
    for (const line of text.toString("latin1").split(/\r\n/)) {
        const m = /^(\w+)=(\d+)$/.exec(line);
        if (m) {
            values[m[1]] = Number(m[2]);
        }
    }
    assert.ok("ticks" in values && "stalled" in values, `${name}: ${text.toString("latin1")}`);
    return values;
}

// Seconds of emulated time from report a to report b.
function seconds(a, b) {
    return ((b.clock - a.clock + CLOCK_WRAP) % CLOCK_WRAP) / CLOCK_HZ;
}

function delta(a, b, name) {
    return b[name] - a[name];
}

function vectorLines(run) {
    return run.file("VEC.TXT").toString("latin1").trim().split(/\r\n/);
}

const HOOKED = ["08", "0A", "1B", "21", "28"];

test("REALDOS: timer at 100 Hz, VSYNC at 55-57 Hz, sits inside INT 1Bh and INT 21h, and uninstalls", async () => {
    const vectors = HOOKED.map((n) => `VECTOR ${n} VEC.TXT`);
    const run = await pc98.boot({
        files: { "REALDOS.COM": pc98.fixture("realdos"), "VECTOR.COM": pc98.fixture("vector") },
        commands: [
            ...vectors,
            "REALDOS > NUL",
            ...vectors,
            "REALDOS > AGAIN.TXT",
            "REALDOS /S > R1.TXT",
            "REALDOS /B 50",
            "REALDOS /S > R2.TXT",
            "REALDOS /D 50",
            "REALDOS /S > R3.TXT",
            "REALDOS /U > NUL",
            ...vectors,
            "REALDOS /S > GONE.TXT",
        ],
    });
    const status = (command) => run.steps.find((s) => s.command === command).status;
    assert.equal(status("REALDOS > NUL"), 0);
    assert.equal(status("REALDOS > AGAIN.TXT"), 1, "a second copy refuses to install");
    assert.match(run.file("AGAIN.TXT").toString("latin1"), /already installed/);

    const [r1, r2, r3] = ["R1.TXT", "R2.TXT", "R3.TXT"].map((f) => report(run, f));
    // Inside INT 1Bh and inside INT 21h for 50 ticks each, with the timer running.
    for (const [a, b] of [[r1, r2], [r2, r3]]) {
        const s = seconds(a, b);
        // 50 tick boundaries: from 0.49 s on, whatever the phase it began at.
        assert.ok(s >= 0.49 && s < 1.5, `the sit took ${s} s`);
        const timerHz = delta(a, b, "ticks") / s;
        const vsyncHz = delta(a, b, "vsyncs") / s;
        assert.ok(timerHz > 97 && timerHz < 103, `timer at ${timerHz} Hz`);
        assert.ok(vsyncHz > 54 && vsyncHz < 58, `VSYNC at ${vsyncHz} Hz`);
    }
    assert.equal(r1.timer, 24576, "2.4576 MHz / 100 Hz on this machine");

    const lines = vectorLines(run);
    const before = lines.slice(0, 5);
    const during = lines.slice(5, 10);
    const after = lines.slice(10, 15);
    for (let i = 0; i < HOOKED.length; i++) {
        assert.notEqual(during[i], before[i], `REALDOS holds INT ${HOOKED[i]}h`);
    }
    assert.deepEqual(after, before, "every vector is put back on uninstall");
    assert.equal(status("REALDOS /S > GONE.TXT"), 1);
    assert.match(run.file("GONE.TXT").toString("latin1"), /not installed/);
});

test("REALDOS: a write inside an unacknowledged timer interrupt stalls; one after it has been passed on does not", async () => {
    const run = await pc98.boot({
        files: { "REALDOS.COM": pc98.fixture("realdos") },
        commands: [
            "REALDOS > NUL",
            "REALDOS /S > R1.TXT",
            "REALDOS /I INSIDE.TXT",
            "REALDOS /S > R2.TXT",
            "REALDOS /A AFTER.TXT",
            "REALDOS /S > R3.TXT",
        ],
    });
    assert.deepEqual(
        run.steps.map((s) => s.status),
        [0, 0, 0, 0, 0, 0]
    );
    const [r1, r2, r3] = ["R1.TXT", "R2.TXT", "R3.TXT"].map((f) => report(run, f));
    // R1's own write, then the one from inside IRQ 0: VSYNC (IRQ 2) cannot come.
    assert.equal(delta(r1, r2, "writes"), 2);
    assert.equal(delta(r1, r2, "stalled"), 1);
    assert.equal(r2.longest, r2.bound, "the stalled write waited the whole bound");
    // R2's own write, then the one after the end-of-interrupt.
    assert.equal(delta(r2, r3, "writes"), 2);
    assert.equal(delta(r2, r3, "stalled"), 0);
    assert.equal(delta(r2, r3, "waited"), 2);
    // A device write (the report to NUL, CON) does not wait: only files count.
    for (const name of ["INSIDE.TXT", "AFTER.TXT"]) {
        assert.equal(run.file(name).toString("latin1"), "written from the timer interrupt\r\n");
    }
});

test("PICTAKE -now under REALDOS: the same picture, every write completed by a VSYNC, none stalled", async () => {
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "REALDOS.COM": pc98.fixture("realdos"),
            "TIMEEXEC.COM": pc98.fixture("timeexec"),
        },
        commands: [
            { command: "PICTAKE -now PLAIN", cls: true },
            "REALDOS > NUL",
            "REALDOS /S > R1.TXT",
            { command: "TIMEEXEC T.TXT PICTAKE.COM -now REAL", cls: true },
            "REALDOS /S > R2.TXT",
        ],
    });
    assert.equal(run.steps[0].status, 0);
    assert.equal(run.steps[3].status, 0);
    const plain = run.file("PLAIN00.BMP");
    const real = run.file("REAL00.BMP");
    assert.equal(real.length, 257078);
    assert.ok(real.equals(plain), "the picture written under REALDOS differs");

    const [r1, r2] = ["R1.TXT", "R2.TXT"].map((f) => report(run, f));
    // R1's own write and TIMEEXEC's are two of them (a report counts from a
    // snapshot taken before its own write); PICTAKE writes the header's
    // sectors, then a band of 4 lines at a time, then the last band's rest:
    // 1 + 100 + 1 writes.
    const writes = delta(r1, r2, "writes") - 2;
    assert.ok(writes >= 101, `${writes} writes`);
    assert.equal(delta(r1, r2, "stalled"), 0);
    assert.equal(delta(r1, r2, "waited"), writes + 2);
    // Each write waited for the next VSYNC: the run lasts about a frame a write.
    // TIMEEXEC writes the ticks, then the DOS calls and the writes it counted.
    const ticks = Number(run.file("T.TXT").toString("latin1").trim().split(/\s+/)[0]);
    assert.ok(ticks / CLOCK_HZ > (writes * 0.5) / 57, `PICTAKE -now took ${ticks / CLOCK_HZ} s`);
});

// A real DOS copies a part sector of a file through its buffers (reading it first where the file has bytes
// there): every write of a picture starts on a sector and all but the file's last are whole sectors, the plain file
// and -rle's, -now and resident. -rle puts its headers again at the end (54 bytes at the start: ends inside one).
for (const rle of [false, true]) {
    const option = rle ? " -rle" : "";
    test(`under REALDOS PICTAKE${option}'s writes start on sectors and only the file's last ends inside one, -now and resident`, async () => {
        const run = await pc98.boot({
            files: {
                "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
                "REALDOS.COM": pc98.fixture("realdos"),
                "SCENE.COM": pc98.fixture("scene"),
            },
            commands: [
                { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
                "REALDOS > NUL",
                "REALDOS /S > S0.TXT",
                `PICTAKE -now${option} NOW`,
                "REALDOS /S > S1.TXT",
                { command: `PICTAKE${option} RES`, screen: true },
            ],
            interact: async (s) => {
                await waitForInterpreter(s);
                await s.type("realdos /s > s2.txt\n");
                await s.waitForFile("S2.TXT");
                await pressHotkey(s);
                await s.waitForFile("RES00.BMP");
                await s.type("realdos /s > s3.txt\n");
                await s.waitForFile("S3.TXT");
                await s.type("exit\n");
            },
        });
        assert.deepEqual(run.steps.map((step) => step.status), [0, 0, 0, 0, 0, 0]);
        const reports = ["S0.TXT", "S1.TXT", "S2.TXT", "S3.TXT"].map((f) => report(run, f));
        for (const [what, a, b, file] of [["-now", reports[0], reports[1], "NOW00.BMP"], ["resident", reports[2], reports[3], "RES00.BMP"]]) {
            const picture = run.file(file);
            assert.ok(picture, `${what}: ${file} written`);
            assert.equal(picture.readUInt32LE(2), picture.length, `${what}: the file's size in its header`);
            // The first report's own write is one of them (from its snapshot on): a short file at its start.
            const writes = delta(a, b, "writes") - 1;
            assert.equal(delta(a, b, "part_starts"), 0, `${what}: ${writes} writes, every one from a sector`);
            assert.equal(delta(a, b, "part_ends") - 1, rle ? 2 : 1, `${what}: ${writes} writes, all whole sectors but the file's last` + (rle ? " and the headers put again" : ""));
            if (rle) {
                // The header's sectors, then at least two sectors a put (the band's room less a line's bound),
                // the rest, the headers.
                assert.ok(writes >= 4 && writes <= 3 + Math.ceil((picture.length - 1024) / 1024), `${what}: ${writes} writes`);
            } else {
                assert.equal(picture.length, 257078);
                assert.equal(writes, 102, `${what}: the header's sectors, a band a write, the last band's rest`);
            }
        }
    });
}

// A press from VSYNC inside a DOS call, not saved and reported once, is GUARD_CASES' -int0a inside INT 21h.
test("under REALDOS a capture from INT 28h inside a DOS console read is saved; REALDOS stays while PICTAKE holds a vector over it", async () => {
    const files = {
        "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
        "REALDOS.COM": pc98.fixture("realdos"),
        "HOLDSCRN.COM": pc98.fixture("holdscrn"),
    };
    // INT 28h: DOS raises it while it waits for a key inside INT 21h 07h,
    // with InDOS 1, and a capture there is allowed.
    const idle = await pc98.boot({
        files,
        commands: ["REALDOS > NUL", { command: "PICTAKE", screen: true }, "REALDOS /U > U2.TXT"],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("realdos /s > p1.txt\n");
            await s.waitForFile("P1.TXT");
            // PICTAKE holds INT 28h over REALDOS: REALDOS refuses to go.
            await s.type("realdos /u > u1.txt\n");
            await s.waitForFile("U1.TXT");
            await s.type("holdscrn hold.bin\n");
            await s.waitForFile("WAITING.TXT");
            await pressHotkey(s);
            await s.waitForFile("IMAGE_00.BMP");
            await s.tap(pc98.KEY.letter("x"));
            await s.waitForFile("HOLD.BIN");
            await s.type("realdos /s > p2.txt\n");
            await s.waitForFile("P2.TXT");
            await s.type("exit\n");
        },
    });
    // HOLDSCRN's pattern stays beside the report's lines.
    assert.match(idle.steps[1].screen.text, /^1 image captured\./m);
    assert.equal(idle.file("IMAGE_00.BMP").length, 257078);
    const [p1, p2] = ["P1.TXT", "P2.TXT"].map((f) => report(idle, f));
    assert.equal(p1.idle_in_dos, 0, "at the prompt InDOS is 0");
    assert.ok(p1.idle > 0, "INT 28h arrives at the prompt");
    assert.ok(delta(p1, p2, "idle_in_dos") > 0, "INT 28h inside the console read finds InDOS raised");
    assert.equal(delta(p1, p2, "stalled"), 0);
    assert.match(idle.file("U1.TXT").toString("latin1"), /not removed/);
    // PICTAKE put INT 28h back as it found it: REALDOS can go.
    assert.equal(idle.steps[2].status, 0);
    assert.match(idle.file("U2.TXT").toString("latin1"), /REALDOS removed/);
});

// PICTAKE's resident guards against a real machine. A case presses the
// hotkey once at the interpreter's prompt, or while REALDOS sits inside the
// disk BIOS or DOS. Before the guards, -int08 captured here without end
// (its writes stalled inside the unacknowledged IRQ 0), -int0a had every
// write stalled and saved a capture inside INT 1Bh, and a press inside
// INT 21h was counted once for every interrupt it met.
const GUARD_CASES = [
    { hooked: "08", sit: null },
    { hooked: "0a", sit: null },
    { hooked: "08", sit: "/b" },
    { hooked: "0a", sit: "/b" },
    { hooked: "08", sit: "/d" },
    { hooked: "0a", sit: "/d" },
];

for (const c of GUARD_CASES) {
    const where = c.sit === null ? "at the prompt" : c.sit === "/b" ? "inside INT 1Bh" : "inside INT 21h";
    const expected = c.sit === null ? "one image, no write stalled" : "skipped and reported once";
    test(`PICTAKE -int${c.hooked} under REALDOS ${where}: ${expected}`, async () => {
        const run = await pc98.boot({
            files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "REALDOS.COM": pc98.fixture("realdos") },
            commands: ["REALDOS > NUL", { command: `PICTAKE -int${c.hooked}`, screen: true }, "REALDOS /U > U.TXT"],
            timeoutMs: 40000,
            interact: async (s) => {
                await waitForInterpreter(s);
                await s.type("realdos /s > p1.txt\n");
                await s.waitForFile("P1.TXT");
                if (c.sit === null) {
                    await pressHotkey(s);
                    await s.waitForFile("IMAGE_00.BMP");
                    await sleep(1000);
                } else {
                    await s.type(`realdos ${c.sit} 300 sitting.txt\n`);
                    await s.waitForFile("SITTING.TXT");
                    await sleep(200);
                    await pressHotkey(s);
                    // Keys typed while a program runs that does not read them are lost.
                    await s.waitFor(async () => !("SITTING.TXT" in (await s.tree())), "the end of the sit");
                }
                await s.type("realdos /s > p2.txt\n");
                await s.waitForFile("P2.TXT");
                await s.type("exit\n");
            },
        });
        const text = run.steps[1].screen.text;
        const images = run.files().filter((f) => /\.BMP$/i.test(f));
        const [p1, p2] = ["P1.TXT", "P2.TXT"].map((f) => report(run, f));
        assert.equal(delta(p1, p2, "stalled"), 0);
        if (c.sit === null) {
            assert.deepEqual(images, ["IMAGE_00.BMP"]);
            assert.equal(run.file("IMAGE_00.BMP").length, 257078);
            assert.match(text, /^1 image captured\.$/m);
            // P1's own write, then the capture's header and its 100 bands.
            const writes = delta(p1, p2, "writes");
            assert.ok(writes >= 102, `${writes} writes`);
            assert.equal(run.steps[1].status, 0);
        } else {
            assert.deepEqual(images, []);
            assert.match(text, /^no image captured\.$/m);
            assert.match(text, /^1 image could not be saved\.$/m);
            assert.equal(run.steps[1].status, 1);
        }
        // Every vector PICTAKE took over REALDOS's, INT 1Bh's too, is back.
        assert.equal(run.steps[2].status, 0);
        assert.match(run.file("U.TXT").toString("latin1"), /REALDOS removed/);
    });
}
