// The argument list of a program, split from the command tail that DOS
// leaves at PSP:80h. The start-up (runtime/entry/startup_main.cpp) builds
// argv with it; the command-line fuzz target splits its input the same way.
#pragma once

#include <stdint.h>

namespace rt {

// DOS keeps at most 127 bytes of tail (the text and its CR) at PSP:81h, so at
// most 64 arguments fit.
const uint16_t kCommandTailSize = 127;
const int kMaxArguments = 64;

struct ArgumentList {
    char text[kCommandTailSize + 1];
    char* arguments[kMaxArguments + 2]; // program name, arguments, null
};

// tail points at PSP:80h: the length byte, then the text, ended by CR. Takes
// at most 127 bytes and stops at the CR; splits the text at blanks and tabs
// (quotes mean nothing) into list, after program_name as the first entry.
// Answers the argument count, program name included.
int split_command_tail(const uint8_t* tail, ArgumentList* list, char* program_name);

// The program's arguments: tail (as split_command_tail's) split into a list
// of this folder's, after an empty program name; answers argv (a null
// pointer after the last) and their count in *count. The list serves only
// while the program reads its command line: PICTAKE lays the capture's
// buffers over it afterwards, as over everything of a startup/ folder.
char** split_startup_arguments(const uint8_t* tail, int* count);

}
