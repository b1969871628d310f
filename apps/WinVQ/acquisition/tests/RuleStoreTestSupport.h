#pragma once

// Test set-up of an instance of the state machine: a value stored directly
// (no mediation) in the stored unit of its index, wherever it lies in the
// instance.

#include "../../settings/tests/RuleTestInstance.h"
#include "ZENTVQSetting.h"

#include <cstdint>
#include <type_traits>

namespace BoardTest {

template <typename T> void storeInStoredUnit(RuleTestInstance& rules, std::int32_t index, std::int32_t unit, T value)
{
    const std::int32_t instance = rules.getInstance();
    const std::int32_t storedUnit = rules.stored(index).getUnit();
    if constexpr (std::is_same_v<T, bool>) {
        rules.store(ZENTVQSetting(instance, index, storedUnit, value));
    } else {
        rules.store(ZENTVQSetting(instance, index, unit, value).convert(storedUnit, false));
    }
}

} // namespace BoardTest
