#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateRules.h"

#include <cstdint>

namespace {

using ZENTVQStateRules::getIsGateActive;
using ZENTVQStateRules::noGate;

constexpr std::int32_t elementPitchRatio = 2974; // CScan.ElPchRt
constexpr std::int32_t suggestAllInProgress = 9938; // CScan.SuggestAllInProgress
// View v (0 to 3) owns five settings from 9939 + 5 v: its gate at offset 1,
// its relative amplitude and time-of-flight gates at offsets 2 and 3.
constexpr std::int32_t firstViewIndex = 9939;
constexpr std::int32_t viewCount = 4;
constexpr std::int32_t viewSettingCount = 5;

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitRatio = 32;
constexpr std::int32_t unitInches = 41;

enum class ViewGate : std::int8_t { none, gate, relative };

ViewGate viewGateOf(std::int32_t index)
{
    const std::int32_t offset = index - firstViewIndex;
    if (offset < 0 || offset >= viewCount * viewSettingCount) {
        return ViewGate::none;
    }
    switch (offset % viewSettingCount) {
    case 1:
        return ViewGate::gate;
    case 2:
    case 3:
        return ViewGate::relative;
    default:
        return ViewGate::none;
    }
}

// The stored gate number of the index, -1 for none, so that a step from none
// to gate 0 counts as upwards.
std::int64_t storedGate(const ZENTVQSetting& suggested)
{
    const std::uint32_t stored = suggested.getCurrentSetting(suggested.getSettingIndex()).getUnsignedLong();
    return stored == noGate ? -1 : std::int64_t(stored);
}

ZENTVQSetting withGate(const ZENTVQSetting& suggested, std::uint32_t gate)
{
    ZENTVQSetting adjusted = suggested;
    adjusted.setUnsigned(gate);
    return adjusted;
}

// The next active gate from the suggested one (itself included). Each of
// the eight gates is tried once at most, after the suggested number if that
// names none; with no gate active the refusal stands.
bool findActiveGate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    const std::int64_t s = suggested.getUnsignedLong();
    const std::int64_t change = s - storedGate(suggested);
    // From gate 0 to gate 7 is a step down.
    const int step = change < 0 || change == 7 ? -1 : 1;
    std::int64_t candidate = s;
    for (std::uint32_t tried = 0; tried <= ZENTVQStateRules::gateCount; ++tried) {
        if (getIsGateActive(suggested, std::uint32_t(candidate))) {
            adjusted = withGate(suggested, std::uint32_t(candidate));
            return true;
        }
        if (candidate == 0 && step < 0) {
            candidate = ZENTVQStateRules::gateCount - 1;
        } else {
            candidate += step;
            if (candidate >= std::int64_t(ZENTVQStateRules::gateCount)) {
                candidate = 0;
            }
        }
    }
    return false;
}

// The next active gate or none (8) from the suggested one, in ten tries.
bool findRelativeGate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    if (suggested.getCurrentSetting(suggestAllInProgress).getBool()) {
        return false;
    }
    const std::int64_t s = suggested.getUnsignedLong();
    const std::int64_t change = s - storedGate(suggested);
    // From gate 0 to none is a step down.
    const int step = change < 0 || change == 8 ? -1 : 1;
    std::int64_t candidate = s;
    constexpr int tries = 10;
    for (int attempt = 1;; ++attempt) {
        if (candidate == noGate || getIsGateActive(suggested, std::uint32_t(candidate))) {
            adjusted = withGate(suggested, std::uint32_t(candidate));
            return true;
        }
        if (attempt == tries) {
            return false;
        }
        candidate = candidate == 0 && step < 0 ? std::int64_t(noGate) : candidate + step;
    }
}

} // namespace

bool ZENTVQStateArbitratorCScan::arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    const std::int32_t index = suggested.getSettingIndex();
    const std::int32_t unit = suggested.getUnit();
    if ((index == elementPitchRatio && unit == unitMillimetres) || unit == unitInches) {
        // Through whole element pitches at the stored pitch.
        adjusted = suggested.convert(unitRatio, false).convert(unitMillimetres, false);
        return true;
    }
    switch (viewGateOf(index)) {
    case ViewGate::gate:
        return findActiveGate(suggested, adjusted);
    case ViewGate::relative:
        return findRelativeGate(suggested, adjusted);
    default:
        return false;
    }
}
