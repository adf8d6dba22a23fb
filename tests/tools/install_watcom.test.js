// tools/install-watcom.sh against a stand-in Open Watcom source: a small git repository made here, fetched over
// file:// by a commit's hash (not its branch's tip, whose build.sh fails), whose setvars.sh and cmnvars.sh read
// unset variables as Open Watcom's do, and whose "build.sh boot" and "builder build" lay down copies of the tools
// and headers this build already uses (WATCOM_BIN, WATCOM_H). PICTAKE.COM and SCANCODE.COM built with what the
// script installed must be byte for byte those of the normal build (PICTAKE_DIST); a run that stops before the
// end leaves no tools for the next run to take as installed. Git may reach no network here
// (GIT_ALLOW_PROTOCOL=file), and neither the machine's nor the user's git settings apply.
"use strict";

const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");

const repoRoot = path.resolve(__dirname, "..", "..");
const script = path.join(repoRoot, "tools", "install-watcom.sh");
const TOOLS = ["wpp", "wcc", "wasm", "wlink", "wlib"];
const PUBLIC_REPOSITORY = "https://github.com/open-watcom/open-watcom-v2";

function required(name) {
  const value = process.env[name];
  assert.ok(value, `${name} is not set (make install-watcom-test sets it)`);
  return path.resolve(value);
}

const GIT_ENV = {
  GIT_ALLOW_PROTOCOL: "file",
  GIT_CONFIG_NOSYSTEM: "1",
  GIT_CONFIG_GLOBAL: "/dev/null",
  GIT_AUTHOR_NAME: "stand-in",
  GIT_AUTHOR_EMAIL: "stand-in@localhost",
  GIT_COMMITTER_NAME: "stand-in",
  GIT_COMMITTER_EMAIL: "stand-in@localhost",
};

// The environment of a run: the caller's, without its own choice of source, with git kept local.
function environment(extra) {
  const env = { ...process.env, ...GIT_ENV, ...extra };
  for (const name of ["OPEN_WATCOM_REPOSITORY", "OPEN_WATCOM_COMMIT"]) {
    if (!(name in extra)) {
      delete env[name];
    }
  }
  return env;
}

function install(dest, extra) {
  const run = spawnSync(script, [dest], { encoding: "utf8", env: environment(extra) });
  return { status: run.status, output: run.stdout + run.stderr };
}

// The stand-in's files. Its setvars.sh and cmnvars.sh test variables before they set them, as Open Watcom's
// do; build.sh and the builder it makes check that they run in that environment and where the script runs them.
function standInFiles(watcomBin, watcomH) {
  return {
    "setvars.sh": `export OWROOT=$(realpath "$(pwd)")
export OWTOOLS=GCC
. "$OWROOT/cmnvars.sh"
cd "$OWROOT"
`,
    "cmnvars.sh": `if [ -z "$OWOBJDIR" ]; then export OWOBJDIR=binbuild; fi
if [ -z "$OWDEFPATH" ]; then export OWDEFPATH="$PATH":; fi
export OWBINDIR="$OWROOT/build/$OWOBJDIR"
export PATH="$OWBINDIR:$OWROOT/build:$OWDEFPATH"
`,
    "build.sh": `#!/bin/sh
# boot: the tools as build/binbuild/b<tool>, and the builder beside them.
[ -n "$OWBINDIR" ] || { echo "build.sh: setvars.sh was not sourced" >&2; exit 1; }
[ "$1" = boot ] || { echo "build.sh: the stand-in knows only boot" >&2; exit 1; }
mkdir -p "$OWBINDIR"
for tool in ${TOOLS.join(" ")}; do
    cp "${watcomBin}/$tool" "$OWBINDIR/b$tool" || exit 1
done
cp "$OWROOT/bld/builder/builder.sh" "$OWBINDIR/builder" && chmod +x "$OWBINDIR/builder"
`,
    "bld/builder/builder.sh": `#!/bin/sh
# build, in a project's folder (the one with builder.ctl): the DOS headers into dos/h.
[ "$1" = build ] && [ -f builder.ctl ] || { echo "builder: build, in a project's folder" >&2; exit 1; }
mkdir -p dos/h && cp -R "${watcomH}/." dos/h/ && chmod -R u+w dos/h
`,
    "bld/hdr/builder.ctl": "the DOS headers\n",
    "license.txt": "The stand-in's licence.\n",
  };
}

let dir;
let watcomBin;
let watcomH;
let commit;
let headerless;
let standIn;

test.before(() => {
  watcomBin = required("WATCOM_BIN");
  watcomH = required("WATCOM_H");
  required("PICTAKE_DIST");
  dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "install-watcom-")));
  standIn = path.join(dir, "open-watcom");
  const git = (...args) => execFileSync("git", ["-C", standIn, ...args], { encoding: "utf8", env: environment({}) });
  fs.mkdirSync(standIn);
  git("init", "-q");
  for (const [name, text] of Object.entries(standInFiles(watcomBin, watcomH))) {
    const file = path.join(standIn, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text, { mode: name.endsWith(".sh") ? 0o755 : 0o644 });
  }
  git("add", ".");
  git("commit", "-q", "-m", "the stand-in");
  commit = git("rev-parse", "HEAD").trim();
  // On a branch of its own, a commit whose builder makes no headers: its tools build, its headers do not.
  const branch = git("rev-parse", "--abbrev-ref", "HEAD").trim();
  git("checkout", "-q", "-b", "headerless");
  fs.writeFileSync(path.join(standIn, "bld", "builder", "builder.sh"), "#!/bin/sh\nexit 0\n");
  git("commit", "-q", "-a", "-m", "no headers");
  headerless = git("rev-parse", "HEAD").trim();
  git("checkout", "-q", branch);
  // The tip is not the commit asked for: a script that built the tip would fail.
  fs.writeFileSync(path.join(standIn, "build.sh"), '#!/bin/sh\necho "build.sh: the tip was built" >&2\nexit 1\n');
  git("commit", "-q", "-a", "-m", "a later commit");
});

test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

test("by default the source is the public repository at the commit the README names", () => {
  const dest = path.join(dir, "default");
  const { status, output } = install(dest, {});
  // No network: git refuses https, so the run stops at the fetch, having installed nothing.
  assert.notStrictEqual(status, 0, output);
  const origin = execFileSync("git", ["-C", path.join(dest, "source"), "remote", "get-url", "origin"], {
    encoding: "utf8",
  });
  assert.strictEqual(origin.trim(), PUBLIC_REPOSITORY);
  const fetching = output.match(/^install-watcom: fetching ([0-9a-f]{40}) from /m);
  assert.ok(fetching, output);
  const readme = fs.readFileSync(path.join(repoRoot, "README.md"), "utf8");
  const pinned = readme.match(/at the commit our tools were built from \(`([0-9a-f]{12})`\)/);
  assert.ok(pinned, "the README's Toolchain text names the commit");
  assert.ok(fetching[1].startsWith(pinned[1]), `${fetching[1]}, the README says ${pinned[1]}`);
  assert.ok(!fs.existsSync(path.join(dest, "bin")));
});

test("from OPEN_WATCOM_REPOSITORY at OPEN_WATCOM_COMMIT, into the folder a failed run left", () => {
  const dest = path.join(dir, "watcom");
  const nowhere = install(dest, { OPEN_WATCOM_REPOSITORY: path.join(dir, "nowhere"), OPEN_WATCOM_COMMIT: commit });
  assert.notStrictEqual(nowhere.status, 0, nowhere.output);
  assert.ok(fs.existsSync(path.join(dest, "source", ".git")), "the failed run left its source folder");

  const { status, output } = install(dest, { OPEN_WATCOM_REPOSITORY: `file://${standIn}`, OPEN_WATCOM_COMMIT: commit });
  assert.strictEqual(status, 0, output);
  const head = execFileSync("git", ["-C", path.join(dest, "source"), "rev-parse", "HEAD"], { encoding: "utf8" });
  assert.strictEqual(head.trim(), commit);
  for (const tool of TOOLS) {
    const installed = path.join(dest, "bin", tool);
    assert.ok(fs.readFileSync(installed).equals(fs.readFileSync(path.join(watcomBin, tool))), installed);
    fs.accessSync(installed, fs.constants.X_OK);
  }
  assert.deepStrictEqual(tree(path.join(dest, "h")), tree(watcomH));
  assert.strictEqual(fs.readFileSync(path.join(dest, "LICENSE.txt"), "utf8"), "The stand-in's licence.\n");

  // Installed, it returns at once: no fetch, from a repository that is not there.
  const again = install(dest, { OPEN_WATCOM_REPOSITORY: path.join(dir, "nowhere"), OPEN_WATCOM_COMMIT: commit });
  assert.strictEqual(again.status, 0, again.output);
  assert.strictEqual(again.output, "");
});

test("a run that stops after the tools' build installs no tools, so that the next run builds again", () => {
  const dest = path.join(dir, "stopped");
  const stopped = install(dest, { OPEN_WATCOM_REPOSITORY: `file://${standIn}`, OPEN_WATCOM_COMMIT: headerless });
  assert.notStrictEqual(stopped.status, 0, stopped.output);
  assert.ok(!fs.existsSync(path.join(dest, "bin")), `${dest}/bin is there without the headers`);

  const { status, output } = install(dest, { OPEN_WATCOM_REPOSITORY: `file://${standIn}`, OPEN_WATCOM_COMMIT: commit });
  assert.strictEqual(status, 0, output);
  assert.match(output, /install-watcom: building Open Watcom v2/);
  assert.deepStrictEqual(fs.readdirSync(path.join(dest, "bin")).sort(), [...TOOLS].sort());
  assert.deepStrictEqual(tree(path.join(dest, "h")), tree(watcomH));
  assert.ok(!fs.existsSync(path.join(dest, "bin.part")));
});

test("the programs built with what it installed are byte for byte those of the normal build", () => {
  const dest = path.join(dir, "watcom");
  assert.ok(fs.existsSync(path.join(dest, "bin", "wpp")), "the install above did not finish");
  const dist = path.join(dir, "dist");
  const programs = ["PICTAKE.COM", "SCANCODE.COM"];
  // A build of its own beside the normal one: the headers come from h/ beside the tools, as WATCOM_H is left
  // unset. The caller's make settings (its job server) do not reach it.
  const env = { ...process.env };
  for (const name of ["MAKEFLAGS", "MFLAGS", "WATCOM_H", "WATCOM_BIN"]) {
    delete env[name];
  }
  const build = spawnSync(
    "make",
    ["-C", repoRoot, "-j4", `DOS_BUILD=${path.join(dir, "dos")}`, `DIST=${dist}`, `WATCOM_BIN=${dest}/bin`]
      .concat(programs.map((name) => path.join(dist, name))),
    { encoding: "utf8", env },
  );
  const output = build.stdout + build.stderr;
  assert.strictEqual(build.status, 0, output);
  for (const used of ["bin/wpp ", "bin/wasm ", "bin/wlink ", "h "]) {
    assert.ok(output.includes(`${dest}/${used}`), `the build did not run ${dest}/${used.trim()}`);
  }
  for (const name of programs) {
    const normal = path.join(process.env.PICTAKE_DIST, name);
    assert.ok(fs.readFileSync(path.join(dist, name)).equals(fs.readFileSync(normal)), `${name} differs from ${normal}`);
  }
});

// Every file under root, by its path there, with its bytes.
function tree(root, files = {}, under = "") {
  for (const entry of fs.readdirSync(path.join(root, under), { withFileTypes: true })) {
    const name = path.join(under, entry.name);
    if (entry.isDirectory()) {
      tree(root, files, name);
    } else {
      files[name] = fs.readFileSync(path.join(root, name)).toString("base64");
    }
  }
  return files;
}
