#include "common/startup/machine.h"

#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/startup/dos_info.h"
#include "platform/startup/ibm_video.h"

namespace {

// The vector table at 0000:0000: four bytes a vector, the offset word first.
const uint16_t kVectorTableSegment = 0x0000;

FarPtr vector_in_table(uint8_t number)
{
    uint16_t address = static_cast<uint16_t>(number * 4);
    uint16_t offset = far_read16(FarPtr::at(kVectorTableSegment, address));
    uint16_t segment = far_read16(FarPtr::at(kVectorTableSegment, static_cast<uint16_t>(address + 2)));
    return FarPtr::at(segment, offset);
}

FarPtr ibm_bios_data(uint16_t offset)
{
    return FarPtr::at(pc98::kIbmBiosDataSegment, offset);
}

}

MachineKind identify_machine()
{
    // On an IBM PC-compatible machine 0040:004A holds the text column count.
    uint16_t columns = far_read16(ibm_bios_data(pc98::kIbmTextColumnsOffset));
    bool ibm_data_area = columns == 40 || (columns >= 80 && columns <= 255);
    if (ibm_data_area) {
        uint8_t video_mode = far_read8(ibm_bios_data(pc98::kIbmVideoModeOffset));
        if (video_mode == 0x64 || video_mode == 0x74) {
            return machine_kind::IbmVideoMode64or74;
        }
        // Both readings are taken before either is tested.
        uint16_t bx = ibm_video_1d02();
        uint16_t dbcs_ranges = dos_dbcs_table_first_word();
        if (dbcs_ranges == 0) {
            return machine_kind::IbmCompatible;
        }
        if (bx != 0xFFFF) {
            return machine_kind::IbmDbcsVideoService;
        }
        uint8_t flags = far_read8(ibm_bios_data(pc98::kIbmDbcsFlagsOffset));
        return (flags & 0xC0) != 0 ? machine_kind::IbmDbcsBiosFlag : machine_kind::IbmCompatible;
    }

    // The PC-98 BIOS points DBh and DDh at one handler and DCh elsewhere.
    FarPtr db = vector_in_table(0xDB);
    FarPtr dc = vector_in_table(0xDC);
    FarPtr dd = vector_in_table(0xDD);
    if (far_equal(db, dc) || far_equal(dc, dd)) {
        return machine_kind::Unrecognised;
    }
    return far_equal(db, dd) ? machine_kind::NecPc : machine_kind::Unrecognised;
}
