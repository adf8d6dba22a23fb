// dos/overlay.sh on small link maps in wlink's layout: the check of PICTAKE's layout passes the right one and
// fails, saying why, when a part's bound is off a paragraph, when the parts or the start-up part are out of
// order or the core's stack lies above them, when a segment of a part's class lies outside its part or in
// DGROUP, when a core segment lies among the parts, and when anything lies after the start-up part; it stops on
// a map without one of the bounds, without a segment table or with a segment line it cannot read.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const script = path.resolve(__dirname, "..", "..", "dos", "overlay.sh");

// at(n): an offset from the PSP as wlink writes it, frame:offset, the frame the offset's paragraph.
const at = (n) => `${(n >> 4).toString(16).padStart(4, "0")}:${(n & 15).toString(16).padStart(4, "0")}`;

// A map with its segment table (name, class, group, address, size as wlink pads them) and its symbol lines
// (frame:offset, "*" for an unreferenced symbol, the name). A size given as text is written as it is.
// A long group name pushes the address on by the one blank that follows it, as in wlink's maps.
function map({ segments, symbols }) {
  const lines = [];
  if (segments) {
    lines.push("Segment                Class          Group          Address         Size",
      "=======                =====          =====          =======         ====", "");
  }
  for (const [name, klass, group, address, size] of segments || []) {
    lines.push(`${name.padEnd(23)}${klass.padEnd(15)}${`${group} `.padEnd(15)}${at(address).padEnd(16)}` +
      (typeof size === "string" ? size : size.toString(16).padStart(8, "0")));
  }
  lines.push("", "", "Module: build/dos/asm/dos/pictake_overlay.obj(build/dos/asm/dos/pictake_overlay.obj)");
  for (const [name, address] of Object.entries(symbols)) lines.push(`${at(address)}*     ${name}`);
  return lines.join("\n") + "\n";
}

let dir;
function run(layout) {
  const file = path.join(dir, `map${fs.readdirSync(dir).length}.map`);
  fs.writeFileSync(file, map(layout));
  const result = spawnSync("sh", [script, "check", file], { encoding: "utf8" });
  return { status: result.status, out: result.stdout.trim(), err: result.stderr };
}

// The core to 2ce0h (its stack last), the RLE part from 2ce0h to 2f80h (code, then its data in its own group),
// no packed or PNG part, the start-up part to 4960h.
const GOOD = {
  segments: [
    ["PACKED_BASE", "BEGCODE", "PACKED_GROUP", 0, 0],
    ["BEGTEXT", "BEGCODE", "DGROUP", 0, 0x10a],
    ["_TEXT", "CODE", "DGROUP", 0x35c, 0x21e6],
    ["TRANSIENT_TEXT", "CODE", "AUTO", 0x2542, 0],
    ["_BSS", "BSS", "DGROUP", 0x2550, 0x186],
    ["BSS_END", "BSS", "DGROUP", 0x26e0, 0x600],
    ["RLE_START", "RLE", "RLE_GROUP", 0x2ce0, 0],
    ["RLE_TEXT", "RLE", "RLE_GROUP", 0x2ce0, 0x292],
    ["RLECONST2", "RLE", "RLE_GROUP", 0x2f72, 8],
    ["STARTUP_START", "TRANSIENT", "TRANSIENT_GROUP", 0x2f80, 0],
    ["TRANSIENT_TEXT", "TRANSIENT", "TRANSIENT_GROUP", 0x2f80, 0x112d],
    ["TRANSIENT_BSS", "TRANSIENT", "TRANSIENT_GROUP", 0x4830, 0x122],
    ["TRANSIENT_END", "TRANSIENT", "TRANSIENT_GROUP", 0x4960, 0],
  ],
  symbols: {
    _stack_top: 0x2ce0,
    _packed_part_start: 0x2ce0,
    _rle_part_start: 0x2ce0,
    _png_part_start: 0x2f80,
    _startup_part_start: 0x2f80,
    _startup_end: 0x4960,
  },
};

// GOOD with some symbols moved, and segments changed (a row of the same name and class replaced, others added).
function variant(symbols, segments = []) {
  const replaced = GOOD.segments.map((row) => segments.find((s) => s[0] === row[0] && s[1] === row[1]) || row);
  const added = segments.filter((s) => !GOOD.segments.some((row) => row[0] === s[0] && row[1] === s[1]));
  return { segments: [...replaced, ...added], symbols: { ...GOOD.symbols, ...symbols } };
}

test.before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "overlay-"));
});
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

test("the check passes the right layout and says what it holds", () => {
  const { status, out, err } = run(GOOD);
  assert.strictEqual(status, 0, err);
  assert.strictEqual(out, "overlay: core to 11488 (stack top 11488); optional parts: packed 0, rle 672, png 0 bytes; " +
    "start-up: 6624 bytes, to 18784");
  // Three parts, each with code; the PNG part's data right up to the start-up part.
  const full = run(variant({ _rle_part_start: 0x2d00, _png_part_start: 0x2f80, _startup_part_start: 0x3000 }, [
    ["PACKED_TEXT", "PACKED", "PACKED_GROUP", 0x2ce0, 0x20],
    ["RLE_TEXT", "RLE", "RLE_GROUP", 0x2d00, 0x272],
    ["PNG_TEXT", "PNG", "PNG_GROUP", 0x2f80, 0x70],
    ["PNG_BSS", "PNG", "PNG_GROUP", 0x2ff0, 0x10],
    ["STARTUP_START", "TRANSIENT", "TRANSIENT_GROUP", 0x3000, 0],
    ["TRANSIENT_TEXT", "TRANSIENT", "TRANSIENT_GROUP", 0x3000, 0x10ad],
  ]));
  assert.strictEqual(full.status, 0, full.err);
  assert.match(full.out, /optional parts: packed 32, rle 640, png 128 bytes; start-up: 6496 bytes/);
});

test("the check fails each wrong layout, saying why", () => {
  const cases = [
    ["a part off a paragraph", variant({ _png_part_start: 0x2f78 }), /the png part's bound at 12152 is not on a paragraph/],
    ["the end off a paragraph", variant({ _startup_end: 0x4968 }), /the end part's bound at 18792 is not on a paragraph/],
    ["the stack above the parts", variant({ _stack_top: 0x2cf0 }), /out of order: the stack's top at 11504, the parts at 11488/],
    ["a group's base before a higher one's", variant({}, [["PNG_BASE", "BEGCODE", "PNG_GROUP", 0, 0]]),
      /the groups' base segments in the order PACKED PNG /],
    ["two parts swapped", variant({ _rle_part_start: 0x2f80, _png_part_start: 0x2ce0 }), /out of order/],
    ["the start-up part before a part", variant({ _startup_part_start: 0x2ce0 }), /out of order/],
    ["a part's code past its end", variant({}, [["RLE_TEXT", "RLE", "RLE_GROUP", 0x2ce0, 0x2a2]]),
      /segment RLE_TEXT \(class RLE\) at 11488 to 12162 lies outside 11488 to 12160/],
    ["a part's data in another part", variant({}, [["RLECONST2", "RLE", "RLE_GROUP", 0x2f80, 8]]),
      /segment RLECONST2 \(class RLE\) at 12160 to 12168 lies outside 11488 to 12160/],
    ["a part in DGROUP", variant({}, [["RLE_TEXT", "RLE", "DGROUP", 0x2ce0, 0x292]]),
      /segment RLE_TEXT \(class RLE\) is in DGROUP, which holds the core alone/],
    ["core code among the parts", variant({}, [["OTHER_TEXT", "CODE", "DGROUP", 0x2ce0, 0x10]]),
      /segment OTHER_TEXT \(class CODE\) at 11488 to 11504 lies outside 0 to 11488/],
    ["a segment after the start-up part", variant({}, [["LOST_BSS", "BSS", "DGROUP", 0x4960, 0x20]]),
      /segment LOST_BSS \(class BSS\) at 18784 to 18816 lies outside 0 to 11488/],
    ["start-up data past its end", variant({}, [["TRANSIENT_BSS", "TRANSIENT", "TRANSIENT_GROUP", 0x4830, 0x140]]),
      /segment TRANSIENT_BSS \(class TRANSIENT\) at 18480 to 18800 lies outside 12160 to 18784/],
  ];
  for (const [what, layout, message] of cases) {
    const result = run(layout);
    assert.strictEqual(result.status, 1, `${what}: ${result.out} ${result.err}`);
    assert.strictEqual(result.out, "", what);
    assert.match(result.err, message, what);
  }
});

test("a map without a bound or without its segment table stops the check", () => {
  const without = (name) => {
    const symbols = { ...GOOD.symbols };
    delete symbols[name];
    return { segments: GOOD.segments, symbols };
  };
  const cases = [
    ["no stack", without("_stack_top"), /no symbol _stack_top in/],
    ["no RLE part", without("_rle_part_start"), /no symbol _rle_part_start in/],
    ["no end", without("_startup_end"), /no symbol _startup_end in/],
    ["no segment table", { segments: null, symbols: GOOD.symbols }, /no segment table in/],
    ["a segment line out of shape", variant({}, [["RLE_TEXT", "RLE", "RLE_GROUP", 0x2ce0, "292h"]]),
      /a segment line that is not name, class, group, address, size: RLE_TEXT /],
  ];
  for (const [what, layout, message] of cases) {
    const { status, out, err } = run(layout);
    assert.notStrictEqual(status, 0, `${what}: ${out}`);
    assert.strictEqual(out, "", what);
    assert.match(err, message, what);
  }
});
