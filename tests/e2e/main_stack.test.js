// How deep PICTAKE's runs go on its main stack. PICSTACK's start-up fills the stack with a pattern and, at
// exit, prints "main stack: N of SIZE bytes used" (platform/dos/entry/crt0.asm): every kind of run, on the 386
// path and on the 80186 one (cputype 286), must leave the margin that crt0.asm keeps for a real machine's
// interrupt handlers and BIOS calls untouched. While the hotkey's hook is installed the bottom of the stack
// is the handler's (pictake/hotkey.h): a resident run also reports how much lay untouched between the two,
// which must hold the margin kept for interrupts on the main stack around the EXEC. The figures are printed
// for crt0.asm's comment.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, sleep, waitForInterpreter, pressHotkey } = require("./resident_lib");
const { CLUSTER, makeDisk } = require("./faults_lib");

// What crt0.asm keeps free above the deepest use measured here, and what hotkey.h keeps between the
// main program and the handler's part of the stack while the hook is installed: room for the hook's own
// entry and a few nested IRQ handlers in the moments around the EXEC when the main program runs (deeper
// than that the hook passes the interrupt on without the capture).
const MARGIN = 1024;
const WINDOW_MARGIN = 256;

// Each run's report goes to its own file (it is written with INT 21h; PICTAKE's messages go to the screen):
// [what, scene painted first or null, PICSTACK's arguments, for a refusal or a failed save its message].
const NOW_RUNS = [
    ["usage", null, "-?", /^usage: Pictake/m],
    ["a hotkey without its codes", null, "-key7", /^ホットキーのキーコードが指定されていません/m],
    ["can't open", null, "-now C:\\NODIR\\SHOT", /can't open$/m],
    ["16 colours, 25 rows, both layers", "SCENE 16 25 pal=1 g=1 t=1", "-now"],
    ["16 colours, 25 rows, -rle", "SCENE 16 25 pal=1 g=1 t=1", "-now -rle"],
    ["16 colours, 25 rows, -png", "SCENE 16 25 pal=1 g=1 t=1", "-now -png"],
    ["16 colours, 25 rows, text only", "SCENE 16 25 pal=1 g=1 t=1", "-now -nograph"],
    ["16 colours, 25 rows, graphics only", "SCENE 16 25 pal=1 g=1 t=1", "-now -notext"],
    ["8 colours, 20 rows, both layers", "SCENE 8 20 g=2 t=1", "-now"],
    ["8 colours, 20 rows, -rle", "SCENE 8 20 g=2 t=1", "-now -rle"],
    ["8 colours, 20 rows, -png", "SCENE 8 20 g=2 t=1", "-now -png"],
    ["16 colours, 20 rows, every cell, both layers", "SCENE 16 20 g=2 t=2", "-now"],
    ["16 colours, 20 rows, every cell, text only", "SCENE 16 20 g=2 t=2", "-now -nograph"],
    // B: has room for the header and a few bands: the write error comes in the middle of the picture.
    ["write error in the bands", "SCENE 16 25 pal=1 g=1 t=1", "-now B:\\SHOT", /write error$/m],
    ["write error in the bands, -rle", "SCENE 16 25 pal=1 g=1 t=1", "-now -rle B:\\SHOT", /write error$/m],
    // Every cell used: some 60 KB of PNG, where the test text's would fit the room.
    ["write error in the chunks, -png", "SCENE 16 25 pal=1 g=1 t=2", "-now -png B:\\SHOT", /write error$/m],
    // Last: the 480-line screen (its line 409 keeps part of a line on the stack); then back to 400 lines.
    ["16 colours, 480 lines, both layers", "TALLSCRN", "-now"],
    ["16 colours, 480 lines, -rle", "TALLSCRN", "-now -rle"],
];

// After the resident run, under REALDOS (tests/fixtures/realdos.asm): its timer ticks at 100 Hz and its
// INT 21h waits for a vertical retrace with interrupts enabled, on PICTAKE's stack, as a real machine's
// interrupt handlers and resident programs do.
const REALDOS_RUNS = [
    ["under REALDOS, both layers", "SCENE 16 25 pal=1 g=1 t=1", "-now"],
    ["under REALDOS, -rle", "SCENE 16 25 pal=1 g=1 t=1", "-now -rle"],
    ["under REALDOS, -png", "SCENE 16 25 pal=1 g=1 t=1", "-now -png"],
];

function depth(text, what) {
    const match = /main stack: (\d+) of (\d+) bytes used/.exec(text || "");
    assert.ok(match, `${what}: no report in ${JSON.stringify(text)}`);
    const gap = /main stack above the handler's: (\d+) bytes untouched/.exec(text);
    return { used: Number(match[1]), size: Number(match[2]), gap: gap ? Number(gap[1]) : null };
}

function count(text, part) {
    return text.split(part).length - 1;
}

// The -now runs, a resident run (start, a hotkey capture inside the interpreter, exit), the REALDOS runs.
async function measure(cputype) {
    const commands = [];
    const outputs = [];
    const addRuns = (runs) => {
        for (const [what, scene, args, message] of runs) {
            if (scene !== null) {
                commands.push(scene);
            }
            const file = `S${commands.length}.TXT`;
            outputs.push([what, file, commands.length, message]);
            commands.push({ command: `PICSTACK ${args} > ${file}`, screen: true });
        }
    };
    addRuns(NOW_RUNS);
    commands.push("TALLSCRN 400", "SCENE 16 25 pal=1 g=1 t=1", { command: "PICSTACK RES", screen: true });
    const residentStep = commands.length - 1;
    commands.push("REALDOS > NUL");
    addRuns(REALDOS_RUNS);
    // Hooked on the timer under REALDOS: its occurrences come in on the main stack too, around the EXEC.
    commands.push("SCENE 16 25 pal=1 g=1 t=1", { command: "PICSTACK -int08 TIM", screen: true });
    const timerStep = commands.length - 1;
    const run = await pc98.boot({
        cputype,
        files: {
            "PICSTACK.COM": pc98.fixture("PICSTACK"),
            "SCENE.COM": pc98.fixture("scene"),
            "TALLSCRN.COM": pc98.fixture("tallscrn"),
            "REALDOS.COM": pc98.fixture("realdos"),
            "ROOM.HDM": makeDisk({ freeBytes: 8 * CLUSTER }),
        },
        mounts: ["imgmount b ROOM.HDM"],
        commands,
        timeoutMs: 40000,
        interact: async (s) => {
            for (const [shell, image] of [[1, "RES00.BMP"], [2, "TIM00.BMP"]]) {
                await s.waitFor(() => count(s.stdout(), "command shell") >= shell, `interpreter ${shell}`);
                await waitForInterpreter(s);
                await pressHotkey(s, image);
                await s.waitForFile(image);
                await s.type("exit\n");
            }
        },
    });
    const figures = outputs.map(([what, file, step, message]) => {
        const { status, screen } = run.steps[step];
        if (message) {
            assert.ok(status !== 0 && message.test(screen.text), `${what}: status ${status}, ${screen.text}`);
        } else {
            assert.equal(status, 0, `${what}: ${screen.text}`);
        }
        const text = run.file(file);
        return [what, depth(text && text.toString("latin1"), what)];
    });
    for (const [what, step] of [
        ["resident: the hook installed, EXEC, a capture, exit", residentStep],
        ["resident under REALDOS, -int08", timerStep],
    ]) {
        const { status, screen } = run.steps[step];
        assert.equal(status, 0, `${what}: ${screen.text}`);
        assert.match(screen.text, /^1 image captured\.$/m, what);
        const figure = depth(screen.text, what);
        assert.ok(figure.gap !== null, `${what}: no report of the gap in ${screen.text}`);
        figures.push([what, figure]);
    }
    return figures;
}

for (const cputype of ["386", "286"]) {
    test(`every run on the ${cputype} leaves ${MARGIN} bytes of the main stack untouched`, async () => {
        const figures = await measure(cputype);
        for (const [what, { used, size, gap }] of figures) {
            const between = gap === null ? "" : `, ${gap} untouched above the handler's part`;
            console.log(`main stack, ${cputype}, ${what}: ${used} of ${size} bytes used${between}`);
            assert.ok(used > 0 && used + MARGIN <= size, `${cputype}, ${what}: ${used} of ${size}`);
            assert.ok(gap === null || gap >= WINDOW_MARGIN, `${cputype}, ${what}: ${gap} bytes between`);
        }
    });
}

// The hook's entry (platform/dos/hook_entry.asm) leaves the body out when the interrupted code is on PICTAKE's
// own stack at or below where the handler's stack starts: there the body would write over the frames of the
// interrupts nested on it. RAISEINT DEEP raises INT 5 on a stack at 100h of PICTAKE's segment; the plain
// INT 5 after it captures.
test("an INT 5 that comes in deep on PICTAKE's own stack is passed on without a capture", async () => {
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "RAISEINT.COM": pc98.fixture("raiseint"),
            "R.BAT": "raiseint 5 1 deep\r\nraiseint 5\r\n",
        },
        commands: [{ command: "PICTAKE -int5", screen: true }],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("r\n");
            await s.waitForFile("IMAGE_00.BMP");
            await sleep(300);
            await s.type("exit\n");
        },
    });
    const { status, screen } = run.steps[0];
    assert.equal(status, 0, screen.text);
    assert.match(screen.text, /^1 image captured\.$/m);
    assert.doesNotMatch(screen.text, /could not be saved/);
    assert.deepEqual(run.files().filter((name) => /\.BMP$/i.test(name)), ["IMAGE_00.BMP"]);
});
