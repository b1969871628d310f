#pragma once

// The process-wide table that turns object addresses into 32-bit handles, so
// that a tagged value whose stored word refers to an object elsewhere (a
// text, a colour look-up table, a defect ...) keeps a 32-bit word on a
// machine with 64-bit pointers, and the bounds 0 and 0xFFFFFFFF of such
// settings keep their meaning.
//
// - The same address always gets the same handle, from any thread.
// - Handle 0 is the null pointer; handle 0xFFFFFFFF is the all-ones pointer
//   (the "none" marker some settings use).
// - Entries are never removed: a handle stays valid for the whole program,
//   even after its object is gone (resolving it then gives a dangling
//   address, as the raw pointer would have been). The table grows with the
//   number of distinct addresses ever interned.
// - The table owns nothing it points to.
//
// Any thread may call; one mutex guards the table. Handing in a pointer of a
// derived class and later one of its base may give two handles (the two
// addresses can differ): intern and resolve through one declared type.

#include "ZENTException.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(ZENTExceptionReferenceHandlesExhausted, ZENTException, "ZENTExceptionReferenceHandlesExhausted")

class ZENTReferenceHandles {
public:
    static constexpr std::uint32_t nullHandle = 0;
    static constexpr std::uint32_t allOnesHandle = 0xFFFFFFFFu;

    // The all-ones address that allOnesHandle stands for.
    static const void* allOnesPointer();

    // The handle of pointer, made on first use. Throws
    // ZENTExceptionReferenceHandlesExhausted when every handle from 1 to
    // 0xFFFFFFFE has been given out.
    static std::uint32_t intern(const void* pointer);

    // The address a handle stands for; null for 0, the all-ones address for
    // 0xFFFFFFFF, and null for a handle this table never gave out.
    static const void* resolve(std::uint32_t handle);

    ZENTReferenceHandles() = delete;
};
