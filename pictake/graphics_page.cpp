#include "pictake/graphics_page.h"

#include "platform/pc98.h"
#include "platform/ports.h"

uint8_t reach_shown_page()
{
    uint8_t shown = port_in8(pc98::kShownPagePort);
    uint8_t access = port_in8(pc98::kAccessPagePort);
    // Either above 1 is no page: the port does not read back.
    if ((shown | access) > 1 || shown == access) {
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
