// PICTAKE.COM from its linked image: the expander (dos/unpack.asm, linked as a .COM of its own) with its fields
// filled in, the start-up's message for too little memory, the image packed (tools/lz_pack.js) and the
// expander's loop.
//
//   node tools/pack_com.js UNPACK.COM IMAGE.COM IMAGE.map OUT.COM
//
// The link map (the image's, which keeps the unpacked layout) gives _startup_end, the least SP the image's
// start-up accepts (platform/dos/startup/set_up.asm), and _startup_memory_message, the message it prints
// below it: the expander refuses with the same words when it has no room to expand the image in, and asks for
// no more memory than the start-up does as long as the image's room, the loop and its stack fit below
// _startup_end (the tool says when they do not).
"use strict";

const fs = require("fs");
const { pack, unpack, inPlaceRoom } = require("./lz_pack");

const ORIGIN = 0x100;
// What the loop leaves for its own stack (two calls deep) and the interrupts that come in on it.
const LOOP_STACK = 256;
// The fields after the first jump, the mark and the loop's offset (dos/unpack.asm), in their order; the expander
// numbers them 1 to 8 there.
const FIELDS = [
    "memoryNeeded",
    "messageAt",
    "fileLastWord",
    "movedLastWord",
    "movedWords",
    "streamAt",
    "decoderAt",
    "imageEnd",
];

// symbol(map, name): a public symbol's offset from the PSP (the map gives frame:offset).
function symbol(map, name) {
    const found = new RegExp(`^([0-9a-f]{4}):([0-9a-f]{4})[ *+]*${name}$`, "m").exec(map);
    if (!found) throw new Error(`pack_com: no symbol ${name} in the map`);
    return parseInt(found[1], 16) * 16 + parseInt(found[2], 16);
}

// packCom(stub, image, startupEnd, message): the program's file and its figures.
function packCom(stub, image, startupEnd, message) {
    if (stub[2] !== 0x4c || stub[3] !== 0x5a) throw new Error("pack_com: the expander has not its mark 'LZ' at 102h");
    const decoderOffset = stub.readUInt16LE(4);
    const head = stub.subarray(0, decoderOffset);
    const loop = stub.subarray(decoderOffset);
    const stream = pack(image);
    const imageEnd = ORIGIN + image.length;
    const streamAt = ORIGIN + inPlaceRoom(stream, image.length);
    const decoderAt = streamAt + stream.length;
    const messageAt = ORIGIN + head.length;
    const movedFrom = messageAt + message.length;
    // Moved a word at a time: an odd count takes the byte below the stream with it (it lands below the stream,
    // where the image overwrites it).
    const movedBytes = stream.length + loop.length;
    const movedWords = (movedBytes + 1) >> 1;
    if (decoderAt < imageEnd) throw new Error("pack_com: the loop would lie inside the image");
    if (streamAt < movedFrom) throw new Error("pack_com: the stream would move down onto itself");
    const loopNeeds = decoderAt + loop.length + LOOP_STACK;
    const values = {
        memoryNeeded: Math.max(startupEnd, loopNeeds),
        messageAt,
        fileLastWord: movedFrom + movedBytes - 2,
        movedLastWord: streamAt + movedBytes - 2,
        movedWords,
        streamAt,
        decoderAt,
        imageEnd,
    };
    if (values.memoryNeeded > 0xfffe) throw new Error("pack_com: the image does not fit in the segment");
    const filled = Buffer.from(head);
    FIELDS.forEach((field, k) => {
        if (filled.readUInt16LE(6 + 2 * k) !== k + 1) {
            throw new Error(`pack_com: the expander's field ${field} is not where it should be (its number ${k + 1})`);
        }
        filled.writeUInt16LE(values[field], 6 + 2 * k);
    });
    const file = Buffer.concat([filled, message, stream, loop]);
    return { file, stream, values, loopNeeds };
}

// imageOf(file): the image a program's file expands to; a file without the expander's mark is its own image
// (a program of before the packing, as the benchmark's baseline may be).
function imageOf(file) {
    if (file[0] !== 0xeb || file[2] !== 0x4c || file[3] !== 0x5a) return file;
    const field = (name) => file.readUInt16LE(6 + 2 * FIELDS.indexOf(name));
    // The moved bytes end with the loop, in the file as in memory.
    const loopLength = field("movedLastWord") + 2 - field("decoderAt");
    const streamLength = field("decoderAt") - field("streamAt");
    const streamFrom = field("fileLastWord") + 2 - loopLength - streamLength - ORIGIN;
    const stream = file.subarray(streamFrom, streamFrom + streamLength);
    return unpack(stream, field("imageEnd") - ORIGIN);
}

function main(argv) {
    if (argv.length !== 4) {
        console.error("usage: node tools/pack_com.js UNPACK.COM IMAGE.COM IMAGE.map OUT.COM");
        process.exit(2);
    }
    const [stubFile, imageFile, mapFile, outFile] = argv;
    const image = fs.readFileSync(imageFile);
    const map = fs.readFileSync(mapFile, "latin1");
    const startupEnd = symbol(map, "_startup_end");
    const messageOffset = symbol(map, "_startup_memory_message") - ORIGIN;
    const messageEnd = image.indexOf(0x24, messageOffset);
    if (messageOffset < 0 || messageEnd < 0) throw new Error("pack_com: no '$'-terminated message in the image");
    const message = image.subarray(messageOffset, messageEnd + 1);
    const { file, stream, values, loopNeeds } = packCom(fs.readFileSync(stubFile), image, startupEnd, message);
    fs.writeFileSync(outFile, file);
    const over = loopNeeds > startupEnd ? `, ${loopNeeds - startupEnd} bytes more than the start-up's` : "";
    console.log(
        `pack_com: ${outFile} ${file.length} bytes (image ${image.length}, stream ${stream.length}); ` +
            `needs SP ${values.memoryNeeded}${over}`
    );
}

if (require.main === module) main(process.argv.slice(2));

module.exports = { packCom, imageOf, symbol };
