// The palette sources: the sixteen graphics colours of a file's colour table
// (entries 16 to 31) from the machine's analog palette or from a resident
// palette program's memory block.
#pragma once

#include "platform/far.h"

#include <stdint.h>

// The resident palette block: "pal98 grb" and a zero byte, the tone byte at
// offset 10, sixteen green-red-blue triplets from offset 16.
const uint16_t kResidentSignatureSize = 10;
const uint16_t kResidentToneOffset = 10;
const uint16_t kResidentTripletsOffset = 16;
extern const char resident_palette_signature[kResidentSignatureSize];

// True when the analog palette can be read: port A8h does not read FFh (no
// hardware) and fourth_plane (fourth_plane_answers: sixteen-colour mode). In
// eight-colour mode the ports are the digital palette, which a read of the
// analog palette would change on screen, so it answers false there.
bool analog_palette_present(bool fourth_plane);

// Replaces entries 16 to 31 of colour_table (256 entries of blue, green,
// red, 0) with the analog palette, intensity x 16. Leaves port A8h at 15.
void load_analog_palette(uint8_t* colour_table);

// The segment of the first memory control block (INT 21h AH = 52h, the word
// at ES:BX - 2).
uint16_t first_memory_block();
// The segment of the control block after the one at segment, or 0 when that
// one is the last (its byte 0 is not 'M').
uint16_t next_memory_block(uint16_t segment);
// The data of the first memory block whose first ten bytes are the
// signature, or null. The last block of the chain is compared too.
FarPtr find_resident_palette_block();

// Replaces entries 16 to 31 of colour_table with the resident palette,
// scaled by its tone, when there is a resident palette block; otherwise
// leaves the table alone.
void apply_resident_palette(uint8_t* colour_table);
