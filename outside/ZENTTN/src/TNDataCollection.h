#pragma once

#include <cstdint>

namespace zenttn {

// The card type the hardware abstraction was set up for (that of the first
// board while it is not set up yet).
std::int32_t getHalCardType();

// Closes every card the hardware abstraction opened (DMA channel and mapped
// window), so that the next readyHardware opens the boards there are then;
// the abstraction searches the bus again only when those boards differ from
// the ones it found. Whoever calls it has stopped every user of the cards.
void closeHardware();

} // namespace zenttn
