#include "ZENTTarnelBoardGatedRawDataStore.h"

#include <limits>

ZENTTarnelBoardGatedRawDataStore::SizeTooLarge::SizeTooLarge(std::uint32_t u, std::uint32_t v, std::uint32_t g)
    : m_text("ZENTTarnelBoardGatedRawDataStore cannot hold " + std::to_string(u) + " x " + std::to_string(v) + " x "
        + std::to_string(g) + " gate words.")
{
}

void ZENTTarnelBoardGatedRawDataStore::allocate(std::uint32_t u, std::uint32_t v, std::uint32_t g)
{
    // The count is made in the width of the address space and refused, not
    // wrapped, when it does not fit in it as bytes.
    std::size_t count = 0;
    if (__builtin_mul_overflow(std::size_t(u), std::size_t(v), &count)
        || __builtin_mul_overflow(count, std::size_t(g), &count)
        || count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)) {
        throw SizeTooLarge(u, v, g);
    }

    // The old scan's words go before the new ones are made, so that two
    // full-size grids are never held at once.
    m_words.reset();
    m_u = 0;
    m_v = 0;
    m_g = 0;
    if (count != 0) {
        m_words.reset(new std::uint32_t[count]());
    }
    m_u = u;
    m_v = v;
    m_g = g;
}
