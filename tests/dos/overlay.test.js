// dos/overlay.sh on small link maps in wlink's layout: the start-up part's size from its two symbols, and the
// check of the final layout, which fails, saying why, when the buffers are off a paragraph, when the start-up
// part is smaller than the room beyond it was made for, or when that room does not start where the part ends;
// and both stop on a map without one of the symbols or a size that is no number.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const script = path.resolve(__dirname, "..", "..", "dos", "overlay.sh");

// A map's symbol lines as wlink writes them: frame:offset (a group of its own gets its own frame), "*" for an
// unreferenced symbol, the name.
function map(symbols) {
  const lines = ["Module: build/dos/asm/dos/pictake_overlay.obj(build/dos/asm/dos/pictake_overlay.obj)"];
  for (const [name, at] of Object.entries(symbols)) lines.push(`${at}      ${name}`);
  return lines.join("\n") + "\n";
}

let dir;
function run(symbols, ...args) {
  const file = path.join(dir, `map${fs.readdirSync(dir).length}.map`);
  fs.writeFileSync(file, map(symbols));
  const result = spawnSync("sh", [script, args[0], file, ...args.slice(1)], { encoding: "utf8" });
  return { status: result.status, out: result.stdout.trim(), err: result.stderr };
}

const GOOD = {
  _capture_buffers: "0000:2720",
  "startup_end": "0000:3fe0*",
  _capture_buffers_beyond_startup: "03fe:0000*",
};

test.before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "overlay-"));
});
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

test("the start-up part's size runs from the buffers' first byte to startup_end", () => {
  const cases = [
    [GOOD, "6336"],
    [{ _capture_buffers: "0000:2890", startup_end: "0414:0000" }, String(0x4140 - 0x2890)],
  ];
  for (const [symbols, bytes] of cases) {
    const { status, out, err } = run(symbols, "bytes");
    assert.strictEqual(status, 0, err);
    assert.strictEqual(out, bytes);
  }
});

test("the check passes the right layout and fails each wrong one, saying why", () => {
  const cases = [
    ["right", GOOD, "6336", 0, /the buffers over 6336 bytes of start-up code and data at 10016 \(0 bytes/],
    // A variant's larger start-up part only leaves some of the room unused.
    ["a larger part", GOOD, "6320", 0, /over 6336 bytes .* \(16 bytes of their room unused\)/],
    ["off a paragraph", { ...GOOD, _capture_buffers: "0000:2728" }, "6328", 1, /start at 10024, not on a paragraph/],
    ["a smaller part", GOOD, "6352", 1, /takes 6336 bytes, the room beyond it was sized for 6352/],
    ["the room after a gap", { ...GOOD, _capture_buffers_beyond_startup: "03ff:0000" }, "6336", 1,
      /the room beyond the start-up part starts at 16368, the part ends at 16352/],
    ["the room inside the part", { ...GOOD, _capture_buffers_beyond_startup: "0000:3fd0" }, "6336", 1,
      /starts at 16336, the part ends at 16352/],
    ["no room", { _capture_buffers: GOOD._capture_buffers, startup_end: GOOD.startup_end }, "6336", 1,
      /no symbol _capture_buffers_beyond_startup/],
  ];
  for (const [what, symbols, bytes, status, message] of cases) {
    const result = run(symbols, "check", bytes);
    assert.strictEqual(result.status, status, `${what}: ${result.out} ${result.err}`);
    assert.match(status === 0 ? result.out : result.err, message, what);
  }
});

test("a map without either symbol, or a size that is no number, stops the measure and the check", () => {
  const cases = [
    ["no buffers", { startup_end: "0000:3fe0" }, ["bytes"], /no symbol _capture_buffers in/],
    ["no end", { _capture_buffers: "0000:2720" }, ["bytes"], /no symbol startup_end in/],
    ["no size", GOOD, ["check"], /bytes, a number, not ''/],
    ["a size with a tail", GOOD, ["check", "6336x"], /bytes, a number, not '6336x'/],
  ];
  for (const [what, symbols, args, message] of cases) {
    const { status, out, err } = run(symbols, ...args);
    assert.notStrictEqual(status, 0, `${what}: ${out}`);
    assert.strictEqual(out, "", what);
    assert.match(err, message, what);
  }
});
