// PICTAKE's resident block for a set of options, from its link map and its file: the start-up lays the capture's
// buffers after the last optional part the options keep, the glyph cache after them and ends the block there, rounded up to a paragraph (pictake/startup/memory_layout.cpp). The two
// sizes are data of the start-up part, capture_buffers_bytes and glyph_cache_bytes, read from the file where the
// map puts them; a packed file (tools/pack_com.js) is read in the image it expands to.
"use strict";

const fs = require("node:fs");
const { imageOf } = require("../../../tools/pack_com");

// The last part each option keeps (rle with -rle, png with -png); none without either.
const PART_BOUNDS = { "": "_packed_part_start", "-rle": "_png_part_start", "-png": "_startup_part_start" };

// symbols(map text): public symbol -> offset from the PSP.
function symbols(text) {
  const found = {};
  for (const match of text.matchAll(/^([0-9a-f]{4}):([0-9a-f]{4})[ *+]*(\S+)$/gm)) {
    found[match[3]] = parseInt(match[1], 16) * 16 + parseInt(match[2], 16);
  }
  return found;
}

// The block's bytes (PSP included) with options ("", "-rle" or "-png").
// packedKept: the machine is one whose BIOS says it can show 256 colours (a PC-9821, as the emulator is), where
// the start-up keeps the packed part with every option (pictake/startup/memory_layout.cpp, packed_part_wanted).
function residentBlock(mapFile, comFile, options, packedKept = false) {
  const at = symbols(fs.readFileSync(mapFile, "latin1"));
  const com = imageOf(fs.readFileSync(comFile));
  const word = (name) => {
    if (at[name] === undefined) throw new Error(`no symbol ${name} in ${mapFile}`);
    return com.readUInt16LE(at[name] - 0x100);
  };
  const bound = packedKept && options === "" ? "_rle_part_start" : PART_BOUNDS[options];
  if (bound === undefined || at[bound] === undefined) {
    throw new Error(`no part bound for '${options}' in ${mapFile}`);
  }
  const glyphs = at[bound] + word("_capture_buffers_bytes");
  let end = glyphs + word("_glyph_cache_bytes");
  if (options === "-png") {
    // The PNG encoder's scratch after the cache, on a paragraph.
    end = Math.ceil(end / 16) * 16 + word("_png_scratch_bytes");
  }
  return Math.ceil(end / 16) * 16;
}

module.exports = { residentBlock, PART_BOUNDS };
