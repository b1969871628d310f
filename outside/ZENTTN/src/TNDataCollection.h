#pragma once

#include <cstdint>

namespace zenttn {

// The card type the hardware abstraction was set up for (that of the first
// board while it is not set up yet).
std::int32_t getHalCardType();

} // namespace zenttn
