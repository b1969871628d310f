#pragma once

#include <cstdint>

namespace zenttn {

// The text of a driver code (component 1), or of a scripted code.
const char* codeString(std::int32_t code);

} // namespace zenttn
