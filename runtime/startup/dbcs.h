// Double-byte characters (Shift-JIS) in names and paths: which bytes begin
// one, as DOS reports them. The second byte of such a character may be any
// byte from 40h on, 5Ch ('\') included (ソ is 83h 5Ch), so every scan for a
// separator, a colon or a dot steps over whole characters.
#pragma once

#include <stdint.h>

namespace rt {

// Sets the lead-byte table from DOS's (INT 21h 6300h): its ranges when it
// reports any (the first eight), else the PC-98's, 81h-9Fh and E0h-FCh.
// Only bytes from 80h on count, so no ASCII byte ever begins a character.
// Called once at start, before any of the functions below.
void load_dbcs_ranges();

bool is_dbcs_lead(char c);

// The bytes of the character at text: 2 for a lead byte with a second byte,
// 1 otherwise (a lone lead byte before the terminator counts as one).
uint16_t dbcs_step(const char* text);

// The longest start of the first count bytes of text that holds only whole
// characters and at most limit bytes: a cut there splits no character, and
// a lone lead byte at the end is left off.
uint16_t dbcs_cut_length(const char* text, uint16_t count, uint16_t limit);

}
