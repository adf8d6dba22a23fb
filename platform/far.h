// Far addresses of real-mode memory (segment:offset).
#pragma once

#include "platform/compile_assert.h"

#include <stdint.h>

// In memory as the processor keeps one (the vector table, LES/LDS): the
// offset word, then the segment word. Always made with FarPtr::at, which
// takes the segment first as segment:offset is written; a brace list would
// take them the other way round.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;

    static FarPtr at(uint16_t segment, uint16_t offset)
    {
        FarPtr p;
        p.offset = offset;
        p.segment = segment;
        return p;
    }
};
COMPILE_ASSERT(sizeof(FarPtr) == 4, far_ptr_is_offset_word_then_segment_word);

inline bool far_is_null(FarPtr p)
{
    return p.offset == 0 && p.segment == 0;
}

inline bool far_equal(FarPtr a, FarPtr b)
{
    return a.offset == b.offset && a.segment == b.segment;
}

inline FarPtr far_add(FarPtr p, uint16_t bytes)
{
    return FarPtr::at(p.segment, static_cast<uint16_t>(p.offset + bytes));
}
