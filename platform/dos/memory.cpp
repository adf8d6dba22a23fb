// Far memory through __far pointers (single reads and writes) and DS:SI to
// ES:DI string moves (block copies). The compiled code relies on DS = SS =
// our segment, so every block move puts DS back; ES is free in the calling
// convention.
#include "platform/memory.h"

#include "platform/dos/near_data.h"
#include "platform/processor.h"

#include <i86.h>

namespace {

template <typename T> T __far* far_address(FarPtr p)
{
    return static_cast<T __far*>(MK_FP(p.segment, p.offset));
}

// REP MOVS from source_segment:SI to destination_segment:DI, count bytes: two
// bytes a step, then the odd one.
void move_words(
    uint16_t source_segment, uint16_t si, uint16_t destination_segment, uint16_t di, uint16_t count);
// clang-format off
#pragma aux move_words = \
    "push ds" \
    "mov ds, ax" \
    "mov es, dx" \
    "shr cx, 1" \
    "rep movsw" \
    "adc cx, cx" \
    "rep movsb" \
    "pop ds" \
    __parm [__ax] [__si] [__dx] [__di] [__cx] \
    __modify exact [__cx __si __di __es]
// clang-format on

// The same four bytes a step (REP MOVSD: the operand-size prefix 66h, a 386
// instruction), then the rest. With 16-bit addresses REP counts in CX and
// the string registers are SI and DI: no 32-bit register changes.
void move_dwords(
    uint16_t source_segment, uint16_t si, uint16_t destination_segment, uint16_t di, uint16_t count);
// clang-format off
#pragma aux move_dwords = \
    "push ds" \
    "mov ds, ax" \
    "mov es, dx" \
    "mov ax, cx" \
    "shr cx, 1" \
    "shr cx, 1" \
    0x66 0xF3 0xA5 \
    "and ax, 3" \
    "mov cx, ax" \
    "rep movsb" \
    "pop ds" \
    __parm [__ax] [__si] [__dx] [__di] [__cx] \
    __modify exact [__ax __cx __si __di __es]
// clang-format on

// REPE SCAS over segment:DI, count bytes, for one that is not the value (BL,
// into AL and AH): two bytes a step (SCASW), or with dwords set four
// (REPE SCASD, 66h F3h AFh, against EAX holding the value four times: AX
// pushed twice, POP EAX, 66h 58h), then the one to three bytes left by
// SCASB. AL answers 1 when every byte equals the value. A REP over no steps
// leaves the flags as they were: after the SHR that found CX zero, or the
// JNE that found ZF set (nothing unequal either way). Only the high half of
// EAX changes besides the registers named; the compiled code never keeps a
// value there.
bool all_equal(uint16_t segment, uint16_t di, uint8_t value, uint16_t count, bool dwords);
// clang-format off
#pragma aux all_equal = \
    "mov es, dx" \
    "mov dx, cx" \
    "test al, al" \
    "mov al, bl" \
    "mov ah, bl" \
    "jz words" \
    "push ax" \
    "push ax" \
    0x66 0x58 \
    "and dx, 3" \
    "shr cx, 1" \
    "shr cx, 1" \
    0x66 0xF3 0xAF \
    "jmp short scanned" \
    "words:" \
    "and dx, 1" \
    "shr cx, 1" \
    "repe scasw" \
    "scanned:" \
    "jne done" \
    "mov cx, dx" \
    "repe scasb" \
    "done:" \
    "mov al, 0" \
    "jne unequal" \
    "inc ax" \
    "unequal:" \
    __parm [__dx] [__di] [__bl] [__cx] [__al] \
    __value [__al] \
    __modify exact [__ax __cx __dx __di __es]
// clang-format on

// REP STOSW into segment:DI, count bytes of value, then the odd one.
void fill_words(uint16_t segment, uint16_t di, uint16_t value_twice, uint16_t count);
// clang-format off
#pragma aux fill_words = \
    "mov es, dx" \
    "shr cx, 1" \
    "rep stosw" \
    "adc cx, cx" \
    "rep stosb" \
    __parm [__dx] [__di] [__ax] [__cx] \
    __modify exact [__cx __di __es]
// clang-format on

// Each step of a REP costs about as much as one instruction, whatever its
// width: on a 386 the copy goes four bytes a step.
void move(uint16_t source_segment, uint16_t si, uint16_t destination_segment, uint16_t di, uint16_t count)
{
    if (processor_has_386_registers()) {
        move_dwords(source_segment, si, destination_segment, di, count);
    } else {
        move_words(source_segment, si, destination_segment, di, count);
    }
}

}

uint8_t far_read8(FarPtr p)
{
    return *far_address<const volatile uint8_t>(p);
}

uint16_t far_read16(FarPtr p)
{
    return *far_address<const volatile uint16_t>(p);
}

void far_write8(FarPtr p, uint8_t value)
{
    *far_address<volatile uint8_t>(p) = value;
}

void far_write16(FarPtr p, uint16_t value)
{
    *far_address<volatile uint16_t>(p) = value;
}

void far_to_near(void* destination, FarPtr source, uint16_t count)
{
    move(source.segment, source.offset, data_segment(), near_offset(destination), count);
}

void near_to_far(FarPtr destination, const void* source, uint16_t count)
{
    move(data_segment(), near_offset(source), destination.segment, destination.offset, count);
}

void far_copy(FarPtr destination, FarPtr source, uint16_t count)
{
    move(source.segment, source.offset, destination.segment, destination.offset, count);
}

bool far_all_equal(FarPtr p, uint8_t value, uint16_t count)
{
    return all_equal(p.segment, p.offset, value, count, processor_has_386_registers());
}

void far_fill(FarPtr destination, uint8_t value, uint16_t count)
{
    fill_words(destination.segment, destination.offset, static_cast<uint16_t>(value * 0x0101u), count);
}

void near_copy(void* destination, const void* source, uint16_t count)
{
    uint16_t segment = data_segment();
    move(segment, near_offset(source), segment, near_offset(destination), count);
}

void near_fill(void* destination, uint8_t value, uint16_t count)
{
    fill_words(data_segment(), near_offset(destination), static_cast<uint16_t>(value * 0x0101u), count);
}
