// The optional resident parts: a resident session keeps the RLE part only with -rle, and lays the capture's
// buffers and glyph cache after the last part it keeps. A session with -rle and one without both capture (the
// graphics of one scene: the same pixels as -now saves, the -rle file decoding to them), and the free memory each
// loses is its block as the link map and the file say (tests/e2e/lib/footprint.js) plus the same small rest (its
// environment and the DOS headers of its blocks).
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { pc98, waitForInterpreter, pressHotkey } = require("./resident_lib");
const { decodeBmp } = require("./lib/image");
const { residentBlock } = require("./lib/footprint");

const repoRoot = path.resolve(__dirname, "..", "..");
const COM = path.join(process.env.PICTAKE_DIST || path.join(repoRoot, "dist"), "PICTAKE.COM");
const MAP = process.env.PICTAKE_MAP || path.join(repoRoot, "build", "dos", "PICTAKE.map");

const SESSIONS = [
    { options: "", base: "PLAIN", compression: 0 },
    { options: "-rle", base: "RLE", compression: 1 },
];

test("resident with and without -rle: both capture, each block where the map puts its end", async () => {
    const banners = (s) => s.stdout().split("command shell").length - 1;
    const run = await pc98.boot({
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "SCENE.COM": pc98.fixture("scene"),
            "MEMFREE.COM": pc98.fixture("memfree"),
        },
        commands: [
            { command: "SCENE 16 25 pal=1 g=1 t=1", cls: true },
            "COMMAND /C C:\\MEMFREE.COM C:\\SHELL.TXT",
            ...SESSIONS.map((s) => ({ command: `PICTAKE -notext ${s.options} C:\\${s.base}`, screen: true, cls: false })),
            { command: "PICTAKE -now -notext C:\\NOW", cls: false },
        ],
        timeoutMs: 60000,
        interact: async (s) => {
            for (const [i, session] of SESSIONS.entries()) {
                await s.waitFor(() => banners(s) > i, `the interpreter of PICTAKE ${session.options}`);
                await waitForInterpreter(s);
                await s.type(`c:\\memfree c:\\res${i}.txt\n`);
                await s.waitForFile(`RES${i}.TXT`);
                await pressHotkey(s, `${session.base}00.BMP`);
                await s.waitForFile(`${session.base}00.BMP`);
                await s.type("exit\n");
            }
        },
    });
    assert.deepEqual(run.steps.map((step) => step.status), [0, 0, 0, 0, 0]);
    const now = decodeBmp(run.file("NOW00.BMP")).indices;
    const largest = (name) => Number(run.file(name).toString("latin1").trim().split(/\s+/)[0]) * 16;
    const shell = largest("SHELL.TXT");
    const rests = SESSIONS.map((session, i) => {
        const what = `PICTAKE ${session.options}`;
        assert.match(run.steps[2 + i].screen.text, /^1 image captured\./m, what);
        const file = run.file(`${session.base}00.BMP`);
        assert.equal(file.readUInt32LE(30), session.compression, `${what}: compression`);
        assert.deepEqual(decodeBmp(file).indices, now, `${what}: the pixels of the -now file`);
        const lost = shell - largest(`RES${i}.TXT`);
        // The emulated machine is a PC-9821: the 256-colour part is kept with every option.
        const block = residentBlock(MAP, COM, session.options, true);
        console.log(`${what}: block ${block} bytes (from the map), ${lost} bytes of free memory lost`);
        return lost - block;
    });
    // The rest is the environment's block and the two DOS headers: the same for both, a few hundred bytes.
    assert.equal(rests[1], rests[0], "what the sessions lose besides their blocks");
    assert.ok(rests[0] >= 32 && rests[0] <= 2048 && rests[0] % 16 === 0, `${rests[0]} bytes besides the block`);
});
