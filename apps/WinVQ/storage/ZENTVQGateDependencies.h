#pragma once

// The dependency check the gates rules ask of the instance's software
// gating object (the one Gates.SoftwareGating holds): whether gates 1 to 7
// can still be put in an order where each comes after the gates that
// trigger and end it, with the links as this chain of mediations proposes
// them and, for gate (unless -1), the trigger and end-by overrides (unless
// -1). An instance whose Gates.SoftwareGating holds no object cannot be
// checked: false. User-interface thread.

#include "ZENTVQSetting.h"

#include <cstdint>

namespace ZENTVQGateDependencies {

constexpr std::int32_t softwareGatingIndex = 2608; // Gates.SoftwareGating

// Throws what reading Gates.SoftwareGating throws (no Gates state, a value
// of another kind).
bool check(const ZENTVQSetting& context, std::int32_t gate = -1, std::int32_t triggerOverride = -1,
    std::int32_t endByOverride = -1);

} // namespace ZENTVQGateDependencies
