/*
 * Packs the x and y of an offset into one 64-bit word and takes them apart again on reading.
 */
#include "ZENTVQDefectPrimitiveOrigin.h"

std::atomic<std::uint64_t> ZENTVQDefectPrimitiveOrigin::s_originOffset { 0 };

ZENTPoint2 ZENTVQDefectPrimitiveOrigin::getOriginOffset()
{
    const std::uint64_t pair = s_originOffset.load(std::memory_order_relaxed);
    return ZENTPoint2(static_cast<std::int32_t>(static_cast<std::uint32_t>(pair)),
        static_cast<std::int32_t>(static_cast<std::uint32_t>(pair >> 32)));
}

void ZENTVQDefectPrimitiveOrigin::setOriginOffset(const ZENTPoint2& offset)
{
    // The unsigned casts stop a negative x from sign-extending into y's half: (-1, 2) becomes
    // 0x00000002FFFFFFFF.
    const std::uint64_t pair = std::uint64_t(static_cast<std::uint32_t>(offset.getX()))
        | (std::uint64_t(static_cast<std::uint32_t>(offset.getY())) << 32);
    s_originOffset.store(pair, std::memory_order_relaxed);
}
