// The end-to-end harness: our DOS programs on DOSBox-X's PC-98 emulation (the `emulators` package, JSPI
// build), headless, one emulator per Node process.
//
// A boot is one emulator run of a generated batch file. The test gives the files for drive C:, the machine
// and the command lines; the harness runs each line, records its exit status and, if asked, the text screen
// and the emulator's screenshot as the line left them, then reads every file on C: back.
//
//   const pc98 = require("./lib/pc98");
//   const run = await pc98.boot({
//       files: { "PICTAKE.COM": pc98.dist("PICTAKE.COM"), "SUB\\": null },
//       commands: ["PICTAKE -now", { command: "PICTAKE -key7", screen: true }],
//   });
//   run.steps[1].status            // 255
//   run.steps[1].screen.lines[0]   // "ホットキーの指定が不正です。"
//   run.file("image_00.bmp")       // Buffer, or null
//
// boot(options) -> Promise<Run>. Options (all optional but commands):
//   files      { "DOS\\PATH": contents }  put on C: before the boot. Contents: Buffer, Uint8Array or a
//              string (one byte a character, latin1). A path ending in "\" or "/" with null makes an empty
//              directory. Separators "\" or "/"; names are stored upper-case.
//   readOnly   ["DOS\\PATH", ...]  made read-only (attrib +r) before the first command.
//   machine    DOSBox-X machine= (default "pc98"; an IBM one such as "svga_s3" for the not-a-PC-98 path).
//   cputype    DOSBox-X cputype= (default "386"; "8086", "80186", "286"). With 8086 and 80186 the emulator breaks
//              as the session ends: such a boot must be the only one of its process.
//   conf       { section: { key: value } } further dosbox.conf settings, overriding ours (cpu cycles is
//              "fixed 20000": repeatable, and what the timing of the key tests was tuned to).
//   mounts     batch lines run after "mount c ." and before "c:", e.g. "imgmount a A.HDM -ro"; paths
//              there are host paths relative to the emulator's root, which holds the files above.
//   commands   command lines, each a string or { command, screen, screenshot, cls }:
//                screen: true      dump the text screen after the command (step.screen)
//                screenshot: true  also take the emulator's screenshot then (step.screenshot), once the
//                                  display has shown the screen whole (see settledScreenshot below);
//                                  the harness's SETTLE holds the batch on a key meanwhile
//                cls               clear the screen before the command; default: when the screen or the
//                                  screenshot is asked for
//              Lines run from a batch file with echo off, so "%" must be written "%%", and redirection
//              works as in any batch file. They are bytes: one character each, latin1.
//   interact   async (session) => {...}, started once the emulator is up, while the commands run: key
//              events and waits on emulated progress (see Session). The boot ends when the batch has run
//              and interact has returned.
//   timeoutMs  limit of one attempt (default 30000): the batch must finish within it.
//   attempts   boots tried when the emulator breaks (crash, or no end marker in time); default 3.
//
// Run:
//   steps[i]       { command, status, screen, screenshot } for commands[i]; status is the exit status
//                  (0-255), or null when the line never finished; screen a TextScreen or null; screenshot
//                  { width, height, data (RGBA, 640x400 on a PC-98) } or null.
//   file(path)     the contents of a file on C: after the run (Buffer), or null; names compare without case.
//   files()        paths of all files on C: after the run, e.g. "SUB\\SHOTXY00.BMP" (the harness's own
//                  directory E2E is left out).
//   stdout         what the emulator's shell printed (not INT 29h output: read that from the screen).
//   attempts       how many boots it took; ms, how long the last one ran.
//
// Session (the argument of interact), while the emulator runs:
//   key(code, down)           one key event (ci.sendKeyEvent; codes in KEY and the HARNESS notes).
//   tap(code, holdMs = 60)    press and release.
//   keyAnswered(code, down, timeoutMs = 5000)  one key event, then waits until the shell's output has
//                             a line more (a program's redirected output is echoed there); goes on after
//                             the time limit.
//   type(text)                taps the keys of text, with SHIFT where a US keyboard needs it: printable
//                             ASCII, "\n" for Enter.
//   waitFor(check, what, timeoutMs = 20000)   polls the async or plain check until it answers something
//                             truthy, and returns that; throws naming `what` after the time limit.
//   waitForFile(path, timeoutMs)  waits until the file exists and its size has held still for a poll;
//                             answers its contents.
//   waitForPath(path, timeoutMs)  waits, polling often, until the file exists (open or not); answers
//                             nothing. For a file a DOS program is still writing.
//   readFile(path)            the file's contents now, or null. Not for a file a DOS program holds open:
//                             that breaks the emulator's later reads; watch its size with tree().
//   files()                   paths now, as Run.files().
//   tree()                    { "SUB/NAME.EXT": size } of every file now, in the emulator's own spelling.
//   screenshot()              { width, height, data } now.
//   settledScreenshot()       screenshots until two in a row agree (at most 8), the last of them.
//   readTextScreen()          types "c:\E2E\textdump c:\E2E\Tnnn.SCR" and Enter at a command prompt (say,
//                             the shell that resident PICTAKE started) and answers the TextScreen as that
//                             command found it: with its own command line on it.
//   stdout()                  what the shell printed so far.
//
// TextScreen (decodeTextScreen(bytes) for a dump of the TEXTDUMP fixture):
//   rows                 20, 25 or 30 (the PC-9821's 480-line screen; 25 on an IBM machine)
//   lines                one string a text row, trailing blanks removed. A single-byte cell is its byte
//                        (A1h-DFh as half-width katakana, 00h as a blank); a double-byte cell its character
//                        (JIS -> Shift-JIS -> Unicode), a full-width one standing for its two cells.
//   text                 the lines joined with "\n", trailing empty lines removed.
//   codes, attributes    the raw 4000-byte planes (PC-98; 4800 with 30 rows), or the interleaved 4000 bytes
//                        (IBM) in codes.
//
// Also: dist(name) and fixture(name) read a program from PICTAKE_DIST or PICTAKE_FIXTURES (defaults: the
// repository's dist/ and build/fixtures/; fixture names without ".COM", any case); KEY names key codes;
// BrokenBoot is the error class of a broken boot (what waitFor throws on its time limit, too).
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const repoRoot = path.resolve(__dirname, "..", "..", "..");
const emulatorsDir = path.join(repoRoot, "node_modules", "emulators", "dist");

// The emulator: the package sets global.emulators when it is loaded.
require(path.join(emulatorsDir, "emulators.js"));
const emulators = global.emulators;
emulators.pathPrefix = emulatorsDir + "/";

// ci.screenshot() builds an ImageData, which Node does not have.
if (typeof global.ImageData === "undefined") {
    global.ImageData = class ImageData {
        constructor(data, width, height) {
            this.data = data;
            this.width = width;
            this.height = height;
        }
    };
}

// Every end of an emulator raises an ExitStatus rejection that nobody can catch (the emulator's main loop
// throws it out of a promise of its own). node:test fails the running test on any unhandled rejection, so
// our filter takes the place of its listeners and passes on all else; during a boot, anything else that
// escapes the emulator breaks that boot instead.
let currentBreak = null;
const forwarded = [];
// With cputype 8086 or 80186 the emulator throws "table index is out of bounds" when its session ends, after
// the results have been read: once such a boot has ended, that error is its end and nothing else.
let endedOldProcessorBoot = false;
function isOldProcessor(cputype) {
    return /^(8086|80186)/.test(cputype || "");
}
function rejectionFilter(reason, promise) {
    if (reason && (reason.name === "ExitStatus" || /ExitStatus/.test(String(reason)))) {
        return;
    }
    if (endedOldProcessorBoot && /table index is out of bounds/.test(String(reason))) {
        return;
    }
    if (currentBreak !== null) {
        currentBreak(reason);
        return;
    }
    if (forwarded.length === 0) {
        console.error("unhandled rejection:", reason);
        process.exitCode = 1;
    }
    for (const listener of forwarded) {
        listener(reason, promise);
    }
}
// Called at every boot: node:test installs its listeners only once the first test runs.
function installRejectionFilter() {
    for (const listener of process.listeners("unhandledRejection")) {
        if (listener !== rejectionFilter) {
            process.removeListener("unhandledRejection", listener);
            forwarded.push(listener);
        }
    }
    if (!process.listeners("unhandledRejection").includes(rejectionFilter)) {
        process.on("unhandledRejection", rejectionFilter);
    }
}

const KEY = {
    esc: 256,
    enter: 257,
    backspace: 259,
    space: 32,
    minus: 45,
    period: 46,
    slash: 47,
    backslash: 92,
    ctrl: 341,
    shift: 340,
    grph: 342,
    stop: 385,
    copy: 354,
    f1: 290,
    letter: (c) => c.toUpperCase().charCodeAt(0), // a-z: 65-90
    digit: (d) => 48 + Number(d), // 0-9: 48-57
};

// The emulator maps key codes as a US keyboard would: what type() presses for each character.
const UNSHIFTED = { " ": 32, "'": 39, ",": 44, "-": 45, ".": 46, "/": 47, ";": 59, "=": 61, "[": 91, "\\": 92,
    "]": 93, "`": 96, "\n": KEY.enter };
const SHIFTED = { '"': 39, "<": 44, _: 45, ">": 46, "?": 47, ":": 59, "+": 61, "{": 91, "|": 92, "}": 93,
    "~": 96, ")": 48, "!": 49, "@": 50, "#": 51, $: 52, "%": 53, "^": 54, "&": 55, "*": 56, "(": 57 };

function typedKey(c) {
    if (/[a-z0-9]/.test(c)) {
        return { code: c.toUpperCase().charCodeAt(0), shift: false };
    }
    if (/[A-Z]/.test(c)) {
        return { code: c.charCodeAt(0), shift: true };
    }
    if (c in UNSHIFTED) {
        return { code: UNSHIFTED[c], shift: false };
    }
    if (c in SHIFTED) {
        return { code: SHIFTED[c], shift: true };
    }
    return null;
}

const HARNESS_DIR = "E2E";
const POLL_MS = 25;

class BrokenBoot extends Error {}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

function withTimeout(promise, ms, what) {
    let timer;
    return Promise.race([
        promise,
        new Promise((_, reject) => {
            timer = setTimeout(() => reject(new BrokenBoot(`${what}: no answer in ${ms} ms`)), ms);
        }),
    ]).finally(() => clearTimeout(timer));
}

function readProgram(dir, name, what) {
    const wanted = name.toUpperCase();
    const entries = fs.existsSync(dir) ? fs.readdirSync(dir) : [];
    const found = entries.find((e) => e.toUpperCase() === wanted);
    if (found === undefined) {
        throw new Error(`${what} ${name} not found in ${dir} (run make programs fixtures)`);
    }
    return fs.readFileSync(path.join(dir, found));
}

function dist(name) {
    return readProgram(process.env.PICTAKE_DIST || path.join(repoRoot, "dist"), name, "program");
}

function fixture(name) {
    const file = /\.COM$/i.test(name) ? name : `${name}.COM`;
    return readProgram(process.env.PICTAKE_FIXTURES || path.join(repoRoot, "build", "fixtures"), file, "fixture");
}

// "sub\\a.txt" -> "SUB/A.TXT": the form of the emulator's file tree.
function treePath(dosPath) {
    return dosPath.replace(/\\/g, "/").replace(/^\/+/, "").toUpperCase();
}

function toBytes(contents) {
    if (typeof contents === "string") {
        return Buffer.from(contents, "latin1");
    }
    return Buffer.from(contents.buffer, contents.byteOffset, contents.byteLength);
}

// A fresh Uint8Array over its own buffer: the package sends contents.buffer whole, and a small Buffer is a
// slice of Node's shared pool.
function ownBytes(bytes) {
    const copy = new Uint8Array(bytes.length);
    copy.set(bytes);
    return copy;
}

// ---- the text screen ----

// Each step's text screen comes from TEXTDUMP (tests/fixtures/textdump.cpp): 8086 code, like SETTLE below,
// so every CPU type the tests boot runs it.

// SETTLE FILE: the harness's wait for the display. The emulator draws the screen into its picture once a
// frame, in emulated time, so a screenshot taken as soon as a program has written video memory can show
// the frame before, or half of it; under a loaded host the emulated machine may have run less than a frame
// by the time the harness looks. SETTLE lets three vertical retraces begin (the frame between two of them
// was drawn wholly after the screen was final), creates FILE, and waits for a key: the harness takes the
// screenshot when FILE appears, then presses a key. If no retrace comes (a bound of 16 x 65536 reads of
// the status port for each change of its bit) it ends without FILE, and the harness's wait fails. 8086
// code, so it runs on every CPU type. Assembled from:
//        mov $0x0060,%dx        ; status port of the display (bytes 1-2; 3DAh on an IBM machine)
//        mov $0x20,%bl          ; its vertical-retrace bit (byte 4; 08h on an IBM machine)
//        mov $3,%bp             ; retraces to see begin
//   1:   call clear ; jc 6f ; call set ; jc 6f ; dec %bp ; jnz 1b
//        mov $0x81,%si          ; the command tail: skip the blanks before the name
//   2:   cmpb $0x20,(%si) ; jne 3f ; inc %si ; jmp 2b
//   3:   mov %si,%di
//   4:   cmpb $0x0d,(%di) ; je 5f ; cmpb $0x20,(%di) ; je 5f ; inc %di ; jmp 4b
//   5:   movb $0,(%di) ; mov %si,%dx ; xor %cx,%cx ; mov $0x3c,%ah ; int $0x21 ; jc 6f
//        mov %ax,%bx ; mov $0x3e,%ah ; int $0x21
//        mov $0x08,%ah ; int $0x21               ; one key
//   6:   mov $0x4c00,%ax ; int $0x21
//   clear: mov $16,%si                          ; wait while the bit is set; CF set on the bound
//   7:   xor %cx,%cx
//   8:   in %dx,%al ; test %bl,%al ; jz 9f ; loop 8b ; dec %si ; jnz 7b ; stc
//   9:   ret
//   set: the same with jnz: wait while the bit is clear
const SETTLE = Buffer.from(
    "ba6000b320bd0300e840007239e84c0072344d75f3be8100803c20750346ebf889f7803d0d7408803d20740347ebf3c605" +
        "0089f231c9b43ccd21720a89c3b43ecd21b408cd21b8004ccd21be100031c9ec84d87406e2f94e75f4f9c3be100031c9" +
        "ec84d87506e2f94e75f4f9c3",
    "hex"
);

function settleProgram(machine) {
    const program = Buffer.from(SETTLE);
    if (!/^pc9/i.test(machine || "pc98")) {
        program.writeUInt16LE(0x3da, 1);
        program[4] = 0x08;
    }
    return program;
}

const shiftJis = new TextDecoder("shift_jis");

function jisToUnicode(j1, j2) {
    const s1 = ((j1 + 1) >> 1) + (j1 < 0x5f ? 0x70 : 0xb0);
    const s2 = j2 + (j1 & 1 ? (j2 < 0x60 ? 0x1f : 0x20) : 0x7e);
    return shiftJis.decode(new Uint8Array([s1 & 0xff, s2 & 0xff]));
}

function singleByteChar(b) {
    if (b === 0) {
        return " ";
    }
    if (b >= 0xa1 && b <= 0xdf) {
        return String.fromCharCode(0xff61 + b - 0xa1);
    }
    return String.fromCharCode(b);
}

function finishScreen(rows, lines, codes, attributes) {
    lines = lines.map((l) => l.replace(/[ \u0000]+$/, ""));
    const kept = lines.slice();
    while (kept.length > 0 && kept[kept.length - 1] === "") {
        kept.pop();
    }
    return { rows, lines, text: kept.join("\n"), codes, attributes };
}

function decodeTextScreen(bytes) {
    const b = toBytes(bytes);
    if (b.length === 4000) {
        // IBM colour text screen: character, attribute.
        const lines = [];
        for (let r = 0; r < 25; r++) {
            const chars = new Uint8Array(80);
            for (let m = 0; m < 80; m++) {
                chars[m] = b[(r * 80 + m) * 2] || 0x20;
            }
            lines.push(shiftJis.decode(chars));
        }
        return finishScreen(25, lines, new Uint8Array(b), null);
    }
    if (b.length < 8000) {
        throw new Error(`text screen dump of ${b.length} bytes`);
    }
    // 9601 bytes: the 30 rows of the 480-line screen, 4800 bytes a plane.
    const planeBytes = b.length === 9601 ? 4800 : 4000;
    const rows = planeBytes === 4800 ? 30 : b.length > 8000 && b[8000] === 20 ? 20 : 25;
    const codes = new Uint8Array(b.subarray(0, planeBytes));
    const attributes = new Uint8Array(b.subarray(planeBytes, 2 * planeBytes));
    const lines = [];
    for (let r = 0; r < rows; r++) {
        let line = "";
        for (let m = 0; m < 80; m++) {
            const k = (r * 80 + m) * 2;
            const first = codes[k];
            const second = codes[k + 1];
            if (second === 0) {
                line += singleByteChar(first);
                continue;
            }
            const j1 = ((first & 0x7f) + 0x20) & 0xff;
            line += jisToUnicode(j1, second);
            if (j1 < 0x29 || j1 > 0x2b) {
                m++; // the right half of a full-width character
            }
        }
        lines.push(line);
    }
    return finishScreen(rows, lines, codes, attributes);
}

// ---- the emulator's file tree ----

// { "SUB/A.TXT": size } of every file, keyed by the tree's own spelling.
function flattenTree(node, prefix, out) {
    for (const child of node.nodes || []) {
        const name = prefix + child.name;
        if (child.nodes !== null && child.nodes !== undefined) {
            flattenTree(child, name + "/", out);
        } else {
            out[name] = child.size;
        }
    }
    return out;
}

function isHarnessPath(p) {
    const upper = p.toUpperCase();
    return upper.startsWith(".JSDOS/") || upper.startsWith(HARNESS_DIR + "/");
}

// ---- the batch ----

function dosboxConf(options) {
    const sections = {
        dosbox: { machine: "pc98", fastbioslogo: "true", startbanner: "false" },
        cpu: { core: "normal", cputype: "386", cycles: "fixed 20000" },
        mixer: { nosound: "true" },
        speaker: { pcspeaker: "false" },
        sblaster: { sbtype: "none" },
        pc98: { "pc-98 fm board": "off" },
        midi: { mpu401: "none" },
    };
    sections.dosbox.machine = options.machine || "pc98";
    sections.cpu.cputype = options.cputype || "386";
    for (const [section, values] of Object.entries(options.conf || {})) {
        sections[section] = Object.assign(sections[section] || {}, values);
    }
    let text = "";
    for (const [section, values] of Object.entries(sections)) {
        text += `[${section}]\n`;
        for (const [key, value] of Object.entries(values)) {
            text += `${key}=${value}\n`;
        }
    }
    text += "[autoexec]\nmount c .\n";
    for (const line of options.mounts || []) {
        text += line + "\n";
    }
    text += `c:\ncall ${HARNESS_DIR}\\RUN.BAT\n`;
    return text;
}

function stepFile(i) {
    return `S${String(i).padStart(3, "0")}.SCR`;
}

function settledFile(i) {
    return `W${String(i).padStart(3, "0")}.RDY`;
}

// `if errorlevel N` holds for every status of N or more, and set leaves the status alone, so the last
// line that holds leaves the status in RC.
const statusChain = (() => {
    let lines = "set RC=0\r\n";
    for (let n = 1; n <= 255; n++) {
        lines += `if errorlevel ${n} set RC=${n}\r\n`;
    }
    return lines;
})();

function batchFile(options, steps, directories) {
    let bat = "@echo off\r\n";
    for (const dir of directories) {
        bat += `md ${dir}\r\n`;
    }
    for (const p of options.readOnly || []) {
        bat += `attrib +r ${p.replace(/\//g, "\\")}\r\n`;
    }
    steps.forEach((step, i) => {
        if (step.cls) {
            bat += "cls\r\n";
        }
        bat += step.command + "\r\n";
        bat += statusChain;
        if (step.screen || step.screenshot) {
            bat += `C:\\${HARNESS_DIR}\\TEXTDUMP C:\\${HARNESS_DIR}\\${stepFile(i)}\r\n`;
        }
        if (step.screenshot) {
            bat += `C:\\${HARNESS_DIR}\\SETTLE C:\\${HARNESS_DIR}\\${settledFile(i)}\r\n`;
        }
        bat += `echo ${i} %RC%>> C:\\${HARNESS_DIR}\\STATUS.TXT\r\n`;
    });
    bat += `echo done> C:\\${HARNESS_DIR}\\DONE.TXT\r\n`;
    return bat;
}

function normaliseSteps(commands) {
    return commands.map((c) => {
        const step = typeof c === "string" ? { command: c } : Object.assign({}, c);
        if (step.cls === undefined) {
            step.cls = Boolean(step.screen || step.screenshot);
        }
        return step;
    });
}

// ---- a running emulator ----

class Session {
    constructor(ci, state) {
        this.ci = ci;
        this.state = state;
        this.dumps = 0;
    }

    checkAlive() {
        if (this.state.over) {
            throw new BrokenBoot("the boot is over");
        }
    }

    key(code, down) {
        this.checkAlive();
        this.ci.sendKeyEvent(code, down);
    }

    // One key event for a program whose answer the shell's output echoes (a redirected line, say
    // SCANCODE's): waits until that output holds one line more, so that the next event comes only once
    // the emulated program has seen this one, however loaded the host. After timeoutMs it goes on and
    // leaves the verdict to the test's checks of what the program wrote.
    async keyAnswered(code, down, timeoutMs = 5000) {
        const lines = () => this.state.stdout.split("\n").length;
        const before = lines();
        this.key(code, down);
        await this.waitFor(() => lines() > before, "an answer to the key", timeoutMs).catch(() => {});
    }

    async tap(code, holdMs = 60) {
        this.key(code, true);
        await sleep(holdMs);
        this.key(code, false);
        await sleep(30);
    }

    async type(text) {
        for (const c of text) {
            const key = typedKey(c);
            if (key === null) {
                throw new Error(`type(): no key for ${JSON.stringify(c)}`);
            }
            if (key.shift) {
                this.key(KEY.shift, true);
                await sleep(20);
            }
            await this.tap(key.code);
            if (key.shift) {
                this.key(KEY.shift, false);
                await sleep(20);
            }
        }
    }

    async tree() {
        this.checkAlive();
        const root = await withTimeout(this.ci.fsTree(), 10000, "fsTree");
        return flattenTree(root, "", {});
    }

    async files() {
        const tree = await this.tree();
        return Object.keys(tree)
            .filter((p) => !isHarnessPath(p))
            .map((p) => p.replace(/\//g, "\\"));
    }

    // Reading a name the tree does not hold breaks every later read of it: look first.
    async readFile(dosPath) {
        const tree = await this.tree();
        const wanted = treePath(dosPath);
        const name = Object.keys(tree).find((p) => p.toUpperCase() === wanted);
        if (name === undefined) {
            return null;
        }
        const data = await withTimeout(this.ci.fsReadFile(name), 10000, `reading ${name}`);
        return Buffer.from(data.buffer, data.byteOffset, data.byteLength);
    }

    async waitFor(check, what, timeoutMs = 20000) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            const answer = await check();
            if (answer) {
                return answer;
            }
            if (Date.now() > deadline) {
                throw new BrokenBoot(`waited ${timeoutMs} ms for ${what}`);
            }
            await sleep(POLL_MS * 2);
        }
    }

    // Until the file exists, whatever its size, polled as often as the emulator lets the host run.
    async waitForPath(dosPath, timeoutMs = 20000) {
        const wanted = treePath(dosPath);
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            const tree = await this.tree();
            if (Object.keys(tree).some((p) => p.toUpperCase() === wanted)) {
                return;
            }
            if (Date.now() > deadline) {
                throw new BrokenBoot(`waited ${timeoutMs} ms for ${dosPath}`);
            }
            await sleep(2);
        }
    }

    async waitForFile(dosPath, timeoutMs = 20000) {
        const wanted = treePath(dosPath);
        let lastSize = -1;
        await this.waitFor(
            async () => {
                const tree = await this.tree();
                const name = Object.keys(tree).find((p) => p.toUpperCase() === wanted);
                if (name === undefined) {
                    return false;
                }
                const settled = tree[name] === lastSize;
                lastSize = tree[name];
                return settled;
            },
            `file ${dosPath}`,
            timeoutMs
        );
        return this.readFile(dosPath);
    }

    async screenshot() {
        this.checkAlive();
        const image = await withTimeout(this.ci.screenshot(), 10000, "screenshot");
        return { width: image.width, height: image.height, data: new Uint8Array(image.data) };
    }

    // Screenshots until two in a row agree (at most 8): frames that were still arriving have arrived.
    // The picture's own settling is SETTLE's (a step's screenshot): this only guards the last frame.
    async settledScreenshot() {
        let shot = await this.screenshot();
        for (let i = 0; i < 7; i++) {
            await sleep(POLL_MS);
            const next = await this.screenshot();
            if (Buffer.compare(next.data, shot.data) === 0) {
                return next;
            }
            shot = next;
        }
        return shot;
    }

    async readTextScreen() {
        const name = `T${String(this.dumps++).padStart(3, "0")}.SCR`;
        await this.type(`c:\\${HARNESS_DIR}\\textdump c:\\${HARNESS_DIR}\\${name}\n`);
        return decodeTextScreen(await this.waitForFile(`${HARNESS_DIR}\\${name}`));
    }

    stdout() {
        return this.state.stdout;
    }
}

async function bootOnce(options, steps) {
    installRejectionFilter();
    const init = [{ dosboxConf: dosboxConf(options), jsdosConf: { version: "8" } }];
    const directories = [];
    const inputs = Object.entries(options.files || {});
    for (const [dosPath, contents] of inputs) {
        const p = treePath(dosPath);
        if (p.endsWith("/")) {
            directories.push(p.slice(0, -1).replace(/\//g, "\\"));
            continue;
        }
        init.push({ path: p, contents: ownBytes(toBytes(contents)) });
    }
    init.push({ path: `${HARNESS_DIR}/TEXTDUMP.COM`, contents: ownBytes(fixture("textdump")) });
    init.push({ path: `${HARNESS_DIR}/SETTLE.COM`, contents: ownBytes(settleProgram(options.machine)) });
    const batch = batchFile(options, steps, directories);
    if (/[^\u0000-\u00ff]/.test(batch)) {
        throw new Error("boot(): command lines are bytes: give Shift-JIS text as a latin1 string");
    }
    init.push({ path: `${HARNESS_DIR}/RUN.BAT`, contents: ownBytes(Buffer.from(batch, "latin1")) });

    const state = { stdout: "", over: false };
    let broke;
    const broken = new Promise((_, reject) => {
        broke = reject;
    });
    broken.catch(() => {});
    currentBreak = (reason) => broke(new BrokenBoot(`emulator failed: ${reason && reason.stack ? reason.stack : reason}`));

    const timeoutMs = options.timeoutMs || 30000;
    const started = Date.now();
    let ci = null;
    try {
        const start = emulators.dosboxXJspiDirect(init).catch((error) => {
            throw new BrokenBoot(`the emulator did not start: ${error && error.message ? error.message : error}`);
        });
        ci = await Promise.race([withTimeout(start, timeoutMs, "emulator start"), broken]);
        ci.events().onStdout((text) => {
            state.stdout += text;
        });
        const session = new Session(ci, state);
        const interaction = options.interact ? Promise.resolve().then(() => options.interact(session)) : Promise.resolve();
        interaction.catch(() => {});

        const shots = new Array(steps.length).fill(null);
        const pendingShots = new Set(steps.map((s, i) => (s.screenshot ? i : -1)).filter((i) => i >= 0));
        const deadline = started + timeoutMs;
        const watch = (async () => {
            for (;;) {
                const tree = await session.tree();
                for (const i of pendingShots) {
                    if (tree[`${HARNESS_DIR}/${settledFile(i)}`] !== undefined) {
                        // SETTLE has seen the frames go by and waits for a key: nothing moves until it
                        // gets one.
                        pendingShots.delete(i);
                        shots[i] = await session.settledScreenshot();
                        await session.tap(KEY.enter);
                    }
                }
                if (tree[`${HARNESS_DIR}/DONE.TXT`] !== undefined) {
                    return tree;
                }
                if (Date.now() > deadline) {
                    const finished = tree[`${HARNESS_DIR}/STATUS.TXT`] !== undefined
                        ? (await session.readFile(`${HARNESS_DIR}\\STATUS.TXT`)).toString("latin1").trim().split(/\r?\n/).length
                        : 0;
                    throw new BrokenBoot(
                        `the batch did not finish within ${timeoutMs} ms: ${finished} of ${steps.length} commands ` +
                            `ended; the shell's last words: ${JSON.stringify(state.stdout.slice(-160))}`
                    );
                }
                await sleep(POLL_MS);
            }
        })();
        const tree = await Promise.race([watch, broken]);
        await withTimeout(Promise.race([interaction, broken]), Math.max(1, deadline - Date.now()), "interact");

        const statusText = (await session.readFile(`${HARNESS_DIR}\\STATUS.TXT`)) || Buffer.alloc(0);
        const statuses = new Map();
        for (const line of statusText.toString("latin1").split(/\r?\n/)) {
            const m = /^(\d+) (\d+)/.exec(line.trim());
            if (m) {
                statuses.set(Number(m[1]), Number(m[2]));
            }
        }
        const results = [];
        for (let i = 0; i < steps.length; i++) {
            let screen = null;
            if (steps[i].screen || steps[i].screenshot) {
                const dump = await session.readFile(`${HARNESS_DIR}\\${stepFile(i)}`);
                screen = dump === null ? null : decodeTextScreen(dump);
            }
            results.push({
                command: steps[i].command,
                status: statuses.has(i) ? statuses.get(i) : null,
                screen,
                screenshot: shots[i],
            });
        }
        const contents = new Map();
        for (const p of Object.keys(tree)) {
            if (!isHarnessPath(p)) {
                contents.set(p, await session.readFile(p));
            }
        }
        return { results, contents, stdout: state.stdout, ms: Date.now() - started };
    } finally {
        state.over = true;
        currentBreak = null;
        endedOldProcessorBoot = endedOldProcessorBoot || isOldProcessor(options.cputype);
        if (ci !== null) {
            await withTimeout(ci.exit(), 5000, "emulator exit").catch(() => {});
        }
    }
}

let booting = false;

async function boot(options) {
    if (!Array.isArray(options.commands)) {
        throw new Error("boot(): commands must be an array of command lines");
    }
    // Emulators in one process share its one thread, and a crash could not be told apart.
    if (booting) {
        throw new Error("boot(): one emulator at a time in a process; run boots one after another");
    }
    if (endedOldProcessorBoot) {
        throw new Error("boot(): an 8086 or 80186 boot ended in this process; give each one a process of its own");
    }
    booting = true;
    try {
        return await bootWithRetries(options);
    } finally {
        booting = false;
    }
}

async function bootWithRetries(options) {
    const steps = normaliseSteps(options.commands);
    const attempts = options.attempts || 3;
    const failures = [];
    for (let attempt = 1; attempt <= attempts; attempt++) {
        let outcome;
        try {
            outcome = await bootOnce(options, steps);
        } catch (error) {
            if (!(error instanceof BrokenBoot)) {
                throw error;
            }
            failures.push(error.message);
            continue;
        }
        const contents = outcome.contents;
        return {
            steps: outcome.results,
            stdout: outcome.stdout,
            attempts: attempt,
            ms: outcome.ms,
            files: () => [...contents.keys()].map((p) => p.replace(/\//g, "\\")),
            file: (dosPath) => {
                const wanted = treePath(dosPath);
                for (const [p, data] of contents) {
                    if (p.toUpperCase() === wanted) {
                        return data;
                    }
                }
                return null;
            },
        };
    }
    throw new Error(`the emulator broke in ${attempts} boots:\n  ${failures.join("\n  ")}`);
}

module.exports = { boot, decodeTextScreen, dist, fixture, KEY, BrokenBoot };
