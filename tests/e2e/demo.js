// make demo: a capture on the emulated PC-98 for people to look at. The DEMOSCRN fixture paints a sunset in
// sixteen colours of an analog palette with a text window over it (colours, reverse, kanji, half-width
// katakana); PICTAKE -now, run from the release's floppy image as drive A:, saves it. Writes, under demo/,
//   IMAGE_00.bmp       the file PICTAKE -now saved
//   RLE_00.bmp         the same screen saved by PICTAKE -now -rle RLE_ (BI_RLE8)
//   PNG_00.png         the same screen saved by PICTAKE -now -png PNG_
//   IMAGE_00.png       the same picture as PNG, converted here from the BMP
//   screenshot.png     the emulator's own picture of the screen at that moment
//   side_by_side.png   the two side by side, the file on the left
// and prints how many pixels of the two differ, and the sizes of PICTAKE's three files.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const pc98 = require("./lib/pc98");
const { decodeBmp, writePng, shownRgb } = require("./lib/image");

const WIDTH = 640;
const HEIGHT = 400;
const GAP = 16;

// Pixels whose RGB differs between the file's picture and the screenshot: as the file's colours stand,
// and with the file's graphics colours (entries 16 to 31) shown through the emulator's curve.
function countDifferences(picture, shot) {
    let asStored = 0;
    let asShown = 0;
    for (let p = 0; p < WIDTH * HEIGHT; p++) {
        const shown = shownRgb(picture, picture.indices[p]);
        let same = true;
        let sameShown = true;
        for (let c = 0; c < 3; c++) {
            same = same && picture.rgba[p * 4 + c] === shot.data[p * 4 + c];
            sameShown = sameShown && shown[c] === shot.data[p * 4 + c];
        }
        asStored += same ? 0 : 1;
        asShown += sameShown ? 0 : 1;
    }
    return { asStored, asShown };
}

function sideBySide(left, right) {
    const width = WIDTH * 2 + GAP;
    const data = new Uint8Array(width * HEIGHT * 4).fill(0x80);
    for (let y = 0; y < HEIGHT; y++) {
        data.set(left.subarray(y * WIDTH * 4, (y + 1) * WIDTH * 4), y * width * 4);
        data.set(right.subarray(y * WIDTH * 4, (y + 1) * WIDTH * 4), (y * width + WIDTH + GAP) * 4);
    }
    return { width, height: HEIGHT, data };
}

async function main() {
    const out = path.resolve(__dirname, "..", "..", "demo");
    fs.mkdirSync(out, { recursive: true });
    const run = await pc98.boot({
        // The release's floppy image as drive A:, so the demo also shows that the image works.
        files: {
            "PICTAKE.HDM": pc98.dist("PICTAKE.HDM"),
            "DEMOSCRN.COM": pc98.fixture("demoscrn"),
        },
        mounts: ["imgmount a PICTAKE.HDM"],
        commands: [
            { command: "DEMOSCRN", cls: true },
            { command: "A:\\PICTAKE -now", screenshot: true, cls: false },
            { command: "A:\\PICTAKE -now -rle RLE_", cls: false },
            { command: "A:\\PICTAKE -now -png PNG_", cls: false },
        ],
        timeoutMs: 60000,
    });
    const [, step, rleStep, pngStep] = run.steps;
    if (step.status !== 0 || rleStep.status !== 0 || pngStep.status !== 0) {
        throw new Error(
            `PICTAKE -now ended with status ${step.status}, with -rle ${rleStep.status}, with -png ${pngStep.status}`
        );
    }
    const bmp = run.file("IMAGE_00.BMP");
    if (bmp === null) {
        throw new Error(`PICTAKE -now wrote no IMAGE_00.BMP; files: ${run.files().join(", ")}`);
    }
    const rle = run.file("RLE_00.BMP");
    if (rle === null) {
        throw new Error(`PICTAKE -now -rle wrote no RLE_00.BMP; files: ${run.files().join(", ")}`);
    }
    const png = run.file("PNG_00.PNG");
    if (png === null) {
        throw new Error(`PICTAKE -now -png wrote no PNG_00.PNG; files: ${run.files().join(", ")}`);
    }
    const files = {
        bmp: path.join(out, "IMAGE_00.bmp"),
        rle: path.join(out, "RLE_00.bmp"),
        pictakePng: path.join(out, "PNG_00.png"),
        png: path.join(out, "IMAGE_00.png"),
        screenshot: path.join(out, "screenshot.png"),
        sideBySide: path.join(out, "side_by_side.png"),
    };
    fs.writeFileSync(files.bmp, bmp);
    fs.writeFileSync(files.rle, rle);
    fs.writeFileSync(files.pictakePng, png);
    const picture = decodeBmp(bmp);
    writePng(files.png, { width: picture.width, height: picture.height, data: picture.rgba });
    writePng(files.screenshot, step.screenshot);
    writePng(files.sideBySide, sideBySide(picture.rgba, step.screenshot.data));
    for (const file of Object.values(files)) {
        console.log(path.relative(process.cwd(), file));
    }
    const differ = countDifferences(picture, step.screenshot);
    console.log(
        `pixels that differ between the file and the screenshot, of ${WIDTH * HEIGHT}: ${differ.asShown} ` +
            `(the file's graphics colours shown through the emulator's intensity curve); ${differ.asStored} ` +
            "(the file's colours as stored)"
    );
    const smaller = (file) => (bmp.length / file.length).toFixed(1);
    console.log(
        `plain: ${bmp.length} bytes; -rle: ${rle.length} (${smaller(rle)} times smaller); ` +
            `-png: ${png.length} (${smaller(png)} times smaller)`
    );
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
