// The packer of PICTAKE.COM (tools/lz_pack.js, tools/pack_com.js): streams that expand to what was packed,
// the room the expansion in place needs, and the file's fields as dos/unpack.asm reads them. PICTAKE_IMAGE, if
// set, is the linked image (build/dos/PICTAKE.IMG), packed with the rest.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { pack, unpack, inPlaceRoom, parse } = require("../../tools/lz_pack");
const { packCom, imageOf } = require("../../tools/pack_com");

// A repeatable generator, so that a failure shows again.
function randomBytes(length, seed) {
    const out = Buffer.alloc(length);
    let state = seed >>> 0 || 1;
    for (let i = 0; i < length; i++) {
        state ^= state << 13;
        state ^= state >>> 17;
        state ^= state << 5;
        state >>>= 0;
        out[i] = state & 0xff;
    }
    return out;
}

// Text-like data: words from a small set, so that matches come at every distance and length.
function words(length, seed) {
    const pick = randomBytes(length, seed);
    const vocabulary = ["mov", "ax,", "push", "call", "near", " ", "\r\n", "ret", "int 21h", "byte ptr"];
    let text = "";
    for (let i = 0; text.length < length; i++) text += vocabulary[pick[i] % vocabulary.length];
    return Buffer.from(text.slice(0, length), "latin1");
}

const CASES = [
    ["one byte", Buffer.from([0x42])],
    ["two equal bytes", Buffer.from([7, 7])],
    ["random, short", randomBytes(300, 1)],
    ["random, 20,000 bytes", randomBytes(20000, 2)],
    ["zeros, the most a .COM holds", Buffer.alloc(65280)],
    ["a byte pattern that repeats from 300 bytes back", Buffer.concat(Array(40).fill(randomBytes(300, 3)))],
    ["a repeat 60,000 bytes back", Buffer.concat([randomBytes(3000, 4), Buffer.alloc(57000, 0x90), randomBytes(3000, 4)])],
    ["text of a few words", words(30000, 5)],
];
if (process.env.PICTAKE_IMAGE) CASES.push(["PICTAKE's image", fs.readFileSync(process.env.PICTAKE_IMAGE)]);

// The expansion in place as the expander does it, on one memory: the image written from 0 up, the stream read
// from room up, the expander's loop right after it. It fails on a write to a byte of the stream not read yet or
// to the loop.
function expandInPlace(stream, length, room) {
    const memory = Buffer.alloc(Math.max(room + stream.length, length));
    stream.copy(memory, room);
    let unread = room;
    // unpack reads its stream by index: a view of the memory that records how far it has read.
    const view = new Proxy(
        {},
        {
            get(_, key) {
                if (key === "length") return stream.length;
                const index = Number(key);
                unread = Math.max(unread, room + index + 1);
                return memory[room + index];
            },
        }
    );
    let clobbered = -1;
    const out = unpack(view, length, (written) => {
        if (written >= unread && clobbered < 0) clobbered = written;
    });
    return { out, clobbered };
}

// A control word's 16 bits are fetched whole: the last one may bring a byte no bit of which is used.
test("every stream expands to what was packed, and grows at most a bit a byte and a byte", () => {
    for (const [name, data] of CASES) {
        const stream = pack(data);
        assert.deepEqual(unpack(stream, data.length), data, name);
        assert.ok(stream.length <= Math.ceil((data.length * 9) / 8) + 1, `${name}: ${stream.length} bytes`);
    }
    assert.ok(pack(Buffer.alloc(65280)).length < 64, "a run of zeros packs to a few bytes");
});

// The expander reads a match right after a run of literals without its first bit: two runs in a row would be
// read as a run and a match. Runs go on past the parse's usual reach where no match starts (random bytes).
test("the parse takes every kind of token, never two runs in a row", () => {
    const kinds = (tokens) => new Set(tokens.map((t) => (t.literals ? "run" : t.short ? "short" : t.repeat ? "repeat" : "match")));
    for (const [name, data] of CASES) {
        const tokens = parse(data);
        tokens.forEach((token, k) => {
            if (k > 0 && token.literals) assert.ok(!tokens[k - 1].literals, `${name}: two runs at token ${k}`);
            if (token.short) assert.ok(token.offset <= 127 && token.length <= 3, `${name}: short match ${token.offset}, ${token.length}`);
        });
    }
    // Copies of a block, each with a byte changed: after the byte the copy goes on at the same offset.
    const block = words(200, 10);
    const edited = Buffer.concat(Array.from({ length: 20 }, (_, k) => Buffer.from(block).fill(k, 50 + k, 51 + k)));
    assert.deepEqual([...kinds(parse(edited))].sort(), ["match", "repeat", "run", "short"]);
    assert.ok(parse(randomBytes(300, 1)).some((t) => t.literals && t.literals.length > 64), "a run of more than 64 literals");
});

test("the room for the expansion in place is enough and no more than that", () => {
    for (const [name, data] of CASES) {
        const stream = pack(data);
        const room = inPlaceRoom(stream, data.length);
        assert.ok(room >= data.length - stream.length, name);
        const enough = expandInPlace(stream, data.length, room);
        assert.equal(enough.clobbered, -1, `${name}: a write on the stream at ${enough.clobbered}`);
        assert.deepEqual(enough.out, data, name);
        if (room > 0) {
            const short = expandInPlace(stream, data.length, room - 1);
            assert.notEqual(short.clobbered, -1, `${name}: room ${room} is not the least`);
        }
    }
});

test("a stream cut short or running past the image is refused", () => {
    const data = words(5000, 6);
    const stream = pack(data);
    assert.throws(() => unpack(stream.subarray(0, stream.length - 2), data.length), /ends inside a token/);
    // Control words low byte first, their bits from the top. A match (1, 0), a new offset 1 back (gamma 3: 1,
    // 0; the byte 0), length 2 (0, 0): at the image's start.
    assert.throws(() => unpack(Buffer.from([0x00, 0xa0, 0x00]), 2), /before the image's start/);
    // A run of one literal (0; gamma 2: 0, 0), a match without its first bit that repeats (0; gamma 2: 0, 0),
    // length 2 (0, 0), with no match before it.
    assert.throws(() => unpack(Buffer.from([0x00, 0x00, 0x41]), 3), /a repeat before any match/);
    // A run of one literal, then a short match (1) whose byte says 0 bytes back.
    assert.throws(() => unpack(Buffer.from([0x00, 0x10, 0x41, 0x01]), 4), /a short match 0 bytes back/);
    assert.throws(() => pack(Buffer.alloc(65281)), /more than a \.COM holds/);
});

// A stand-in for dos/unpack.asm's file: the jump, the mark, the loop's offset, the eight fields numbered, two
// bytes of head code and a loop of five bytes.
function stub() {
    const head = Buffer.alloc(24);
    head.set([0xeb, 0x14, 0x4c, 0x5a]);
    head.writeUInt16LE(24, 4);
    for (let k = 0; k < 8; k++) head.writeUInt16LE(k + 1, 6 + 2 * k);
    return Buffer.concat([head, Buffer.from([1, 2, 3, 4, 5])]);
}

test("the file holds the head, the message, the stream and the loop, its fields where they are found", () => {
    const image = words(27000, 7);
    const message = Buffer.from("Not enough memory.\r\n$", "latin1");
    const startupEnd = 0x100 + image.length + 400;
    const { file, stream, values } = packCom(stub(), image, startupEnd, message);
    const field = (k) => file.readUInt16LE(6 + 2 * k);
    const [memoryNeeded, messageAt, fileLastWord, movedLastWord, movedWords, streamAt, decoderAt, imageEnd] = [0, 1, 2, 3, 4, 5, 6, 7].map(field);
    assert.deepEqual(values, { memoryNeeded, messageAt, fileLastWord, movedLastWord, movedWords, streamAt, decoderAt, imageEnd });
    assert.equal(file.length, 24 + message.length + stream.length + 5);
    assert.deepEqual(file.subarray(messageAt - 0x100, messageAt - 0x100 + message.length), message);
    assert.equal(fileLastWord, 0x100 + file.length - 2);
    assert.equal(movedWords, (stream.length + 5 + 1) >> 1);
    assert.equal(movedLastWord, decoderAt + 3);
    assert.equal(decoderAt, streamAt + stream.length);
    assert.equal(imageEnd, 0x100 + image.length);
    assert.ok(decoderAt >= imageEnd, "the loop past the image");
    assert.equal(memoryNeeded, startupEnd, "no more memory than the start-up asks for");
    assert.deepEqual(file.subarray(file.length - 5), Buffer.from([1, 2, 3, 4, 5]));
    assert.deepEqual(imageOf(file), image);

    // Little room left above the image: the loop and its stack set the memory needed.
    const tight = packCom(stub(), image, 0x100 + image.length, message);
    assert.equal(tight.values.memoryNeeded, tight.values.decoderAt + 5 + 256);
    // The moved bytes go a word at a time: an odd count takes the byte below the stream with them.
    for (const length of [27001, 27002, 27003]) {
        const other = packCom(stub(), words(length, 7), startupEnd, message);
        const bytes = other.stream.length + 5;
        assert.equal(other.values.movedWords, (bytes + 1) >> 1, `${length}`);
        assert.equal(other.values.movedLastWord, other.values.decoderAt + 3, `${length}`);
        assert.deepEqual(imageOf(other.file), words(length, 7), `${length}`);
    }
    // A file not packed is its own image.
    assert.deepEqual(imageOf(image), image);
});

test("an expander without its mark or with its fields in another order is refused", () => {
    const image = words(1000, 8);
    const message = Buffer.from("$");
    const unmarked = stub();
    unmarked[2] = 0;
    assert.throws(() => packCom(unmarked, image, 0, message), /mark/);
    const swapped = stub();
    swapped.writeUInt16LE(3, 8);
    swapped.writeUInt16LE(2, 10);
    assert.throws(() => packCom(swapped, image, 0, message), /field messageAt is not where it should be/);
});

// The expander as linked (PICTAKE_EXPANDER, build/dos/UNPACK.COM): its fields where the tool fills them in, and
// a file that expands to the image again.
test("the linked expander takes the image", { skip: !process.env.PICTAKE_EXPANDER && "PICTAKE_EXPANDER not set" }, () => {
    const expander = fs.readFileSync(process.env.PICTAKE_EXPANDER);
    const image = process.env.PICTAKE_IMAGE ? fs.readFileSync(process.env.PICTAKE_IMAGE) : words(27000, 9);
    const message = Buffer.from("Not enough memory.\r\n$", "latin1");
    const { file, values } = packCom(expander, image, 0x100 + image.length + 568, message);
    assert.deepEqual(imageOf(file), image);
    assert.equal(file.length, values.fileLastWord - 0xfe);
    assert.deepEqual(file.subarray(file.length - (expander.length - expander.readUInt16LE(4))), expander.subarray(expander.readUInt16LE(4)));
});
