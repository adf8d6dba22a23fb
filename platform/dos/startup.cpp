// The C++ half of the start-up: the argument list and the messages that the
// assembly start-up prints before any C++ runs.
#include "platform/program.h"
#include "runtime/startup/command_tail.h"

#include <stdint.h>

extern "C" {
// Printed by INT 21h AH=09h, so '$'-terminated.
extern const char startup_cpu_message[] = "This program needs an 80386 or later CPU.\r\n"
                                          "このプログラムの実行には80386以上のCPUが必要です。\r\n$";
extern const char startup_memory_message[] = "Not enough memory.\r\n"
                                             "メモリが足りません。\r\n$";
}

namespace {

rt::ArgumentList argument_list;
char program_name[] = "";

}

extern "C" int startup_main()
{
    // PSP:80h holds the length of the command tail, PSP:81h the tail itself,
    // ended by CR. In a .COM the PSP is at offset 0 of our own segment.
    // The compiler must not see the address as a constant null pointer.
    uintptr_t psp_address = 0;
    asm("" : "+r"(psp_address));
    const uint8_t* psp = reinterpret_cast<const uint8_t*>(psp_address);
    int count = rt::split_command_tail(psp + 0x80, &argument_list, program_name);
    return program_main(count, argument_list.arguments) & 0xFF;
}
