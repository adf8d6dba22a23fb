// The fourth plane's test on the emulated PC-98, on a 386 (its scan goes four bytes a step) and on a 286
// (two): a sixteen-colour screen whose E000h plane reads FFh but for one byte is taken as sixteen-colour
// wherever that byte lies (the first bytes, the middle, the last bytes of line 399), and as eight-colour
// when the byte lies past the 400 lines.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const { HEADER_SIZE, FILE_SIZE } = require("./lib/expected_bmp");

const SIXTEEN = [0, 1, 2, 3, 4, 5, 6, 7, 16001, 31995, 31996, 31997, 31998, 31999];
const EIGHT = [32000, 32003, 32767];

// Colour table entry 16 (colour 0): analog palette 1 gives it blue 5 (B, G, R as 50h, 0, 0); the fixed
// table, which an eight-colour picture keeps, black.
const ANALOG_COLOUR_0 = [0x50, 0x00, 0x00];
const FIXED_COLOUR_0 = [0x00, 0x00, 0x00];
// The graphics entries: colour 8 (the fourth plane's bit alone) and colour 0.
const COLOUR_8 = 16 + 8;
const COLOUR_0 = 16;

function name(i) {
    return `H${String.fromCharCode(65 + i)}`;
}

async function captures(cputype) {
    const holes = [...SIXTEEN, ...EIGHT];
    const commands = [];
    holes.forEach((hole, i) => {
        commands.push(`SCENE 16 25 pal=1 g=0 t=0 p4=${hole}`);
        commands.push(`PICTAKE -now -notext C:\\OUT\\${name(i)}`);
    });
    const run = await pc98.boot({
        cputype,
        files: { "SCENE.COM": pc98.fixture("scene"), "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "OUT\\": null },
        commands,
        timeoutMs: 60000,
    });
    assert.deepEqual(
        run.steps.map((s) => s.status),
        commands.map(() => 0),
        `${cputype}: exit statuses`
    );
    return holes.map((hole, i) => {
        const bmp = run.file(`OUT\\${name(i)}00.BMP`);
        assert.ok(bmp !== null && bmp.length === FILE_SIZE, `${cputype}, byte ${hole}: a picture`);
        return { hole, bmp };
    });
}

// The picture's index at screen pixel x, y (the file holds the lines bottom up).
function pixel(bmp, x, y) {
    return bmp[HEADER_SIZE + (399 - y) * 640 + x];
}

function check(cputype, results) {
    for (const { hole, bmp } of results) {
        const what = `${cputype}, the plane's byte ${hole} clear`;
        const entry16 = [...bmp.subarray(54 + 16 * 4, 54 + 16 * 4 + 3)];
        if (hole >= 32000) {
            assert.deepEqual(entry16, FIXED_COLOUR_0, `${what}: eight colours, no analog palette read`);
            assert.equal(pixel(bmp, 0, 0), COLOUR_0, `${what}: no fourth plane in the pixels`);
            assert.equal(pixel(bmp, 639, 399), COLOUR_0, what);
            continue;
        }
        assert.deepEqual(entry16, ANALOG_COLOUR_0, `${what}: sixteen colours, the analog palette read`);
        const y = Math.floor(hole / 80);
        const x = (hole % 80) * 8;
        for (let i = 0; i < 8; i++) {
            assert.equal(pixel(bmp, x + i, y), COLOUR_0, `${what}: its pixel ${i} is colour 0`);
        }
        const elsewhere = hole === 0 ? [639, 399] : [0, 0];
        assert.equal(pixel(bmp, elsewhere[0], elsewhere[1]), COLOUR_8, `${what}: the other pixels colour 8`);
    }
}

test("386: a sixteen-colour screen is told by any one byte of the fourth plane", async () => {
    check("386", await captures("386"));
});

test("286: the same with the scan two bytes a step", async () => {
    check("286", await captures("286"));
});
