// The release's floppy images in use: mounted as drive A: of the emulated PC-98, PICTAKE and SCANCODE run
// from them, and PICTAKE saves a picture onto the disk, which mtools then reads back out of the image.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const pc98 = require("./lib/pc98");
const { decodeBmp } = require("./lib/image");

const { KEY } = pc98;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const decoder = new TextDecoder("shift_jis");

const RELEASE_FILES = ["PICTAKE.COM", "SCANCODE.COM", "README.TXT", "README_E.TXT"];
const BMP_BYTES = 257078;
const FDI_HEADER_BYTES = 4096;
const SCANCODE_INTRO = "PC-98のスキャンコード調査用ユーティリティです。\r\nESC打鍵で終了します。\r\n";

const IMAGES = [
    { name: "PICTAKE.HDM", mtools: (file) => file },
    { name: "PICTAKE.FDI", mtools: (file) => `${file}@@${FDI_HEADER_BYTES}` },
];

// No user's mtools configuration; the PC-98 geometry is not one mtools knows.
function mtools(command, args) {
    const env = Object.assign({}, process.env, { MTOOLSRC: "/dev/null", MTOOLS_SKIP_CHECK: "1" });
    return execFileSync(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
}

// The files on a disk image, as mtools reads them: { NAME: contents }.
function filesOnDisk(t, image, disk) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pictake-disk-"));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const file = path.join(dir, image.name);
    fs.writeFileSync(file, disk);
    const out = path.join(dir, "files");
    fs.mkdirSync(out);
    mtools("mcopy", ["-n", "-i", image.mtools(file), "::*", out]);
    const files = {};
    for (const name of fs.readdirSync(out)) {
        files[name.toUpperCase()] = fs.readFileSync(path.join(out, name));
    }
    return files;
}

for (const image of IMAGES) {
    test(`from the mounted ${image.name}: PICTAKE -now saves onto the disk, SCANCODE ends on ESC`, async (t) => {
        const run = await pc98.boot({
            files: { [image.name]: pc98.dist(image.name) },
            mounts: [`imgmount a ${image.name}`],
            commands: ["A:\\PICTAKE -now A:\\SHOT", "A:\\PICTAKE -now C:\\SHOT", "A:\\SCANCODE > C:\\KEYS.TXT"],
            interact: async (s) => {
                // A redirected file shows its contents only once closed, but the emulator's output
                // stream echoes what SCANCODE writes: its intro ends in a line that begins with ESC.
                await s.waitFor(() => /ESC[^\n]*\n/.test(s.stdout()), "SCANCODE's intro");
                await sleep(300); // the keys held at the start are its reference: none
                // Each change of the held keys is a line: the next event waits for it.
                await s.keyAnswered(KEY.letter("a"), true);
                await s.keyAnswered(KEY.letter("a"), false);
                await s.tap(KEY.esc, 100);
            },
        });
        assert.deepEqual(
            run.steps.map((s) => s.status),
            [0, 0, 0],
            run.steps.map((s) => `${s.command}: ${s.status}`).join(", ")
        );

        // What DOS wrote to drive A: is in the image file, in a file system mtools reads.
        const disk = filesOnDisk(t, image, run.file(image.name));
        assert.deepEqual(Object.keys(disk).sort(), [...RELEASE_FILES, "SHOT00.BMP"].sort());
        for (const name of RELEASE_FILES) {
            assert.ok(disk[name].equals(pc98.dist(name)), `${name} on the disk is the release's`);
        }
        const shot = disk["SHOT00.BMP"];
        assert.equal(shot.length, BMP_BYTES);
        assert.equal(shot.readUInt32LE(2), BMP_BYTES, "bfSize");
        const bmp = decodeBmp(shot);
        assert.deepEqual([bmp.width, bmp.height, bmp.bitCount, bmp.offBits], [640, 400, 8, 54 + 256 * 4]);
        // Nothing was printed between the two captures: the same screen, the same file on drive C:.
        assert.ok(shot.equals(run.file("SHOT00.BMP")), "the picture saved on A: equals the one saved on C:");

        const keys = decoder.decode(run.file("KEYS.TXT"));
        assert.ok(keys.startsWith(SCANCODE_INTRO), JSON.stringify(keys));
        assert.ok(keys.includes("現在のキーコード = 1D\r\n"), `the A key's code is listed: ${JSON.stringify(keys)}`);
    });
}
