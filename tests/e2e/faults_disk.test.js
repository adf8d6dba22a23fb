// -now on a disk that fills up and on a root directory with no entry left: the message, status 1, the
// file as far as it got, and every other file as it was. The disks are PC-98 floppy images on A: and B:.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const {
    pc98,
    HEADER_SIZE,
    CLUSTER,
    ROOT_ENTRIES,
    makeDisk,
    readDisk,
    fillPattern,
    assertOnlyAdded,
    assertIsPicture,
} = require("./faults_lib");

// The picture goes in writes of four lines.
const BAND = 4 * 640;

test("a full disk, before the header and in the middle of the bands: write error, status 1", async () => {
    const keep = { "KEEP.TXT": fillPattern(3000) };
    // B: has room for the header and 39 bands and part of the 40th: DOS writes what fits and reports the
    // shorter count, no error.
    const roomOnB = 100 * CLUSTER;
    assert.ok(roomOnB > HEADER_SIZE + 39 * BAND && roomOnB < HEADER_SIZE + 40 * BAND);
    const diskA = makeDisk({ files: keep, freeBytes: 0 });
    const diskB = makeDisk({ files: keep, freeBytes: roomOnB });
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "FULL.HDM": diskA, "ROOM.HDM": diskB },
        mounts: ["imgmount a FULL.HDM", "imgmount b ROOM.HDM"],
        commands: [
            { command: "PICTAKE -now A:\\SHOT", screen: true },
            { command: "PICTAKE -now B:\\SHOT", screen: true },
            // Room for a whole one.
            "del B:\\FILL.BIN",
            { command: "PICTAKE -now B:\\SHOT", screen: true },
        ],
    });
    const [headerFull, bandsFull, , again] = run.steps;
    assert.equal(headerFull.status, 1);
    assert.equal(headerFull.screen.lines[0], "file A:\\SHOT00.bmp write error");
    assert.equal(bandsFull.status, 1);
    assert.equal(bandsFull.screen.lines[0], "file B:\\SHOT00.bmp write error");
    assert.deepEqual(bandsFull.screen.lines.slice(1, -1).filter((l) => l !== ""), [], "one message only");
    assert.equal(again.status, 0);
    assert.equal(again.screen.lines[0], "", "a save that fits says nothing");

    const before = readDisk(diskA).files;
    assert.deepEqual(Object.keys(before).sort(), ["FILL.BIN", "KEEP.TXT"]);
    // A failed save deletes its file: nothing is left that looks like a picture.
    const a = readDisk(run.file("FULL.HDM"));
    assertOnlyAdded(before, a.files, [], "A:");
    const b = readDisk(run.file("ROOM.HDM"));
    assertIsPicture(b.files["SHOT00.BMP"], "B:\\SHOT00.BMP after the room was made");
    assert.ok(b.files["KEEP.TXT"].equals(keep["KEEP.TXT"]), "B:\\KEEP.TXT changed");
    assert.deepEqual(Object.keys(b.files).sort(), ["KEEP.TXT", "SHOT00.BMP"]);
    assert.deepEqual(run.files().sort(), ["FULL.HDM", "PICTAKE.COM", "ROOM.HDM"]);
});

test("a root directory with no entry left: can't open, status 1", async () => {
    // One entry free: the first save takes it, the second finds none.
    const files = {};
    for (let i = 0; i < ROOT_ENTRIES - 1; i++) {
        files[`F${String(i).padStart(3, "0")}.TXT`] = i % 10 === 0 ? `file ${i}` : "";
    }
    const disk = makeDisk({ files });
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "ROOT.HDM": disk },
        mounts: ["imgmount a ROOT.HDM"],
        commands: [
            { command: "PICTAKE -now A:\\SHOT", screen: true },
            { command: "PICTAKE -now A:\\OTHER", screen: true },
        ],
    });
    const [first, second] = run.steps;
    assert.equal(first.status, 0);
    assert.equal(second.status, 1);
    assert.equal(second.screen.lines[0], "file A:\\OTHER00.bmp can't open");
    const after = readDisk(run.file("ROOT.HDM"));
    assertOnlyAdded(readDisk(disk).files, after.files, ["SHOT00.BMP"], "A:");
    assertIsPicture(after.files["SHOT00.BMP"], "A:\\SHOT00.BMP");
});

test("-rle on a full disk: write error, status 1, the cut file deleted; with room, the whole file", async () => {
    const { decodeBmp } = require("./lib/image");
    // Room for the header and part of the encoded picture of a screen full of text (some 210 KB with -rle).
    const room = 20 * CLUSTER;
    const disk = makeDisk({ files: {}, freeBytes: room });
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "SCENE.COM": pc98.fixture("scene"), "ROOM.HDM": disk },
        mounts: ["imgmount b ROOM.HDM"],
        commands: [
            { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
            { command: "PICTAKE -now -rle B:\\SHOT", screen: true, cls: false },
            "dir B:\\ > C:\\CUTDIR.TXT",
            "del B:\\FILL.BIN",
            { command: "SCENE 16 25 pal=1 g=1 t=2", cls: true },
            { command: "PICTAKE -now -rle B:\\SHOT", cls: false },
            { command: "PICTAKE -now C:\\PLAIN", cls: false },
        ],
        timeoutMs: 60000,
    });
    const [, full, , , , whole, plain] = run.steps;
    assert.equal(full.status, 1);
    // The message is written over the scene's first row, from its first column.
    assert.ok(full.screen.lines[0].startsWith("file B:\\SHOT00.bmp write error"), full.screen.lines[0]);
    assert.equal(whole.status, 0);
    assert.equal(plain.status, 0);

    // The failed save deleted what fitted (its header's sizes were still 0): no SHOT00 after it.
    assert.doesNotMatch(run.file("CUTDIR.TXT").toString("latin1"), /SHOT00/);
    const saved = readDisk(run.file("ROOM.HDM")).files["SHOT00.BMP"];
    assert.ok(saved.length > room, `the -rle file (${saved.length} bytes) does not fill ${room}`);
    assert.deepEqual(Array.from(decodeBmp(saved).indices), Array.from(decodeBmp(run.file("PLAIN00.BMP")).indices),
        "the -rle file saved with room has the plain file's pixels");
});
