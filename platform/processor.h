// The processor the program runs on, as the start-up found it.
#pragma once

// The 80386's 32-bit registers are there (an 80386 or later). The start-up
// tells it from the flag register before any C++ runs; the capture's line
// loop and the block moves then use the 32-bit registers.
bool processor_has_386_registers();
