/*
 * Turns a committed shared setting into the suggestions that follow from it. accept is the way in:
 * it picks the work by setting index, and the methods it calls read other values through stored,
 * compute, and pass their results to suggestOrThrow. A refusal leaves as an exception, so the
 * remaining steps of that piece of work are skipped. The state pointer must be set before the
 * first accept. The ping-pong tables must be rebuilt from the state before a beam is translated to
 * the element whose normalisation value it uses.
 */
#include "ZENTVQStateRecipientShared.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSharedState.h"

#include <cmath>

namespace {

constexpr std::int32_t normalisationThisLevel = 19;
constexpr std::int32_t normalisationReset = 20;
constexpr std::int32_t normalisationSet = 25;
constexpr std::int32_t aScanIndex = 28;
constexpr std::int32_t tarnelEvent = 30;
constexpr std::int32_t configIniFile = 34;
constexpr std::int32_t loadIni = 35;
constexpr std::int32_t numberArrayElements = 41;
constexpr std::int32_t firstNormalisation = 42; // Normalisation00 to Normalisation127
constexpr std::int32_t applicationState = 171;
constexpr std::int32_t range = 173;
constexpr std::int32_t cScanState = 180;
constexpr std::int32_t maxColourMapThreshold = 185;
constexpr std::int32_t buttonRequestsAbort = 782;
constexpr std::int32_t cScanStateMirror = 2965; // CScan.CScanState

// View slot v (0 to 98) keeps its low and high thresholds at 188 + 6 v and
// 189 + 6 v.
constexpr std::int32_t firstLowThreshold = 188;
// The last slot, 98, has its thresholds at 776 and 777, so the slots end below 810, where the
// minimum of index 0 would lie.
constexpr std::int32_t viewSlotCount = 99;
constexpr std::int32_t viewSlotSize = 6;

// Every value index has its minimum and maximum this far above it.
constexpr std::int32_t minimumOffset = 810;
// For example, the A-scan index 28 has its maximum at 1648, and the low threshold of slot 0, at
// 188, has its minimum at 998 and its maximum at 1808.
constexpr std::int32_t maximumOffset = 1620;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitSwitch = 28;

// The scan states.
constexpr std::int32_t idle = 0;
constexpr std::int32_t preparing = 1;
constexpr std::int32_t scanning = 4;
constexpr std::int32_t paused = 5;

// The board's events.
constexpr std::uint32_t buttonPressed = 1;
constexpr std::uint32_t abortPressed = 2;

constexpr std::int32_t applicationStateEditing = 1;

} // namespace

ZENTVQStateRecipientShared::ZENTVQStateRecipientShared() = default;
ZENTVQStateRecipientShared::~ZENTVQStateRecipientShared() = default;

void ZENTVQStateRecipientShared::accept(const ZENTVQSetting& setting)
{
    // Checked for every setting, even one without a case below, because stored uses the pointer
    // unchecked.
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateRecipientSharedMissingState;
    }
    switch (setting.getSettingIndex()) {
    case normalisationThisLevel:
        if (stored(applicationState).getLong() != applicationStateEditing) {
            writeLevelToElement(setting);
        }
        break;
    case normalisationReset:
        resetNormalisation(setting);
        break;
    case normalisationSet:
        normalise(setting);
        break;
    case aScanIndex:
        showLevelOfBeam(setting);
        break;
    case tarnelEvent:
        handleBoardEvent(setting);
        break;
    case configIniFile:
        // LdIni has no case of its own, so it must already be true in the state when the file name
        // is committed. Setting it afterwards loads nothing.
        if (stored(loadIni).getBool()) {
            doLoadConfigIniFile(setting);
        }
        break;
    case numberArrayElements:
        if (stored(applicationState).getLong() != applicationStateEditing) {
            limitAScanIndex(setting);
        }
        break;
    case cScanState:
        if (setting.getLong() == preparing) {
            limitColourMapThresholds(setting);
        }
        break;
    default:
        break;
    }
}

const ZENTVQSetting& ZENTVQStateRecipientShared::stored(std::int32_t index) const
{
    return m_state->getSetting(index);
}

// Reads the sequence tables, so the caller must have run m_pingPong.buildTables on the present
// state first.
std::optional<std::int32_t> ZENTVQStateRecipientShared::normalisationIndexOfBeam(std::int32_t beam) const
{
    // An element beyond the 128 that have a normalisation value (a first
    // transducer line far along a long array) would name another setting.
    const std::int32_t element = m_pingPong.getSequenceElement(beam);
    // The last element accepted, 127, gives 42 + 127 = 169. Element 128 would give 170, which
    // normalise uses as the online state.
    if (element < 0 || element >= std::int32_t(ZENTVQNormalisationParameters::maximumBeams)) {
        return std::nullopt;
    }
    return firstNormalisation + element;
}

// setting carries the level, so the beam comes from the stored A-scan index. A beam whose element
// has no normalisation value changes nothing. The element values, 42 to 169, have no case in
// accept, so writing one starts no further work.
void ZENTVQStateRecipientShared::writeLevelToElement(const ZENTVQSetting& setting)
{
    m_pingPong.buildTables(*m_state);
    const std::optional<std::int32_t> index
        = normalisationIndexOfBeam(std::int32_t(stored(aScanIndex).getUnsignedLong()));
    if (index) {
        suggestOrThrow(ZENTVQSetting(setting.getInstanceIndex(), *index, unitDecibels, setting.getDouble()));
    }
}

// Clears all 128 values whatever the present element count, so none is left over if the count
// grows later. The level follows last; a refusal on the way leaves the values before it at 0.
void ZENTVQStateRecipientShared::resetNormalisation(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    for (std::int32_t e = 0; e < std::int32_t(ZENTVQNormalisationParameters::maximumBeams); ++e) {
        suggestOrThrow(ZENTVQSetting(instance, firstNormalisation + e, unitDecibels, 0.0));
    }
    suggestOrThrow(ZENTVQSetting(instance, normalisationThisLevel, unitDecibels, 0.0));
}

// The opposite direction of writeLevelToElement: here setting itself is the beam index, and the
// element's stored value becomes the level.
void ZENTVQStateRecipientShared::showLevelOfBeam(const ZENTVQSetting& setting)
{
    m_pingPong.buildTables(*m_state);
    const std::uint32_t beam = setting.getUnsignedLong();
    // Compared as unsigned before the cast to std::int32_t below, so an index past the sequence
    // ends here and the level keeps its old value.
    if (beam >= std::uint32_t(m_pingPong.getNumberOfAScansPerBScan())) {
        return;
    }
    const std::optional<std::int32_t> index = normalisationIndexOfBeam(std::int32_t(beam));
    if (index) {
        suggestOrThrow(ZENTVQSetting(
            setting.getInstanceIndex(), normalisationThisLevel, unitDecibels, stored(*index).getDouble()));
    }
}

void ZENTVQStateRecipientShared::handleBoardEvent(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const std::uint32_t event = setting.getUnsignedLong();
    // Whether a scan runs is judged by the C-scan's own state, read through the instance and not
    // from m_state. The two may differ, hence the second look at the shared state below.
    const std::int32_t state = ZENTVQSetting(instance).getCurrentSetting(cScanStateMirror).getLong();
    if (state == idle) {
        if (event == buttonPressed || event == abortPressed) {
            suggestOrThrow(ZENTVQSetting(instance, cScanState, unitPlain, preparing));
        }
        return;
    }
    // States other than idle, scanning and paused, such as preparing, ignore the button, so a
    // second press while a scan is being prepared has no effect.
    if (state != scanning && state != paused) {
        return;
    }
    if (event == buttonPressed) {
        // The button toggles on the shared state, since that is the setting being changed. If it
        // is neither scanning nor paused although the mirror is, the press is dropped.
        const std::int32_t shared = stored(cScanState).getLong();
        if (shared == scanning) {
            suggestOrThrow(ZENTVQSetting(instance, cScanState, unitPlain, paused));
        } else if (shared == paused) {
            suggestOrThrow(ZENTVQSetting(instance, cScanState, unitPlain, scanning));
        }
    } else if (event == abortPressed) {
        suggestOrThrow(ZENTVQSetting(instance, buttonRequestsAbort, unitSwitch, true));
    }
}

void ZENTVQStateRecipientShared::limitAScanIndex(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const std::uint32_t elements = setting.getUnsignedLong();
    // With 64 elements a stored index of 70 becomes 63, while an index of 63 stays. The index is
    // lowered before its maximum is.
    if (stored(aScanIndex).getUnsignedLong() >= elements) {
        suggestOrThrow(ZENTVQSetting(instance, aScanIndex, unitPlain, elements - 1));
    }
    // The maximum is the count itself.
    suggestOrThrow(ZENTVQSetting(instance, aScanIndex + maximumOffset, unitPlain, elements));
}

void ZENTVQStateRecipientShared::limitColourMapThresholds(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    // Both limits are the next multiple of 5 mm strictly beyond 1.5 times the range above and half
    // the range below. A range of 100 mm gives floor(30) + 1 = 31, so 155 mm, and floor(10) + 1 =
    // 11, so -55 mm. A range of 0 still leaves -5 to 5 mm.
    const double r = stored(range).convert(unitMillimetres, false).getDouble();
    const double upper = (std::floor(1.5 * r / 5) + 1) * 5;
    const double lower = -(std::floor(0.5 * r / 5) + 1) * 5;
    suggestOrThrow(ZENTVQSetting(instance, maxColourMapThreshold, unitMillimetres, upper));
    for (std::int32_t v = 0; v < viewSlotCount; ++v) {
        const std::int32_t low = firstLowThreshold + viewSlotSize * v;
        const std::int32_t high = low + 1;
        // Only the views whose colour map shows distances.
        if (stored(low).getUnit() != unitMillimetres) {
            continue;
        }
        limitAbove(instance, low, upper);
        limitAbove(instance, high, upper);
        limitBelow(instance, low, lower);
        limitBelow(instance, high, lower);
    }
}

// The value is brought within the limit before the limit itself is suggested. The limit is
// suggested even when the value already fits, because it has to follow the range.
void ZENTVQStateRecipientShared::limitAbove(std::int32_t instance, std::int32_t index, double upper)
{
    if (stored(index).getDouble() > upper) {
        suggestOrThrow(ZENTVQSetting(instance, index, unitMillimetres, upper));
    }
    suggestOrThrow(ZENTVQSetting(instance, index + maximumOffset, unitMillimetres, upper));
}

// Mirrors limitAbove, with the limit going to the minimum's index, 810 above the value's.
void ZENTVQStateRecipientShared::limitBelow(std::int32_t instance, std::int32_t index, double lower)
{
    if (stored(index).getDouble() < lower) {
        suggestOrThrow(ZENTVQSetting(instance, index, unitMillimetres, lower));
    }
    suggestOrThrow(ZENTVQSetting(instance, index + minimumOffset, unitMillimetres, lower));
}

void ZENTVQStateRecipientShared::showBox(std::uint32_t style, const ZENTString& text)
{
    // Declared before the box, so it is released only after the box has been destroyed.
    ZENTVQControlRR::Lock lock;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(style, text);
}

void ZENTVQStateRecipientShared::suggestOrThrow(const ZENTVQSetting& setting)
{
    // suggest needs somewhere to put its result, but nobody reads it: an adjusted value counts as
    // success, and a caller that needs the final value must read the state.
    ZENTVQSetting result;
    if (!suggest(setting, result)) {
        // Thrown as a pointer, so a handler must catch a pointer and delete it, as readOr does for
        // the configuration reader.
        throw new ZENTExceptionVQStateRecipientSharedSuggestFail;
    }
}

void ZENTVQStateRecipientShared::suggestOrThrow(const ZENTVQSetting& setting, const char* failure)
{
    ZENTVQSetting result;
    if (!suggest(setting, result)) {
        throw new ZENTException(failure);
    }
}
