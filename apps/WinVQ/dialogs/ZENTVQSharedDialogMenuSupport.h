#pragma once

// What the shared dialog's menus share: their control sizes (design units),
// the lower-button skin style and the look-up of option texts.

#include "ZENTString.h"
#include "ZENTVQCustomerDialogEntries.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZENTVQSharedDialogMenu {

constexpr std::int32_t controlWidth = 4840;
constexpr std::int32_t wideControlWidth = 3 * controlWidth / 2;
constexpr std::int32_t dialHeight = 8960;
constexpr std::int32_t buttonHeight = 1628;
constexpr std::int32_t editBoxHeight = 3263;
constexpr std::int32_t columnBreakWidth = 1024;
constexpr std::int32_t buttonGap = 275;
constexpr std::int32_t lowerButtonStyle = 1;

// Units of the shared settings the menus show.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSwitch = 28;

// The display texts of the keys, in their order; a missing one throws
// before the caller has created anything.
template <std::size_t N>
std::vector<ZENTString> textsOf(ZENTVQCustomerDialogEntries& entries, const char* const (&keys)[N])
{
    std::vector<ZENTString> texts;
    texts.reserve(N);
    for (const char* key : keys) {
        texts.push_back(entries.getText(ZENTString(key)));
    }
    return texts;
}

} // namespace ZENTVQSharedDialogMenu
