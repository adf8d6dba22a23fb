// Other programs that read BMP and PNG files, each asked for the pixels it decodes from a file:
// ImageMagick, Pillow, netpbm's bmptopnm (BMP), Debian's libpng (PNG, through a small reader of ours,
// tests/e2e/lib/libpng_pixels.c, built on first use) and Chromium (headless, the file drawn into a page's
// canvas). Every answer is RGB, three bytes a pixel, top line first; Pillow and libpng also answer the
// colour indices.
//
//   identify(path) -> "BMP3 640 400 42"          ImageMagick's identify -regard-warnings
//   imageMagickRgb(path), bmptopnmRgb(path) -> Buffer
//   pillow(path) -> { format, mode, width, height, indices, rgb }
//   libpng(path) -> { width, height, bitDepth, colourType, paletteEntries, indices, rgb }
//   chromiumRgb([path, ...]) -> [Buffer | Error, ...]     one browser run for all files (.png as PNG)
//
// And two assertions for the tests that compare those answers with pixels of their own:
//   assertSamePixels(theirs, ours, who, bytesPerPixel = 3)   fails naming the first pixel that differs
//   assertReadersDecode(path, { indices, rgb }, what)        ImageMagick (identify without a warning, and
//                                                            its pixels), Pillow and bmptopnm each decode
//                                                            the 640x400 file to those pixels
//   assertPngReadersDecode(path, { rgb }, what)              the same for a palette PNG: ImageMagick,
//                                                            Pillow and libpng each decode those colours
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

// Debian's Python, which has Debian's Pillow (python3-pil); another python3 may come first in PATH.
const PYTHON = "/usr/bin/python3";
const CHROMIUM = "/usr/bin/chromium";

function run(command, args, options = {}) {
    return execFileSync(command, args, { maxBuffer: 256 << 20, stdio: ["ignore", "pipe", "pipe"], ...options });
}

function identify(file) {
    return run("identify", ["-regard-warnings", "-format", "%m %w %h %k", file]).toString().trim();
}

function imageMagickRgb(file) {
    return run("convert", [file, "-depth", "8", "rgb:-"]);
}

function pillow(file) {
    const script = [
        "import sys",
        "from PIL import Image",
        "im = Image.open(sys.argv[1])",
        "im.load()",
        "sys.stdout.buffer.write(('%s %s %d %d\\n' % (im.format, im.mode, im.width, im.height)).encode())",
        "sys.stdout.buffer.write(im.tobytes())",
        "sys.stdout.buffer.write(im.convert('RGB').tobytes())",
    ].join("\n");
    const out = run(PYTHON, ["-c", script, file]);
    const newline = out.indexOf(0x0a);
    const [format, mode, width, height] = out.toString("latin1", 0, newline).split(" ");
    const count = Number(width) * Number(height);
    const indices = out.subarray(newline + 1, newline + 1 + count);
    return { format, mode, width: Number(width), height: Number(height), indices, rgb: out.subarray(newline + 1 + count) };
}

// A binary PPM (P6) or PGM (P5) with maxval 255, as bmptopnm writes it, as RGB.
function bmptopnmRgb(file) {
    const bytes = run("bmptopnm", [file]);
    const header = /^(P[56])\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(bytes.toString("latin1", 0, 64));
    if (!header || header[4] !== "255") {
        throw new Error(`bmptopnm: not a binary PNM of maxval 255: ${bytes.toString("latin1", 0, 20)}`);
    }
    const data = bytes.subarray(header[0].length);
    if (header[1] === "P6") {
        return data;
    }
    const rgb = Buffer.alloc(data.length * 3);
    data.forEach((v, i) => rgb.fill(v, i * 3, i * 3 + 3));
    return rgb;
}

// The files go into the page as data: URLs (a file: image would taint the canvas); each one's RGB comes
// back base64 in an element of its own, which --dump-dom prints once the page has run
// (--virtual-time-budget lets the decoding finish first).
function chromiumRgb(files) {
    const images = files.map((f, i) => {
        const type = /\.png$/i.test(f) ? "png" : "bmp";
        return `"${i}": "data:image/${type};base64,${fs.readFileSync(f).toString("base64")}"`;
    });
    const page = `<!doctype html><html><body><script>
const sources = {${images.join(",\n")}};
for (const [i, src] of Object.entries(sources)) {
    const out = document.createElement("pre");
    out.id = "image-" + i;
    out.textContent = "pending";
    document.body.appendChild(out);
    const img = new Image();
    img.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = img.width;
        canvas.height = img.height;
        const context = canvas.getContext("2d");
        context.drawImage(img, 0, 0);
        const rgba = context.getImageData(0, 0, img.width, img.height).data;
        const rgb = new Uint8Array(img.width * img.height * 3);
        for (let p = 0, q = 0; p < rgba.length; p += 4) {
            rgb[q++] = rgba[p];
            rgb[q++] = rgba[p + 1];
            rgb[q++] = rgba[p + 2];
        }
        let text = "";
        for (let k = 0; k < rgb.length; k += 0x8000) {
            text += String.fromCharCode.apply(null, rgb.subarray(k, k + 0x8000));
        }
        out.textContent = img.width + " " + img.height + " " + btoa(text);
    };
    img.onerror = () => { out.textContent = "error: the browser could not decode the file"; };
    img.src = src;
}
</script></body></html>`;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pictake-chromium-"));
    try {
        const pageFile = path.join(dir, "page.html");
        fs.writeFileSync(pageFile, page);
        // The sandbox needs user namespaces that a root process is not given; nothing here talks to the
        // network or keeps a profile.
        const flags = [
            "--headless",
            ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
            "--disable-gpu",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-default-apps",
            "--disable-sync",
            "--disable-extensions",
            "--no-first-run",
            "--no-default-browser-check",
            "--metrics-recording-only",
            `--user-data-dir=${path.join(dir, "profile")}`,
            "--virtual-time-budget=20000",
            "--dump-dom",
            `file://${pageFile}`,
        ];
        const dom = run(CHROMIUM, flags, { timeout: 120000 }).toString("latin1");
        return files.map((f, i) => {
            const m = new RegExp(`<pre id="image-${i}">([^<]*)</pre>`).exec(dom);
            const text = m ? m[1] : "no answer";
            const answer = /^(\d+) (\d+) ([A-Za-z0-9+/=]+)$/.exec(text);
            if (!answer) {
                return new Error(`Chromium, ${f}: ${text.slice(0, 100)}`);
            }
            return Buffer.from(answer[3], "base64");
        });
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The reader on Debian's libpng, built beside the other test outputs the first time it is wanted (and
// again when its source is newer); each build goes to a name of its own and is renamed into place, so
// test files running at once never run a half-written program.
const LIBPNG_SOURCE = path.join(__dirname, "..", "e2e", "lib", "libpng_pixels.c");
const LIBPNG_READER = path.join(__dirname, "..", "..", "build", "e2e", "libpng_pixels");

function libpngReader() {
    const built = fs.existsSync(LIBPNG_READER) && fs.statSync(LIBPNG_READER).mtimeMs >= fs.statSync(LIBPNG_SOURCE).mtimeMs;
    if (!built) {
        fs.mkdirSync(path.dirname(LIBPNG_READER), { recursive: true });
        const partial = `${LIBPNG_READER}.${process.pid}`;
        run("cc", ["-O1", "-Wall", "-Werror", "-o", partial, LIBPNG_SOURCE, "-lpng"]);
        fs.renameSync(partial, LIBPNG_READER);
    }
    return LIBPNG_READER;
}

function libpng(file) {
    const out = run(libpngReader(), [file]);
    const newline = out.indexOf(0x0a);
    const [width, height, bitDepth, colourType, paletteEntries] = out.toString("latin1", 0, newline).split(" ").map(Number);
    const count = width * height;
    return {
        width,
        height,
        bitDepth,
        colourType,
        paletteEntries,
        indices: out.subarray(newline + 1, newline + 1 + count),
        rgb: out.subarray(newline + 1 + count),
    };
}

function firstDifference(a, b) {
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; i++) {
        if (a[i] !== b[i]) {
            return i;
        }
    }
    return a.length === b.length ? -1 : n;
}

// Pixels top line first, 640 a line.
function assertSamePixels(theirs, ours, who, bytesPerPixel = 3) {
    const at = firstDifference(theirs, ours);
    const p = Math.floor(at / bytesPerPixel);
    assert.ok(
        at < 0,
        `${who}: pixel ${p % 640},${Math.floor(p / 640)} differs (${theirs.length} bytes decoded, ${ours.length} expected)`
    );
}

function assertReadersDecode(file, expected, what) {
    const who = (reader) => (what ? `${what}, ${reader}` : reader);
    assert.match(identify(file), /^BMP3? 640 400 \d+$/, who("identify"));
    assertSamePixels(imageMagickRgb(file), expected.rgb, who("ImageMagick"));
    const im = pillow(file);
    assert.deepEqual([im.format, im.mode, im.width, im.height], ["BMP", "P", 640, 400], who("Pillow"));
    assertSamePixels(im.indices, expected.indices, who("Pillow, indices"), 1);
    assertSamePixels(im.rgb, expected.rgb, who("Pillow, RGB"));
    assertSamePixels(bmptopnmRgb(file), expected.rgb, who("bmptopnm"));
}

// A palette PNG: identify reads it without a warning, and ImageMagick, Pillow and libpng (which fails on
// any bad CRC, Adler-32 or chunk) decode it to those colours. The colour indices are the file's own (a
// 4-bit file numbers its palette afresh), so the colours are what is compared.
function assertPngReadersDecode(file, expected, what) {
    const who = (reader) => (what ? `${what}, ${reader}` : reader);
    assert.match(identify(file), /^PNG 640 400 \d+$/, who("identify"));
    assertSamePixels(imageMagickRgb(file), expected.rgb, who("ImageMagick"));
    const im = pillow(file);
    assert.deepEqual([im.format, im.mode, im.width, im.height], ["PNG", "P", 640, 400], who("Pillow"));
    assertSamePixels(im.rgb, expected.rgb, who("Pillow, RGB"));
    const lib = libpng(file);
    assert.deepEqual([lib.width, lib.height, lib.colourType], [640, 400, 3], who("libpng: a 640x400 palette image"));
    assertSamePixels(Buffer.from(lib.indices), Buffer.from(im.indices), who("libpng against Pillow, indices"), 1);
    assertSamePixels(lib.rgb, expected.rgb, who("libpng, RGB"));
}

module.exports = {
    identify,
    imageMagickRgb,
    pillow,
    bmptopnmRgb,
    chromiumRgb,
    assertSamePixels,
    assertReadersDecode,
    libpng,
    assertPngReadersDecode,
};
