#pragma once

// Rows of a row pool filled with tags, checked after other rows (of this
// pool or of others) were written.

#include "ZENTVQRowPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace RowPoolTest {

// Rows of one pool, each filled with its own tag.
struct TaggedRows {
    std::vector<std::pair<std::int16_t*, std::uint32_t>> rows;
    std::int16_t base = 0;

    static std::int16_t tagOf(std::int16_t base, std::size_t i) { return std::int16_t(base + std::int16_t(i * 7)); }

    bool add(ZENTVQRowPool& pool, std::uint32_t samples)
    {
        std::int16_t* row = pool.allocate(samples);
        if (row == nullptr) {
            return false;
        }
        std::fill(row, row + samples, tagOf(base, rows.size()));
        rows.emplace_back(row, samples);
        return true;
    }

    // The first row whose samples are not all its tag, or rows.size().
    std::size_t firstSpoiled() const
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto [row, samples] = rows[i];
            const std::int16_t tag = tagOf(base, i);
            if (!std::all_of(row, row + samples, [&](std::int16_t s) { return s == tag; })) {
                return i;
            }
        }
        return rows.size();
    }
};

} // namespace RowPoolTest
