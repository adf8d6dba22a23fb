// The messages of a start-up that cannot go on, which the assembly start-up
// (set_up.asm) prints by INT 21h AH=09h before any C++ runs: '$'-terminated.
extern "C" {
extern const char startup_cpu_message[] = "This program needs an 80186 or later CPU.\r\n"
                                          "このプログラムの実行には80186以上のCPUが必要です。\r\n$";
extern const char startup_memory_message[] = "Not enough memory.\r\n"
                                             "メモリが足りません。\r\n$";
}
