// PICTAKE -now -rle on the emulated PC-98, on the screens of make bench, the demo's and RLESCRN's (lines cut at
// every edge of the encoder): each screen is saved plain and with -rle, and the -rle file must hold exactly the
// codes the portable encoder gives for the plain file's lines (lib/rle8.js does as pictake/rle/rle8.cpp does;
// PICTAKE's own encoder is assembly), be BI_RLE8 as the format has it (our strict decoder) and decode,
// in ImageMagick, Pillow, netpbm's bmptopnm and Chromium, to exactly the pixels of the plain file. The files
// and the compression of each screen are left in build/e2e/rle/. The encoder runs on every processor
// PICTAKE takes: on a 286 (the 80186 path) the same screens must give the portable encoder's codes too.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp } = require("./lib/image");
const { HEADER_SIZE } = require("./lib/expected_bmp");
const { encodePicture } = require("./lib/rle8");
const readers = require("../dist/readers");
const { assertSamePixels } = readers;

const ARTIFACTS = path.resolve(__dirname, "..", "..", "build", "e2e", "rle");

// The bench's scenes (tools/bench.js) and the demo's screen.
const SCREENS = [
    { name: "25 rows, 16 colours, every cell used", command: "SCENE 16 25 pal=1 g=1 t=2" },
    { name: "20 rows, 16 colours, every cell used", command: "SCENE 16 20 pal=2 g=1 t=2" },
    { name: "25 rows, 8 colours, colour bands, the test text", command: "SCENE 8 25 g=2 t=1" },
    { name: "20 rows, 16 colours, colour bands, the test text", command: "SCENE 16 20 pal=2 g=2 t=1" },
    { name: "the demo's screen", command: "DEMOSCRN" },
    { name: "runs and stretches at every edge of the encoder", command: "RLESCRN" },
];

function rgbOf(picture) {
    const rgb = Buffer.alloc(640 * 400 * 3);
    for (let p = 0; p < 640 * 400; p++) {
        rgb[p * 3] = picture.rgba[p * 4];
        rgb[p * 3 + 1] = picture.rgba[p * 4 + 1];
        rgb[p * 3 + 2] = picture.rgba[p * 4 + 2];
    }
    return rgb;
}

// Every screen saved plain and with -rle on the processor cputype; the boot.
async function saveScreens(cputype) {
    const commands = [];
    SCREENS.forEach((screen, i) => {
        commands.push({ command: screen.command, cls: true });
        commands.push({ command: `PICTAKE -now PLAIN${i}`, cls: false });
        commands.push({ command: `PICTAKE -now -RLE RLE${i}`, cls: false });
    });
    const run = await pc98.boot({
        cputype,
        files: {
            "PICTAKE.COM": pc98.dist("PICTAKE.COM"),
            "SCENE.COM": pc98.fixture("scene"),
            "DEMOSCRN.COM": pc98.fixture("demoscrn"),
            "RLESCRN.COM": pc98.fixture("rlescrn"),
        },
        commands,
        timeoutMs: 90000,
    });
    assert.deepEqual(run.steps.map((s) => s.status), commands.map(() => 0));
    return run;
}

// The -rle file holds exactly the portable encoder's codes for the plain file's lines.
function assertPortableCodes(plain, rle, what) {
    const codes = encodePicture(plain.subarray(HEADER_SIZE), 640, 400);
    const first = codes.findIndex((b, i) => rle[HEADER_SIZE + i] !== b);
    assert.ok(rle.length === HEADER_SIZE + codes.length && first === -1,
        `${what}: the portable encoder's codes (${codes.length} bytes; the file's ${rle.length - HEADER_SIZE}, first difference at ${first})`);
}

test("-rle on the bench scenes and the demo: BI_RLE8, and every reader decodes the plain file's pixels", async (t) => {
    const run = await saveScreens("386");
    fs.mkdirSync(ARTIFACTS, { recursive: true });
    const pairs = SCREENS.map((screen, i) => {
        const plain = run.file(`PLAIN${i}00.BMP`);
        const rle = run.file(`RLE${i}00.BMP`);
        assert.ok(plain && rle, `${screen.name}: both files written`);
        const files = { plain: path.join(ARTIFACTS, `PLAIN${i}.BMP`), rle: path.join(ARTIFACTS, `RLE${i}.BMP`) };
        fs.writeFileSync(files.plain, plain);
        fs.writeFileSync(files.rle, rle);
        return { screen, plain, rle, files };
    });

    const ratios = [];
    for (const { screen, plain, rle } of pairs) {
        const what = screen.name;
        // The header: the plain file's but for the compression and the two sizes.
        assert.equal(rle.readUInt32LE(30), 1, `${what}: compression`);
        assert.equal(rle.readUInt32LE(2), rle.length, `${what}: file size field`);
        assert.equal(rle.readUInt32LE(34), rle.length - HEADER_SIZE, `${what}: picture size field`);
        const header = Buffer.from(rle.subarray(0, HEADER_SIZE));
        plain.copy(header, 2, 2, 6);
        plain.copy(header, 30, 30, 38);
        assert.ok(header.equals(plain.subarray(0, HEADER_SIZE)), `${what}: the rest of the header and the colour table`);
        assertPortableCodes(plain, rle, what);
        const ours = decodeBmp(plain);
        assertSamePixels(Buffer.from(decodeBmp(rle).indices), Buffer.from(ours.indices), `${what}, our decoder`, 1);
        ratios.push(`${what}: ${rle.length} bytes, ${(plain.length / rle.length).toFixed(2)} times smaller`);
    }
    fs.writeFileSync(path.join(ARTIFACTS, "ratios.txt"), ratios.join("\n") + "\n");
    t.diagnostic(ratios.join("; "));

    for (const { screen, plain, files } of pairs) {
        const what = screen.name;
        const ours = decodeBmp(plain);
        readers.assertReadersDecode(files.rle, { indices: Buffer.from(ours.indices), rgb: rgbOf(ours) }, what);
    }
    const drawn = readers.chromiumRgb(pairs.map((p) => p.files.rle));
    pairs.forEach(({ screen, plain }, i) => {
        if (drawn[i] instanceof Error) {
            throw drawn[i];
        }
        assertSamePixels(drawn[i], rgbOf(decodeBmp(plain)), `${screen.name}, Chromium`);
    });
});

// Below the 386 the capture takes the 80186 path around the encoder: the same codes.
test("-rle on the 80186 path (a 286): the portable encoder's codes on every screen", async () => {
    const run = await saveScreens("286");
    SCREENS.forEach((screen, i) => {
        const plain = run.file(`PLAIN${i}00.BMP`);
        const rle = run.file(`RLE${i}00.BMP`);
        assert.ok(plain && rle, `${screen.name}: both files written`);
        assertPortableCodes(plain, rle, `${screen.name}, 80186 path`);
    });
});
