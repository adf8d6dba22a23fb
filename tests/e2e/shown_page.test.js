// PICTAKE saves the graphics page on the screen, not the one the processor reaches: STILL shows page 1
// while page 0 is accessed, as a double-buffering game leaves it between two frames. The file matches the
// emulator's display, and the access page afterwards is the one STILL left (STILL -read reports both ports).
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");
const game = require("./lib/game");
const { decodeBmp } = require("./lib/image");
const { waitForInterpreter, pressHotkey, sleep } = require("./resident_lib");

const files = () => ({ "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "STILL.COM": pc98.fixture("still") });

const immediate = [
    { name: "page 1 shown, 0 accessed", before: [], pictake: "PICTAKE -now", shown: 1 },
    { name: "page 1 shown, 0 accessed, -rle", before: [], pictake: "PICTAKE -now -rle", shown: 1 },
    // Shown and accessed the same page: nothing to switch.
    { name: "page 0 shown and accessed", before: ["STILL -show=0"], pictake: "PICTAKE -now", shown: 0 },
];

for (const c of immediate) {
    test(`${c.pictake} saves the shown page (${c.name}) and leaves the access page as it was`, async () => {
        const lines = ["STILL", ...c.before];
        const run = await pc98.boot({
            files: files(),
            commands: [
                ...lines.slice(0, -1),
                { command: lines[lines.length - 1], screenshot: true },
                c.pictake,
                "STILL -read",
            ],
        });
        assert.deepEqual(
            run.steps.map((s) => s.status),
            [...lines.map(() => 0), 0, 0]
        );
        const displayed = game.screenshotColours(run.steps[lines.length - 1].screenshot);
        assert.equal(game.differing(displayed, game.stillPage(c.shown)), 0, `page ${c.shown} on the screen`);
        const saved = game.bmpColours(decodeBmp(run.file("IMAGE_00.BMP")));
        assert.equal(game.differing(saved, displayed), 0, "pixels of the file that differ from the display");
        assert.equal(String(run.file("PAGES.TXT")), `shown=${c.shown} access=0\r\n`);
    });
}

test("resident PICTAKE saves the shown page at the hotkey and leaves the access page as it was", async () => {
    const run = await pc98.boot({
        files: files(),
        commands: ["PICTAKE -notext"],
        interact: async (s) => {
            await waitForInterpreter(s);
            await s.type("STILL\n");
            await sleep(300);
            await s.type("STILL -read\n");
            await s.waitForFile("PAGES.TXT");
            await s.type("ren PAGES.TXT BEFORE.TXT\n");
            await s.waitForFile("BEFORE.TXT");
            await pressHotkey(s, "IMAGE_00.BMP");
            await s.waitForFile("IMAGE_00.BMP");
            await s.type("STILL -read\n");
            await s.waitForFile("PAGES.TXT");
            await s.type("exit\n");
        },
    });
    assert.equal(run.steps[0].status, 0);
    assert.equal(String(run.file("BEFORE.TXT")), "shown=1 access=0\r\n");
    const saved = game.bmpColours(decodeBmp(run.file("IMAGE_00.BMP")));
    assert.equal(game.differing(saved, game.stillPage(1)), 0, "pixels of the file that differ from page 1");
    assert.equal(String(run.file("PAGES.TXT")), "shown=1 access=0\r\n");
});
