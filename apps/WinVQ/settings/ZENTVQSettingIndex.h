#pragma once

// A global setting index of an instance: values, minimums and maximums of
// the state blocks (0 means none). Handled as a signed 32-bit integer.

#include <cstdint>

using ZENTVQSettingIndex = std::int32_t;
