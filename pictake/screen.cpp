#include "pictake/screen.h"

#include "platform/memory.h"
#include "platform/pc98.h"

namespace {

FarPtr character_plane()
{
    return FarPtr::at(pc98::kTextVramSegment, 0);
}

FarPtr attribute_plane()
{
    return FarPtr::at(pc98::kTextVramSegment, pc98::kTextAttributeOffset);
}

}

void copy_screen_to_snapshot(FarPtr snapshot)
{
    far_copy(snapshot, character_plane(), kTextPlaneBytes);
    far_copy(far_add(snapshot, kTextPlaneBytes), attribute_plane(), kTextPlaneBytes);
}

void copy_snapshot_to_screen(FarPtr snapshot)
{
    far_copy(character_plane(), snapshot, kTextPlaneBytes);
    far_copy(attribute_plane(), far_add(snapshot, kTextPlaneBytes), kTextPlaneBytes);
}
