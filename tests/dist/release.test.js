// The release in dist/ (make dist): the archives and floppy images hold exactly the release files, byte for
// byte; the documents are Shift-JIS text with CR LF line ends; the FDI is the HDM behind its header.
//
// The readers here are not the writers: lhasa tests and unpacks what jlha packed, and the LZH headers are
// parsed below; the documents are decoded by Node's Shift-JIS decoder, not by the iconv that made them.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const repoRoot = path.resolve(__dirname, "..", "..");
const distDir = process.env.PICTAKE_DIST || path.join(repoRoot, "dist");
const version = fs.readFileSync(path.join(repoRoot, "VERSION"), "latin1").trim();

const RELEASE_FILES = ["PICTAKE.COM", "SCANCODE.COM", "README.TXT", "README_E.TXT"];
const DOCUMENTS = [
    { name: "README.TXT", source: "docs/README.ja.txt" },
    { name: "README_E.TXT", source: "docs/README.en.txt" },
];

const HDM_BYTES = 1261568;
const FDI_HEADER_BYTES = 4096;
// Reserved, drive type (90h: 2HD), header size, data size, sector size, sectors a track, heads, cylinders.
const FDI_HEADER = [0, 0x90, FDI_HEADER_BYTES, HDM_BYTES, 1024, 8, 2, 77];

// No user's mtools configuration; the PC-98 geometry is not one mtools knows.
const toolEnv = Object.assign({}, process.env, { MTOOLSRC: "/dev/null", MTOOLS_SKIP_CHECK: "1" });

function run(command, args, options = {}) {
    return execFileSync(command, args, Object.assign({ env: toolEnv, stdio: ["ignore", "pipe", "pipe"] }, options));
}

function distFile(name) {
    return fs.readFileSync(path.join(distDir, name));
}

function scratchDir(t) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pictake-dist-"));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    return dir;
}

// The entries of an LZH archive as its headers give them. A level-1 header: size of the basic header (the
// two bytes of size and checksum not counted), checksum, method, packed size (with the extended headers),
// original size, DOS time, attribute, level, name length, name, CRC-16, OS, then extended headers, each
// led by its size, until a size of 0.
function lzhEntries(archive) {
    const entries = [];
    let at = 0;
    while (at < archive.length && archive[at] !== 0) {
        const headerSize = archive[at];
        const checksum = archive[at + 1];
        const basic = archive.subarray(at + 2, at + 2 + headerSize);
        const sum = basic.reduce((s, b) => (s + b) & 0xff, 0);
        const level = archive[at + 20];
        const nameLength = archive[at + 21];
        entries.push({
            name: archive.toString("latin1", at + 22, at + 22 + nameLength),
            method: archive.toString("latin1", at + 2, at + 7),
            level,
            checksumOk: sum === checksum,
        });
        // In level 1 the packed size counts the extended headers, which follow the basic header.
        at += 2 + headerSize + archive.readUInt32LE(at + 7);
    }
    assert.strictEqual(at, archive.length - 1, "the LZH archive ends in one zero byte after its last entry");
    return entries;
}

// Each container: the names it lists, and its files unpacked into a directory (name -> path).
const CONTAINERS = [
    {
        name: "PICTAKE.ZIP",
        list: (file) => run("unzip", ["-Z1", file]).toString("latin1").split("\n").filter(Boolean),
        check: (file) => run("unzip", ["-tq", file]),
        unpack: (file, dir) => {
            run("unzip", ["-q", file, "-d", dir]);
            return dir;
        },
    },
    {
        name: "PICTAKE.LZH",
        list: (file) => {
            const entries = lzhEntries(fs.readFileSync(file));
            for (const e of entries) {
                assert.strictEqual(e.level, 1, `${e.name}: header level`);
                assert.ok(e.checksumOk, `${e.name}: header checksum`);
                assert.match(e.method, /^-lh[05]-$/, `${e.name}: a method LHA for DOS unpacks`);
            }
            return entries.map((e) => e.name);
        },
        check: (file) => run("lhasa", ["-tq", file]),
        // lhasa writes an all-upper-case DOS name in lower case.
        unpack: (file, dir) => {
            run("lhasa", [`-xq1w=${dir}`, file]);
            return dir;
        },
    },
    ...[
        { name: "PICTAKE.HDM", image: (file) => file },
        { name: "PICTAKE.FDI", image: (file) => `${file}@@${FDI_HEADER_BYTES}` },
    ].map(({ name, image }) => ({
        name,
        list: (file) =>
            run("mdir", ["-b", "-i", image(file), "::"])
                .toString("latin1")
                .split("\n")
                .filter(Boolean)
                .map((line) => line.replace(/^::\//, "")),
        check: (file) => run("mdir", ["-i", image(file), "::"]),
        unpack: (file, dir) => {
            run("mcopy", ["-n", "-i", image(file), "::*", dir]);
            return dir;
        },
    })),
];

for (const container of CONTAINERS) {
    test(`${container.name} holds exactly the release files, byte for byte`, (t) => {
        const file = path.join(distDir, container.name);
        assert.deepStrictEqual(container.list(file).slice().sort(), RELEASE_FILES.slice().sort());
        container.check(file);
        const dir = container.unpack(file, scratchDir(t));
        const unpacked = fs.readdirSync(dir);
        assert.deepStrictEqual(
            unpacked.map((n) => n.toUpperCase()).sort(),
            RELEASE_FILES.slice().sort(),
            "files unpacked"
        );
        for (const name of unpacked) {
            const contents = fs.readFileSync(path.join(dir, name));
            assert.ok(contents.equals(distFile(name.toUpperCase())), `${name} differs from dist/${name.toUpperCase()}`);
        }
    });
}

test("the documents are Shift-JIS with CR LF line ends, carrying the version", () => {
    const strict = new TextDecoder("shift_jis", { fatal: true });
    for (const doc of DOCUMENTS) {
        const bytes = distFile(doc.name);
        const text = strict.decode(bytes); // throws on a byte sequence that is no CP932
        assert.ok(text.endsWith("\r\n"), `${doc.name}: the last line ends in CR LF`);
        const lines = text.slice(0, -2).split("\r\n");
        lines.forEach((line, i) => {
            assert.doesNotMatch(line, /[\r\n]/, `${doc.name} line ${i + 1}: a CR or LF that is not CR LF`);
        });
        assert.ok(lines[0].includes(`Ver.${version}`), `${doc.name}: the title line names Ver.${version}`);

        // Nothing lost or changed on the way from the UTF-8 source.
        const source = fs.readFileSync(path.join(repoRoot, doc.source), "utf8");
        assert.strictEqual(text, source.replaceAll("@VERSION@", version).replace(/\n/g, "\r\n"), doc.name);

        // The PC-98 text screen is 80 columns; a full-width character takes two, as it takes two bytes.
        let at = 0;
        for (const [i, line] of lines.entries()) {
            const width = bytes.indexOf(0x0d, at) - at;
            assert.ok(width <= 78, `${doc.name} line ${i + 1} is ${width} columns wide: ${line}`);
            at += width + 2;
        }
        for (const option of ["-now", "-key", "-int", "-notext", "-nograph", "-norpal", "-rle", "-png", "-plane=", "SCANCODE", "80186"]) {
            assert.ok(text.includes(option), `${doc.name} mentions ${option}`);
        }
    }
});

test("the FDI is its eight-dword header and the HDM's data", () => {
    const hdm = distFile("PICTAKE.HDM");
    const fdi = distFile("PICTAKE.FDI");
    assert.strictEqual(hdm.length, HDM_BYTES);
    assert.strictEqual(fdi.length, FDI_HEADER_BYTES + HDM_BYTES);
    const header = FDI_HEADER.map((_, i) => fdi.readUInt32LE(i * 4));
    assert.deepStrictEqual(header, FDI_HEADER);
    assert.ok(fdi.subarray(FDI_HEADER.length * 4, FDI_HEADER_BYTES).every((b) => b === 0), "the rest of the header is zero");
    assert.ok(fdi.subarray(FDI_HEADER_BYTES).equals(hdm), "the FDI's data is the HDM");
});

test("the HDM's boot sector describes a PC-98 2HD disk", () => {
    const hdm = distFile("PICTAKE.HDM");
    const bpb = {
        bytesPerSector: hdm.readUInt16LE(11),
        sectorsPerCluster: hdm[13],
        reservedSectors: hdm.readUInt16LE(14),
        fats: hdm[16],
        rootEntries: hdm.readUInt16LE(17),
        sectors: hdm.readUInt16LE(19),
        media: hdm[21],
        sectorsPerFat: hdm.readUInt16LE(22),
        sectorsPerTrack: hdm.readUInt16LE(24),
        heads: hdm.readUInt16LE(26),
    };
    assert.deepStrictEqual(bpb, {
        bytesPerSector: 1024,
        sectorsPerCluster: 1,
        reservedSectors: 1,
        fats: 2,
        rootEntries: 192,
        sectors: 1232,
        media: 0xfe,
        sectorsPerFat: 2,
        sectorsPerTrack: 8,
        heads: 2,
    });
    assert.strictEqual(bpb.sectors * bpb.bytesPerSector, hdm.length);
});
