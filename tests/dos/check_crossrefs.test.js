// dos/check_crossrefs.js on small objects that Open Watcom's wpp compiles here: a resident object that calls or
// reads what a start-up object defines, or keeps its own copy of an inline function that a start-up object also
// keeps (the linker keeps one of the two), fails the check and is named; the objects of entry/ folders and
// unrelated code pass. An optional part's object that refers to a later part or puts code or data outside its
// part's class fails too. Each object's part follows from its folders, as in the build.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");

const repoRoot = path.resolve(__dirname, "..", "..");
const script = path.join(repoRoot, "dos", "check_crossrefs.js");
// Not WPP: wpp reads its own options from that variable.
const wpp = process.env.WATCOM_WPP || "wpp";

const SOURCES = {
  "startup/setup.cpp": `
    inline int twice(int v) { return v + v; }
    typedef int (*Step)(int);
    Step setup_step() { return &twice; }
    extern const char setup_text[] = "only at start";
    int set_up(int v) { return setup_step()(v) + setup_text[0]; }`,
  "resident/calls.cpp": "int set_up(int v);\nint capture(int v) { return set_up(v); }",
  "resident/reads.cpp": "extern const char setup_text[];\nint first() { return setup_text[1]; }",
  // Its address taken, the inline function is kept as a COMDAT in each object, and the linker keeps one.
  "resident/inline.cpp": "inline int twice(int v) { return v + v; }\ntypedef int (*Step)(int);\nStep step() { return &twice; }",
  "resident/alone.cpp": "int alone(int v) { return v - 1; }",
  "pictake/entry/main.cpp": "int set_up(int v);\nint entry(int v) { return set_up(v); }",
  // A start-up object may call another: both lie under the buffers and are done before the first capture.
  "startup/other.cpp": "int set_up(int v);\nint set_up_more(int v) { return set_up(v) + 1; }",
  // The optional parts, in their order packed, rle, png: a part may call the core and the parts before it, the
  // core any part.
  "resident/core.cpp": "int png_step(int v);\nint core_value(int v) { return v; }\nint uses_png(int v) { return png_step(v); }",
  "pictake/rle/encoder.cpp": "int core_value(int v);\nint rle_step(int v) { return core_value(v) + 1; }",
  "pictake/png/sink.cpp": "int rle_step(int v);\nextern const char png_name[] = \"PNG\";\nint png_step(int v) { return rle_step(v) * png_name[0]; }",
  "pictake/packed/source.cpp": "int png_step(int v);\nint packed_step(int v) { return png_step(v) - 2; }",
  "pictake/rle/calls_startup.cpp": "int set_up(int v);\nint rle_set_up(int v) { return set_up(v); }",
  // A 32-bit product: wpp calls __U4M for it, which PICTAKE keeps in the packed part.
  "resident/product.cpp": "unsigned long product(unsigned long a, unsigned long b) { return a * b; }",
  "pictake/png/product.cpp": "unsigned long png_product(unsigned long a, unsigned long b) { return a * b; }",
  // Compiled without its part's segment names (as assembly in _TEXT would be).
  "pictake/rle/misplaced.cpp": "extern const char misplaced_name[] = \"RLE\";\nint misplaced(int v) { return v * misplaced_name[0]; }",
};
// The Makefile's flags for a part's sources: its code and data in segments of its class.
function partFlags(name) {
  const part = /^pictake\/(packed|rle|png)\//.exec(name);
  if (!part || name.endsWith("misplaced.cpp")) return [];
  const upper = part[1].toUpperCase();
  return [`-nt=${upper}_TEXT`, `-nd=${upper}`];
}

let dir;
const obj = (name) => path.join(dir, name.replace(/\.cpp$/, ".obj"));

function check(...objects) {
  const args = [script, obj("startup/setup.cpp"), ...objects.map(obj)];
  const run = spawnSync(process.execPath, args, { encoding: "utf8" });
  return { status: run.status, output: run.stdout + run.stderr };
}

test.before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "crossrefs-"));
  for (const [name, text] of Object.entries(SOURCES)) {
    const source = path.join(dir, name);
    fs.mkdirSync(path.dirname(source), { recursive: true });
    fs.writeFileSync(source, text + "\n");
    // The flags of the DOS build that decide what the object holds: -zm (a segment each function, inline
    // functions as COMDATs), small model, no library.
    execFileSync(wpp, ["-zq", "-bt=dos", "-ms", "-zl", "-zm", "-s", "-os", "-1", ...partFlags(name), `-fo=${obj(name)}`,
      source]);
  }
});

test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

test("a resident object that refers to start-up code or data fails, with the object and the name", () => {
  const cases = [
    ["resident/calls.cpp", /calls\.obj refers to W\?set_up\$N\(I\)I, defined in the start-up part \(.*setup\.obj\)\n/],
    ["resident/reads.cpp", /reads\.obj refers to W\?setup_text\$N\[\]XA, defined in the start-up part/],
    ["resident/inline.cpp", /inline\.obj refers to W\?twice\$N\(I\)I, .* as well as here: the linker may keep the start-up copy/],
  ];
  for (const [resident, message] of cases) {
    const { status, output } = check(resident, "resident/alone.cpp");
    assert.strictEqual(status, 1, `${resident}: ${output}`);
    assert.match(output, message);
    assert.doesNotMatch(output, /alone\.obj refers/);
  }
});

test("entry/ folders, other start-up objects and unrelated code pass", () => {
  const { status, output } = check("pictake/entry/main.cpp", "startup/other.cpp", "resident/alone.cpp");
  assert.strictEqual(status, 0, output);
  assert.match(output, /2 resident objects refer to nothing of the 2 start-up objects/);
});

test("a caller is allowed by its folder alone: the same object outside entry/ fails", () => {
  const moved = path.join(dir, "pictake", "main.obj");
  fs.copyFileSync(obj("pictake/entry/main.cpp"), moved);
  const run = spawnSync(process.execPath, [script, obj("startup/setup.cpp"), moved], { encoding: "utf8" });
  assert.strictEqual(run.status, 1, run.stdout + run.stderr);
  assert.match(run.stderr, /pictake\/main\.obj refers to W\?set_up\$N\(I\)I/);
});

test("the parts: each reaches the core and the parts before it, the core any part", () => {
  const { status, output } = check("resident/core.cpp", "pictake/rle/encoder.cpp", "pictake/png/sink.cpp");
  assert.strictEqual(status, 0, output);
  assert.match(output, /3 resident objects .*; 2 of them in optional parts, each in its class/);
});

test("a part that reaches a later part or the start-up, or puts code or data outside its class, fails", () => {
  const cases = [
    [["pictake/packed/source.cpp"],
      /source\.obj refers to W\?png_step\$N\(I\)I, defined in the later part pictake\/png\/ \(.*sink\.obj\), which a run/],
    [["pictake/rle/calls_startup.cpp"], /calls_startup\.obj refers to W\?set_up\$N\(I\)I, defined in the start-up part/],
    [["pictake/rle/misplaced.cpp"], /misplaced\.obj puts code or data in class CODE, not RLE: .*pictake\/rle\/ belongs/],
    [["pictake/rle/misplaced.cpp"], /misplaced\.obj puts code or data in class DATA, not RLE/],
  ];
  for (const [objects, message] of cases) {
    const { status, output } = check("resident/core.cpp", "pictake/rle/encoder.cpp", "pictake/png/sink.cpp", ...objects);
    assert.strictEqual(status, 1, `${objects}: ${output}`);
    assert.match(output, message);
    // The allowed references of the same run are not named.
    assert.doesNotMatch(output, /(core|encoder|sink)\.obj (refers|puts)/);
  }
});

test("wpp's 32-bit multiply, in the packed part: a part may call it, a core object fails", () => {
  const inPart = check("resident/core.cpp", "pictake/rle/encoder.cpp", "pictake/png/sink.cpp", "pictake/png/product.cpp");
  assert.strictEqual(inPart.status, 0, inPart.output);
  const inCore = check("resident/core.cpp", "pictake/rle/encoder.cpp", "pictake/png/sink.cpp", "resident/product.cpp");
  assert.strictEqual(inCore.status, 1, inCore.output);
  assert.match(inCore.output, /product\.obj calls __U4M, wpp's 32-bit multiply or divide, which lies in the packed part/);
  assert.doesNotMatch(inCore.output, /(core|encoder|sink)\.obj (refers|puts|calls)/);
});

test("a run without start-up or without resident objects, or with an option, is refused", () => {
  const cases = [
    [[obj("startup/setup.cpp")], /no start-up or no resident object/],
    [[obj("resident/alone.cpp")], /no start-up or no resident object/],
    [["--startup", obj("startup/setup.cpp"), obj("resident/alone.cpp")], /unexpected --startup/],
  ];
  for (const [args, message] of cases) {
    const run = spawnSync(process.execPath, [script, ...args], { encoding: "utf8" });
    assert.strictEqual(run.status, 2, run.stdout + run.stderr);
    assert.match(run.stderr, message);
  }
});

test("a file that is not an OMF object stops the check", () => {
  const bogus = path.join(dir, "bogus.obj");
  fs.writeFileSync(bogus, "not an object");
  const run = spawnSync(process.execPath, [script, obj("startup/setup.cpp"), bogus], {
    encoding: "utf8",
  });
  assert.strictEqual(run.status, 2, run.stderr);
  assert.match(run.stderr, /not an OMF object/);
});
