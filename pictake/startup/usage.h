// The usage text of pictake.
#pragma once

// Prints the usage text, twenty lines, through put_console_text.
void print_usage();
