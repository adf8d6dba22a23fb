// The arguments that the start-up hands to program_main.
#pragma once

// Splits the command tail at PSP:80h (its length byte, the text, CR) into
// the argument list; answers argv (the program name first, then the
// arguments, then a null pointer) and their count in *count. The list serves
// only while the program reads its command line: PICTAKE lays the capture's
// buffers over it afterwards, as over all of a startup/ folder.
char** split_startup_arguments(int* count);
