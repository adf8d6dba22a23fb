// The simulated PC-98's side of platform/startup/current_directory.h.
#include "platform/startup/current_directory.h"

#include "platform/files.h"
#include "platform/sim/machine.h"

#include <cstring>

uint8_t dos_current_drive()
{
    return sim::machine().current_drive;
}

uint16_t dos_current_directory(uint8_t drive, char* buffer64)
{
    sim::Machine& m = sim::machine();
    char letter = static_cast<char>('A' + (drive == 0 ? m.current_drive : drive - 1));
    // A drive is known when its root is a directory.
    if (m.directories.count(std::string(1, letter) + ":\\") == 0) {
        return dos_error::kInvalidDrive;
    }
    std::string current = m.current_directory[letter];
    std::strncpy(buffer64, current.c_str(), 63);
    buffer64[63] = 0;
    return 0;
}
