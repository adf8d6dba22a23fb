#include "pictake/graphics_page.h"

#include "platform/pc98.h"
#include "platform/ports.h"

uint8_t reach_shown_page()
{
    uint8_t shown = port_in8(pc98::kShownPagePort);
    uint8_t access = port_in8(pc98::kAccessPagePort);
    // Only pages 0 and 1 that differ sum to 1: a port that does not read
    // back answers something else (typically FFh), and one page shown and
    // accessed needs no switch.
    if (shown + access != 1) {
        return kAccessPageKept;
    }
    port_out8(pc98::kAccessPagePort, shown);
    return access;
}

void restore_access_page(uint8_t page)
{
    if (page != kAccessPageKept) {
        port_out8(pc98::kAccessPagePort, page);
    }
}
