#!/usr/bin/env node
// PICTAKE's overlay guard: no resident object may refer to code or data that the start-up part defines.
//
//   node dos/check_crossrefs.js OBJ...
//
// Each object's part follows from its folders (the build's object tree mirrors the sources'):
// - an object under a folder named startup/ is start-up code: it runs only at start, and the capture's buffers
//   lie over it once the capture has been set up (dos/pictake_overlay.asm);
// - an object under a folder named entry/ is resident and may refer to start-up names: it calls the start-up
//   code before the first capture and its frames stay on the stack (below the buffers, which lie in the
//   program's image) until the program ends (crt0, the run-time's startup_main, pictake_main and run_capture);
// - every other object is resident and may not.
// A call from such resident code into the start-up part, or a read of its data, would run or read whatever a
// capture last wrote there. wlink has nothing like
// GNU ld's NOCROSSREFS_TO, so this reads the OMF objects themselves: the names each one defines (PUBDEF, COMDAT;
// LPUBDEF is local to its object) and the names it refers to (EXTDEF, CEXTDEF), and fails, naming the object and
// the name, when a resident object refers to a name that a start-up object defines. That includes an inline
// function or template instance that both parts keep (a COMDAT in each): the linker keeps one of the copies, and
// it may be the start-up one. Communal variables (COMDEF) are left out: the linker puts them in c_common, with the
// resident zero-initialised data, whichever object names them.
//
//
// The optional resident parts (pictake/packed/, pictake/rle/, pictake/png/, in that order: dos/pictake_overlay.asm)
// are resident code too, kept or not by the run: keeping one keeps those before it. So a part's object may refer
// to the core and to the parts before it, never to a later part, which may lie under the capture's buffers while
// this one runs (the core may refer to any part: it calls a part only when the run keeps it). And a part's object
// must put its code and data in its part's class (PACKED, RLE, PNG: the Makefile's flags do for C++, assembly
// names its segments itself); in any other the link would lay it with the core or elsewhere.
//
// Exit status: 0 when there is no such reference, 1 when there is, 2 for a bad argument or an unreadable object.
"use strict";

const fs = require("fs");
const path = require("path");

// The folder of a part, anywhere in an object's path.
const inFolder = (file, folder) => file.split(path.sep).join("/").includes(`/${folder}/`);

// The optional parts in their order, each with its folder and its segments' class; an object's part (a start-up
// object is none, whatever its folders), or -1.
const PARTS = [
  { folder: "pictake/packed", klass: "PACKED" },
  { folder: "pictake/rle", klass: "RLE" },
  { folder: "pictake/png", klass: "PNG" },
];
const partOf = (file) => (inFolder(file, "startup") ? -1 : PARTS.findIndex((part) => inFolder(file, part.folder)));
// The 32-bit multiply and divide that wpp calls for itself: PICTAKE keeps them in the packed part
// (platform/dos/long_math.asm), which a run on a PC-9801 lays its buffers over. The core never calls a part
// unless the run keeps it, but wpp's calls are not guarded, so no core object may make them.
const PACKED_HELPERS = ["__U4M", "__I4M", "__U4D", "__I4D"];

// OMF record types (Intel's OMF-86 and its Microsoft extensions as Open Watcom writes them). An odd type is the
// 32-bit form of the even one: the same layout with 4-byte offsets.
const THEADR = 0x80, EXTDEF = 0x8c, PUBDEF = 0x90, LNAMES = 0x96, COMDEF = 0xb0, LEXTDEF = 0xb4, LCOMDEF = 0xb8;
const CEXTDEF = 0xbc, COMDAT = 0xc2, LLNAMES = 0xca, SEGDEF = 0x98;

class Reader {
  constructor(buffer, start, end) {
    this.buffer = buffer;
    this.at = start;
    this.end = end;
  }
  more() { return this.at < this.end; }
  byte() {
    if (this.at >= this.end) throw new Error("record ends early");
    return this.buffer[this.at++];
  }
  word() { return this.byte() | (this.byte() << 8); }
  // An index: one byte below 80h, else two with the high bit of the first set.
  index() {
    const first = this.byte();
    return first & 0x80 ? ((first & 0x7f) << 8) | this.byte() : first;
  }
  offset(wide) { return wide ? this.word() + this.word() * 0x10000 : this.word(); }
  name() {
    const length = this.byte();
    if (this.at + length > this.end) throw new Error("name runs past its record");
    const text = this.buffer.toString("latin1", this.at, this.at + length);
    this.at += length;
    return text;
  }
  // A COMDEF's communal length: one byte up to 80h, else 81h word, 84h three bytes, 88h dword.
  length() {
    const first = this.byte();
    const sizes = { 0x81: 2, 0x84: 3, 0x88: 4 };
    if (first <= 0x80) return first;
    if (!sizes[first]) throw new Error(`bad communal length ${first.toString(16)}`);
    let value = 0;
    for (let i = 0; i < sizes[first]; i++) value += this.byte() * 2 ** (8 * i);
    return value;
  }
}

// The names one object defines and refers to.
function readObject(file) {
  const buffer = fs.readFileSync(file);
  const defines = new Map(); // name -> "public" or "comdat"
  const refers = new Set();
  // The classes of the segments the object puts bytes in: a SEGDEF of some length, or a COMDAT's segment.
  const classes = new Set();
  const segmentClasses = [""];
  const lnames = [""];
  let at = 0;
  while (at < buffer.length) {
    if (at + 3 > buffer.length) throw new Error(`${file}: record header past the end`);
    const type = buffer[at];
    if (at === 0 && type !== THEADR) throw new Error(`${file}: not an OMF object`);
    const size = buffer.readUInt16LE(at + 1);
    const end = at + 3 + size - 1; // the last byte is the checksum
    if (size < 1 || end >= buffer.length) throw new Error(`${file}: record at ${at} runs past the end`);
    const r = new Reader(buffer, at + 3, end);
    const base = type & 0xfe;
    const wide = (type & 1) === 1;
    if (base === EXTDEF) {
      while (r.more()) {
        refers.add(r.name());
        r.index(); // type index
      }
    } else if (base === PUBDEF) {
      const group = r.index();
      const segment = r.index();
      if (group === 0 && segment === 0) r.word(); // absolute: a frame number
      while (r.more()) {
        defines.set(r.name(), "public");
        r.offset(wide);
        r.index();
      }
    } else if (base === SEGDEF) {
      // Attributes (an absolute segment, alignment 0, has its frame and offset next), the length, then the
      // name's, the class's and the overlay's LNAMES indexes.
      const attributes = r.byte();
      if (attributes >> 5 === 0) {
        r.word();
        r.byte();
      }
      const length = r.offset(wide);
      r.index();
      const klass = lnames[r.index()];
      segmentClasses.push(klass);
      if (length > 0 || attributes & 0x02) classes.add(klass);
    } else if (base === LNAMES || base === LLNAMES) {
      while (r.more()) lnames.push(r.name());
    } else if (base === COMDEF) {
      // Communal variables: read past them (see above).
      while (r.more()) {
        r.name();
        r.index();
        const kind = r.byte();
        r.length();
        if (kind === 0x61) r.length(); // far: element count, then element size
      }
    } else if (base === CEXTDEF) {
      while (r.more()) {
        refers.add(lnames[r.index()]);
        r.index();
      }
    } else if (base === COMDAT) {
      // flags, attributes, alignment, the offset, the type index, then the public base and the name's LNAMES
      // index. A continuation (flags bit 0) or a local COMDAT (bit 2) defines no new public name.
      const flags = r.byte();
      const attributes = r.byte();
      r.byte();
      r.offset(wide);
      r.index();
      if ((attributes & 0x0f) === 0) {
        const group = r.index();
        const segment = r.index();
        if (group === 0 && segment === 0) r.word();
        if (segment !== 0) classes.add(segmentClasses[segment]);
      }
      const name = lnames[r.index()];
      if (!(flags & 0x01) && !(flags & 0x04) && !defines.has(name)) defines.set(name, "comdat");
    } else if (base === LEXTDEF || base === LCOMDEF) {
      // Local to the object: neither defines nor refers to anything outside it.
    }
    at = end + 1;
  }
  return { file, defines, refers, classes };
}

function main(args) {
  const option = args.find((arg) => arg.startsWith("-"));
  if (option) return usage(`unexpected ${option}`);
  const startupFiles = args.filter((file) => inFolder(file, "startup"));
  const residentFiles = args.filter((file) => !inFolder(file, "startup"));
  if (!startupFiles.length || !residentFiles.length) return usage("no start-up or no resident object");

  let startup, resident;
  try {
    startup = startupFiles.map(readObject);
    resident = residentFiles.map(readObject);
  } catch (error) {
    console.error(`check_crossrefs: ${error.message}`);
    return 2;
  }
  // A public definition in a resident object is the one the linker uses (two would not link).
  const residentPublic = new Set();
  for (const object of resident) {
    for (const [name, kind] of object.defines) if (kind === "public") residentPublic.add(name);
  }
  const startupOwner = new Map();
  for (const object of startup) {
    for (const name of object.defines.keys()) if (!residentPublic.has(name)) startupOwner.set(name, object.file);
  }

  const faults = [];
  // A part's public names, and the part that defines them.
  const partOwner = new Map();
  for (const object of resident) {
    const part = partOf(object.file);
    if (part < 0) continue;
    for (const [name, kind] of object.defines) if (kind === "public") partOwner.set(name, { part, file: object.file });
  }
  for (const object of resident) {
    const part = partOf(object.file);
    if (part < 0) continue;
    const { klass, folder } = PARTS[part];
    for (const other of [...object.classes].sort()) {
      if (other !== klass) {
        faults.push(`${object.file} puts code or data in class ${other}, not ${klass}: an object of ${folder}/ ` +
          `belongs to that part (segment names: dos/pictake_overlay.asm)`);
      }
    }
    for (const name of [...object.refers].sort()) {
      const owner = partOwner.get(name);
      if (owner && owner.part > part) {
        faults.push(`${object.file} refers to ${name}, defined in the later part ${PARTS[owner.part].folder}/ ` +
          `(${owner.file}), which a run that keeps this one may not keep`);
      }
    }
  }
  for (const object of resident) {
    if (partOf(object.file) >= 0 || inFolder(object.file, "entry")) continue;
    for (const name of PACKED_HELPERS.filter((helper) => object.refers.has(helper))) {
      faults.push(`${object.file} calls ${name}, wpp's 32-bit multiply or divide, which lies in the packed part ` +
        `(platform/dos/long_math.asm): a run that does not keep that part would call into its buffers`);
    }
  }
  for (const object of resident) {
    if (inFolder(object.file, "entry")) continue;
    for (const name of [...object.refers].sort()) {
      if (!startupOwner.has(name)) continue;
      const where = `${object.file} refers to ${name}, defined in the start-up part (${startupOwner.get(name)})`;
      faults.push(object.defines.has(name) ? `${where} as well as here: the linker may keep the start-up copy` : where);
    }
  }
  for (const fault of faults) console.error(`check_crossrefs: ${fault}`);
  if (faults.length) {
    console.error("check_crossrefs: the capture's buffers overwrite the start-up part after start, and the parts " +
      "a run does not keep: move the code out of startup/, or call it from an entry/ folder before the capture " +
      "starts; a part reaches only the core and the parts before it");
    return 1;
  }
  const parts = resident.filter((object) => partOf(object.file) >= 0).length;
  console.log(`check_crossrefs: ${resident.length} resident objects refer to nothing of the ${startup.length} start-up objects ` +
    `(${startupOwner.size} names) but from entry/ folders; ${parts} of them in optional parts, each in its class ` +
    `and reaching no later part`);
  return 0;
}

function usage(why) {
  console.error(`check_crossrefs: ${why}\nusage: node dos/check_crossrefs.js OBJ...`);
  return 2;
}

if (require.main === module) process.exitCode = main(process.argv.slice(2));
module.exports = { readObject, main };
