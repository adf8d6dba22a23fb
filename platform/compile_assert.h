// A compile-time check in the C++ that both Open Watcom and g++ accept: an
// array type whose size is -1 when the condition is false, which neither
// compiler lets pass. name says what must hold, as an identifier.
#pragma once

#define COMPILE_ASSERT(condition, name) typedef char compile_assert_##name[(condition) ? 1 : -1]
