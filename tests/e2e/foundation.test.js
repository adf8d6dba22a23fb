// PICTAKE and SCANCODE on the emulated PC-98 (and on an IBM machine): the image file, its name and number,
// every command-line refusal with its message and usage text, and the machine check. The processor check:
// processor_*.test.js.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const pc98 = require("./lib/pc98");

const { USAGE } = require("./lib/expected_usage");

const NOT_NEC_PC = "Current environment is not NEC PC. Aborted.";
const BAD_BASE_NAME = "出力ファイル名が不正です";

const { assertIsBmp } = require("./lib/expected_bmp");

function pictake() {
    return pc98.dist("PICTAKE.COM");
}

// The screen holds exactly these lines from the top, then blank rows; a PC-98 keeps its function-key
// labels in the last row.
function assertScreen(screen, expected, { functionKeyRow = true } = {}) {
    assert.notEqual(screen, null, "no text screen dump");
    const last = functionKeyRow ? screen.rows - 1 : screen.rows;
    const blank = new Array(last - expected.length).fill("");
    assert.deepEqual(screen.lines.slice(0, last), [...expected, ...blank]);
}

test("-now writes IMAGE_00.BMP with the fixed header and colour table, and says nothing", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pictake() },
        commands: [{ command: "PICTAKE -now", screen: true }, "PICTAKE -now -notext -nograph"],
    });
    assert.equal(run.steps[0].status, 0);
    assertScreen(run.steps[0].screen, []);
    assert.equal(run.steps[1].status, 0);
    assert.deepEqual(run.files().sort(), ["IMAGE_00.BMP", "PICTAKE.COM"]);
    // The second run found number 00 writable and overwrote it: with both layers off the picture is all 0.
    const image = run.file("IMAGE_00.BMP");
    assertIsBmp(image, "IMAGE_00.BMP");
    assert.ok(image.subarray(1078).every((b) => b === 0), "picture of -notext -nograph is all index 0");
});

test("a read-only number is skipped, and the base name keeps its directory", async () => {
    const run = await pc98.boot({
        files: { "PICTAKE.COM": pictake(), "IMAGE_00.BMP": "kept", "SUB\\": null },
        readOnly: ["IMAGE_00.BMP"],
        commands: ["PICTAKE -now", "PICTAKE -now SUB\\SHOTXYZ.PIC", "PICTAKE -now sub\\shotxyz"],
    });
    assert.deepEqual(run.steps.map((s) => s.status), [0, 0, 0]);
    assert.equal(run.file("IMAGE_00.BMP").toString("latin1"), "kept");
    assertIsBmp(run.file("IMAGE_01.BMP"), "IMAGE_01.BMP");
    assertIsBmp(run.file("SUB\\SHOTXY00.BMP"), "SUB\\SHOTXY00.BMP");
    assert.deepEqual(
        run.files().map((f) => f.toUpperCase()).sort(),
        ["IMAGE_00.BMP", "IMAGE_01.BMP", "PICTAKE.COM", "SUB\\SHOTXY00.BMP"]
    );
});

// The longest command tail DOS hands a program: 126 characters and the CR, 127 bytes. Each ends in a base
// name that a cut tail would lose.
function commandTail(parts) {
    return parts.map((p) => " " + p).join("");
}
const OPTIONS_TAIL = (() => {
    const options = ["-now", "-notext", "-nograph", "-norpal", "/NOW", "-key740a", "-plane=0", "-NoText"];
    // -int with leading zeros takes up the slack: strtol reads 0...028 as 28h.
    const slack = 126 - commandTail([...options, "-int28", "TAILOP"]).length;
    return commandTail([...options, "-int" + "0".repeat(slack) + "28", "TAILOP"]);
})();
const ARGUMENTS_TAIL = commandTail(["-now", "-notext", "-nograph", ...new Array(50).fill("x"), "ZZZ"]);

test("command-line refusals print their message and the usage text, end with 255 and write nothing", async () => {
    const longDirectory = "DIRECTRY\\".repeat(8) + "SHOT"; // a directory part of 72 characters
    const name79 = "SHOTXY" + "Z".repeat(73);
    const name80 = name79 + "Z";
    const cases = [
        { args: "-int4", message: ["割り込み番号の指定が不正です。(5..FF)"] },
        { args: "-key7", message: ["ホットキーのキーコードが指定されていません。"] },
        { args: "-key80", message: ["ホットキーの指定が不正です。"] },
        { args: "-plane=4", message: ["読み込みプレーンの指定が無効です。(0..3)"] },
        { args: "-nowait", message: [] },
        { args: "-now A?B", message: [BAD_BASE_NAME] },
        { args: "-now " + longDirectory, message: [BAD_BASE_NAME] },
        { args: "-now " + name80, message: [BAD_BASE_NAME] },
        // The first argument in error ends the reading: the base name after it is never taken.
        { args: "-now -int4 NEVER", message: ["割り込み番号の指定が不正です。(5..FF)"] },
    ];
    const accepted = [
        { args: "-now " + name79, file: "SHOTXY00.BMP" },
        { args: OPTIONS_TAIL.slice(1), file: "TAILOP00.BMP" },
        { args: ARGUMENTS_TAIL.slice(1), file: "ZZZ00.BMP" },
    ];
    assert.equal(OPTIONS_TAIL.length, 126);
    assert.equal(ARGUMENTS_TAIL.length, 126);
    assert.equal(name79.length, 79);

    const run = await pc98.boot({
        files: { "PICTAKE.COM": pictake() },
        commands: [
            ...cases.map((c) => ({ command: `PICTAKE ${c.args}`, screen: true })),
            ...accepted.map((c) => ({ command: `PICTAKE ${c.args}`, screen: true })),
        ],
    });
    cases.forEach((c, i) => {
        const step = run.steps[i];
        assert.equal(step.status, 255, `status of PICTAKE ${c.args}`);
        assertScreen(step.screen, [...c.message, ...USAGE]);
    });
    accepted.forEach((c, i) => {
        const step = run.steps[cases.length + i];
        assert.equal(step.status, 0, `status of PICTAKE ${c.args}`);
        assertScreen(step.screen, []);
        assertIsBmp(run.file(c.file), c.file);
    });
    assert.deepEqual(run.files().sort(), ["PICTAKE.COM", ...accepted.map((c) => c.file)].sort());
});

test("on an IBM machine both programs refuse to run, whatever the command line", async () => {
    const run = await pc98.boot({
        machine: "svga_s3",
        files: { "PICTAKE.COM": pictake(), "SCANCODE.COM": pc98.dist("SCANCODE.COM") },
        commands: [
            { command: "PICTAKE -now", screen: true },
            { command: "PICTAKE -key80", screen: true },
            { command: "SCANCODE > SC.TXT", screen: true },
        ],
    });
    for (const step of run.steps.slice(0, 2)) {
        assert.equal(step.status, 255, step.command);
        assertScreen(step.screen, [NOT_NEC_PC, ...USAGE], { functionKeyRow: false });
    }
    assert.equal(run.steps[2].status, 255);
    assertScreen(run.steps[2].screen, [], { functionKeyRow: false });
    const output = new TextDecoder("shift_jis").decode(run.file("SC.TXT"));
    assert.equal(output, `PC-98のスキャンコード調査用ユーティリティです。\r\nESC打鍵で終了します。\r\n${NOT_NEC_PC}\r\n`);
    assert.deepEqual(run.files().sort(), ["PICTAKE.COM", "SC.TXT", "SCANCODE.COM"]);
});
