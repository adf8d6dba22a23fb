// What DOS keeps about the program it is running, which a capture made from
// inside an interrupt switches to ours and puts back: the current process
// and the extended error information of the last failed call.
#pragma once

#include <stdint.h>

// INT 21h, AH = 51h: the segment of the current process's PSP.
uint16_t dos_current_psp();
// INT 21h, AH = 50h, BX = segment: makes that PSP the current one, so that
// file handles come from its table.
void dos_set_current_psp(uint16_t psp);

// The registers INT 21h 59h answers, in the order of the parameter list
// that 5D0Ah takes: AX, BX, CX, DX, SI, DI, DS, ES, a reserved word, the
// computer (0: this one) and the process.
struct DosExtendedError {
    uint16_t words[11];
};
// INT 21h, AH = 59h, BX = 0.
void dos_get_extended_error(DosExtendedError* error);
// INT 21h, AX = 5D0Ah, DS:DX = error.
void dos_set_extended_error(const DosExtendedError* error);
