#include "ZENTVQAcquisitionSettings.h"

#include "ZENTVQGatesSettings.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQState.h"
#include "ZENTVQTCGSettings.h"

#include <algorithm>
#include <iterator>

namespace {

// Shared settings the card is set up with: the probe and its encoder
// inputs, the pulser, normalisation, gain, range, velocity, delay,
// rectification and pulse rate, the lead-in and lead-out elements, the
// aperture, and whether the scan keeps its A-scans.
constexpr std::int32_t sharedAcquisition[] = { 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 16, 18, 21, 23, 31, 32, 38, 40, 41, 172,
    173, 174, 175, 176, 177, 786, 787, 788 };
// The scan's length and pitches (C-scan block).
constexpr std::int32_t cScanGeometry[] = { 2971, 2973, 2991 };
// The TCG curve: trigger point, mode, gradient and the points in use.
constexpr std::int32_t tcgCurve[] = { 23952, 23954, 23955, 23962 };
// Mirrors of the shared ones in the A-scan, B-scan, gates, C-scan, TCG and
// instance blocks.
constexpr std::int32_t mirrors[] = { 2433, 2434, 2435, 2436, 2437, 2438, 2439, 2440, 2481, 2482, 2484, 2594, 2600, 2601,
    2602, 2603, 2604, 2974, 2975, 2986, 23950, 23951, 23953, 69971, 69972, 69983 };

constexpr std::int32_t firstGateSetting = ZENTVQGatesSettings::firstGateIndex;
constexpr std::int32_t lastGateSetting
    = firstGateSetting + ZENTVQGatesSettings::gateCount * ZENTVQGatesSettings::settingsPerGate - 1;
constexpr std::int32_t firstTCGPoint = ZENTVQTCGSettings::firstDepthIndex;
constexpr std::int32_t lastTCGPoint = ZENTVQTCGSettings::firstDepthIndex + 2 * ZENTVQTCGSettings::pointCount - 1;
constexpr std::int32_t firstNormalisation = ZENTVQSharedSettings::firstNormalisationIndex;
constexpr std::int32_t lastNormalisation = firstNormalisation + ZENTVQSharedSettings::normalisationCount - 1;

std::vector<std::int32_t> makeIndices()
{
    std::vector<std::int32_t> indices(std::begin(sharedAcquisition), std::end(sharedAcquisition));
    for (std::int32_t i = firstNormalisation; i <= lastNormalisation; ++i) {
        indices.push_back(i);
    }
    indices.insert(indices.end(), std::begin(cScanGeometry), std::end(cScanGeometry));
    for (std::int32_t i = firstGateSetting; i <= lastGateSetting; ++i) {
        indices.push_back(i);
    }
    indices.insert(indices.end(), std::begin(tcgCurve), std::end(tcgCurve));
    for (std::int32_t i = firstTCGPoint; i <= lastTCGPoint; ++i) {
        indices.push_back(i);
    }
    indices.insert(indices.end(), std::begin(mirrors), std::end(mirrors));
    // Ascending: the shared originals (below 811) come before every other
    // block, so each mirror follows its original.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

} // namespace

std::span<const std::int32_t> ZENTVQAcquisitionSettings::getIndices()
{
    static const std::vector<std::int32_t> indices = makeIndices();
    return indices;
}

bool ZENTVQAcquisitionSettings::getIsGateSetting(std::int32_t index)
{
    return index >= firstGateSetting && index <= lastGateSetting;
}

ZENTVQAcquisitionSettings ZENTVQAcquisitionSettings::takeFrom(std::int32_t instance)
{
    ZENTVQAcquisitionSettings settings;
    const ZENTVQSetting context(instance);
    for (const std::int32_t index : getIndices()) {
        if (context.hasState(index)) {
            settings.m_settings.push_back(context.getCurrentSetting(index));
        }
    }
    return settings;
}

const ZENTVQSetting* ZENTVQAcquisitionSettings::find(std::int32_t index) const
{
    for (const ZENTVQSetting& setting : m_settings) {
        if (setting.getSettingIndex() == index) {
            return &setting;
        }
    }
    return nullptr;
}

void ZENTVQAcquisitionSettings::set(const ZENTVQSetting& setting)
{
    for (ZENTVQSetting& held : m_settings) {
        if (held.getSettingIndex() == setting.getSettingIndex()) {
            held = setting;
            return;
        }
    }
    m_settings.push_back(setting);
}

void ZENTVQAcquisitionSettings::copyTo(ZENTVQState& state) const
{
    for (const ZENTVQSetting& setting : m_settings) {
        const std::int32_t index = setting.getSettingIndex();
        if (index >= state.getFirst() && index < state.getFirst() + state.getValueCount()) {
            state.setSetting(setting);
        }
    }
}

bool ZENTVQAcquisitionSettings::getIsSame(const ZENTVQSetting& a, const ZENTVQSetting& b)
{
    return a.getUnit() == b.getUnit() && a.getKind() == b.getKind() && ZENTValue(a) == ZENTValue(b);
}
