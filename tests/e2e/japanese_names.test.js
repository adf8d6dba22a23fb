// Japanese base names on the emulated PC-98: Shift-JIS in the name and in the directory, from the batch's own
// command lines. ソ (83h 5Ch), 表 (95h 5Ch), 能 (94h 5Ch) and 十 (8Fh 5Ch) end in a byte that reads as "\" one
// byte at a time. The batch takes its lines as bytes (latin1 strings), so the commands carry the Shift-JIS
// bytes; the emulator's file tree shows the names decoded, so the files are looked for by their characters.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { pc98, waitForInterpreter, pressHotkey } = require("./resident_lib");

const { assertIsBmp, images } = require("./lib/expected_bmp");
const { USAGE } = require("./lib/expected_usage");

// Shift-JIS bytes of text as a latin1 string, from the decoder's own table: every single byte and every
// lead-byte pair that decodes to one character.
let encodeTable = null;
function sjis(text) {
    if (encodeTable === null) {
        const decoder = new TextDecoder("shift_jis");
        encodeTable = new Map();
        for (let b = 0xa1; b <= 0xdf; b++) {
            encodeTable.set(decoder.decode(new Uint8Array([b])), String.fromCharCode(b));
        }
        for (const [first, last] of [
            [0x81, 0x9f],
            [0xe0, 0xfc],
        ]) {
            for (let lead = first; lead <= last; lead++) {
                for (let trail = 0x40; trail <= 0xfc; trail++) {
                    const c = decoder.decode(new Uint8Array([lead, trail]));
                    if (c.length === 1 && c !== "\ufffd" && !encodeTable.has(c)) {
                        encodeTable.set(c, String.fromCharCode(lead, trail));
                    }
                }
            }
        }
    }
    return [...text]
        .map((c) => {
            if (c.charCodeAt(0) < 0x80) {
                return c;
            }
            const bytes = encodeTable.get(c);
            assert.ok(bytes !== undefined, `no Shift-JIS for ${c}`);
            return bytes;
        })
        .join("");
}

// Nothing on the screen above the function-key row.
function assertSilent(step) {
    assert.notEqual(step.screen, null, "no text screen dump");
    assert.deepEqual(
        step.screen.lines.slice(0, step.screen.rows - 1).filter((line) => line !== ""),
        [],
        `${step.command} printed something`
    );
}

test("-now with Japanese names: six bytes of whole characters and the number", async () => {
    // name given -> file written (the DOS name, as the file tree shows it)
    const cases = [
        ["ソフトウェア", "ソフト00.BMP"],
        ["表示画面表示", "表示画00.BMP"],
        ["カタカナ表示", "カタカ00.BMP"],
        ["Aあいう", "Aあい00.BMP"], // a lead byte in the sixth place: five bytes
        ["能力開発", "能力開00.BMP"],
        ["十字", "十字00.BMP"],
        ["ｶﾀｶﾅﾃｽﾄ", "ｶﾀｶﾅﾃｽ00.BMP"], // half-width katakana: one byte each
        ["ｱｲｳ表示", "ｱｲｳ表00.BMP"],
        ["SHOT表示.PIC", "SHOT表00.BMP"],
    ];
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
        commands: cases.map(([name]) => ({ command: `PICTAKE -now ${sjis(name)}`, screen: true })),
    });
    cases.forEach(([name], i) => {
        assert.equal(run.steps[i].status, 0, `PICTAKE -now ${name}`);
        assertSilent(run.steps[i]);
    });
    assert.deepEqual(images(run), cases.map(([, file]) => file).sort());
    for (const [, file] of cases) {
        assertIsBmp(run.file(file), file);
    }
});

test("a resident session with a kanji base name: CD between captures, both files in the start directory", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "SUB\\": null },
        commands: [{ command: `PICTAKE ${sjis("ソフトウェア")}`, screen: true }],
        interact: async (s) => {
            await waitForInterpreter(s);
            await pressHotkey(s, "ソフト00.BMP");
            await s.waitForFile("ソフト00.BMP");
            await s.type("cd sub\n");
            await new Promise((resolve) => setTimeout(resolve, 300));
            await pressHotkey(s, "ソフト01.BMP");
            await s.waitForFile("ソフト01.BMP");
            await s.type("cd \\\n");
            await s.type("exit\n");
        },
    });
    const step = run.steps[0];
    assert.equal(step.status, 0);
    assert.match(step.screen.text, /^2 image captured\.$/m);
    assert.deepEqual(images(run), ["ソフト00.BMP", "ソフト01.BMP"]);
    assertIsBmp(run.file("ソフト00.BMP"), "ソフト00.BMP");
    assertIsBmp(run.file("ソフト01.BMP"), "ソフト01.BMP");
});

test("kanji directories: given in the base name, and as the start directory", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM") },
        commands: [
            // The harness's own file names are split at every 5Ch byte: DOS makes these directories.
            `md ${sjis("表")}`,
            `md ${sjis("表\\ソ")}`,
            `md ${sjis("十")}`,
            { command: `PICTAKE -now ${sjis("表\\ソ\\能力開発")}`, screen: true },
            { command: `PICTAKE -now C:${sjis("\\十\\画面")}`, screen: true },
            // Started in C:\表: the directory's text ends in 5Ch, and still gets its separator.
            `cd ${sjis("表")}`,
            { command: "C:\\PICTAKE -now", screen: true },
            "cd \\",
            // A directory that does not exist: the message names the file as built, bytes unchanged.
            { command: `PICTAKE -now ${sjis("無い\\表示")}`, screen: true },
            // A wildcard after kanji is still refused.
            { command: `PICTAKE -now ${sjis("表示?")}`, screen: true },
        ],
    });
    const steps = run.steps.slice(3);
    assert.deepEqual(
        steps.map((s) => s.status),
        [0, 0, 0, 0, 0, 1, 255]
    );
    for (const i of [0, 1, 3]) {
        assertSilent(steps[i]);
    }
    assert.deepEqual(images(run), ["十\\画面00.BMP", "表\\IMAGE_00.BMP", "表\\ソ\\能力開00.BMP"].sort());
    assertIsBmp(run.file("表\\ソ\\能力開00.BMP"), "表\\ソ\\能力開00.BMP");
    assertIsBmp(run.file("十\\画面00.BMP"), "十\\画面00.BMP");
    assertIsBmp(run.file("表\\IMAGE_00.BMP"), "表\\IMAGE_00.BMP");
    assert.equal(steps[5].screen.lines[0], "file 無い\\表示00.bmp can't open");
    assert.equal(steps[6].screen.lines[0], "出力ファイル名が不正です");
    assert.equal(steps[6].screen.lines[1], USAGE[0]);
});
