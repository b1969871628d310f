#pragma once

// The index lists of the participants and arbitrators that cover a whole
// block (the bounds checks and the sphere arbitrators).

#include "ZENTSequence.h"
#include "ZENTVQSettingIndex.h"

#include <cstdint>

// Makes list exactly first, first + 1, ..., last (empty when last < first),
// replacing what it held.
inline void setIndexRange(ZENTSequence<ZENTVQSettingIndex>& list, ZENTVQSettingIndex first, ZENTVQSettingIndex last)
{
    const std::int64_t count = last < first ? 0 : std::int64_t(last) - first + 1;
    list.setSize(std::uint32_t(count));
    for (std::int64_t k = 0; k < count; ++k) {
        list[std::uint32_t(k)] = ZENTVQSettingIndex(first + k);
    }
}
