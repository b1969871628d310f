// The shared dialog's normalisation menu: the A-scan element and the level
// to normalise to (only while the instance is not offline and idle), reset
// and normalise, quick normalisation with its delay and gate, the subset of
// elements, and setting the normalisation from a scan; and which of them may
// be operated.

#include "ZENTVQSharedDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTControl.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSharedDialogMenuSupport.h"
#include "ZENTVQState.h"

#include <vector>

namespace {

using namespace ZENTVQSharedDialogMenu;

// Settings of the shared state bound here.
constexpr std::int32_t normalisationThisLevel = 19;
constexpr std::int32_t normalisationReset = 20;
constexpr std::int32_t quickNorm = 793;
constexpr std::int32_t quickNormGate = 794;
constexpr std::int32_t quickNormDelay = 795;
constexpr std::int32_t normaliseStartElement = 797;
constexpr std::int32_t normaliseEndElement = 798;

constexpr std::int32_t unitSeconds = 5;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitElement = 42;

// The gate quick normalisation measures: 0 the interface gate, 1-7 the
// gates 1-7.
const char* const gateKeys[] = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7" };

// The settings that only an online, idle instance lets the operator change.
const std::int32_t liveIdleSettings[]
    = { normalisationThisLevel, ZENTVQSharedDialog::normaliseSettingIndex, quickNorm, quickNormGate, quickNormDelay };

} // namespace

void ZENTVQSharedDialog::createMenu2Controls()
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    loadEntries(*entries);
    const std::vector<ZENTString> gateTexts = textsOf(*entries, gateKeys);
    ZENTSequence<ZENTString> gates(static_cast<std::uint32_t>(gateTexts.size()));
    for (std::uint32_t i = 0; i < gates.getSize(); ++i) {
        gates[i] = gateTexts[i];
    }

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const ZENTSize2 dial(controlWidth, dialHeight);
    const ZENTSize2 wideButton(wideControlWidth, buttonHeight);
    const ZENTSize2 wideEditBox(wideControlWidth, editBoxHeight);
    const ZENTSequence<ZENTString> noStrings(0u);

    // Offline and idle there is no live A-scan to pick an element of nor a
    // level to normalise it to.
    if (stored(applicationStateSettingIndex).getLong() != 1) {
        createTextDialArrows(aScanIndexSettingIndex, entry("ElemNo"), unitElement, ZENTValue(std::uint32_t(1)), dial,
            noStrings, 1, nullptr);
        createTextDialArrows(
            normalisationThisLevel, entry("Level"), unitDecibels, ZENTValue(0.01), dial, noStrings, 2, nullptr);
    }
    createPushButton(normalisationReset, entry("NormRst"), wideButton, false, buttonGap);
    createOptionButton(normaliseSettingIndex, entry("Normalise"), wideButton, false, buttonGap);
    breakColumn();
    createPushButton(quickNorm, entry("QuickNormalise"), wideButton, true, buttonGap);
    createEditBox(quickNormDelay, entry("QNDelay"), unitSeconds, wideEditBox, false, 0, 0, 0, 1, true, 0, 0);
    createTextDialArrows(
        quickNormGate, entry("QNGateNo"), unitPlain, ZENTValue(std::uint32_t(1)), dial, gates, 1, nullptr);
    breakColumn();
    createOptionButton(normaliseSubsetSettingIndex, entry("NormSubset"), wideButton, true, 0);
    createEditBox(normaliseStartElement, entry("NormElStart"), unitElement, wideEditBox, false, 0, 0, 0, 0, true, 0, 0);
    createEditBox(normaliseEndElement, entry("NormElEnd"), unitElement, wideEditBox, false, 0, 0, 0, 0, true, 0, 0);
    breakColumn();
    ZENTVQButtonSuggester* set = nullptr;
    createPushButton(normalisationSetSettingIndex, entry("NormSet"), wideButton, true, buttonGap, &set);

    // Setting the normalisation from a scan needs a reviewed scan (the
    // instance offline) gated by gate 1, and not while normalising. The
    // menu switch repaints it.
    if (auto* control = dynamic_cast<ZENTControl*>(set)) {
        control->setIsDisabled(
            stored(onlineStateSettingIndex).getBool() || isGate1Inactive() || stored(normaliseSettingIndex).getBool());
    }
}

void ZENTVQSharedDialog::refreshMenu2ControlStates(std::int32_t applicationState)
{
    // The element and level dials come and go with the offline, idle state.
    const bool offlineIdle = applicationState == 1;
    if (m_normalisationMenuStateMemo != offlineIdle) {
        m_normalisationMenuStateMemo = offlineIdle;
        showMenu(2, true);
    }
    setControlsDisabled(stored(normaliseSettingIndex).getBool() || isGate1Inactive(), normalisationSetSettingIndex, -1);
    setControlsDisabled(false, aScanIndexSettingIndex, -1);
    const bool notLiveIdle = applicationState != 0;
    for (std::int32_t settingIndex : liveIdleSettings) {
        setControlsDisabled(notLiveIdle, settingIndex, -1);
    }
    // Reset stays usable offline; not while a scan runs.
    setControlsDisabled(applicationState == 2, normalisationReset, -1);
    const bool wholeArray = !stored(normaliseSubsetSettingIndex).getBool();
    setControlsDisabled(wholeArray, normaliseStartElement, normaliseEndElement);
}
