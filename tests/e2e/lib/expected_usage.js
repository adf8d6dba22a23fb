// PICTAKE's usage text, line by line, from tests/expected_usage.txt: the copy the unit tests and the fuzz
// target read too (the program keeps its own, in pictake/startup/usage.cpp).
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const USAGE = fs
    .readFileSync(path.join(__dirname, "..", "..", "expected_usage.txt"), "utf8")
    .replace(/\n$/, "")
    .split("\n");

module.exports = { USAGE };
