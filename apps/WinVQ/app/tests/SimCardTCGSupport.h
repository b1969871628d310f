#pragma once

// What a simulated card holds of its last TCG load, for the tests that
// follow the board's TCG block through the whole program.

#include "SimDriverCard.h"
#include "ZENTTNTestInterface.h"

#include <cstdint>
#include <vector>

namespace WinVQStartTest {

struct CardTCG {
    std::uint32_t loads = 0;
    std::vector<std::uint16_t> codes;
};

inline CardTCG cardTCG(std::uint32_t card)
{
    CardTCG loaded;
    zenttn::getCard(std::int32_t(card))->read([&](const simboard::SimDriverState& s) {
        loaded.loads = s.tcgLoads;
        loaded.codes = s.tcgCodes;
    });
    return loaded;
}

} // namespace WinVQStartTest
