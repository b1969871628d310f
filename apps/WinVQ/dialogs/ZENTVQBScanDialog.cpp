/*
 * Builds the page of B-scan controls and enables them from two inputs, the application state and
 * the view mode. createMenu0Controls makes the controls and keeps a pointer to the vertical pan
 * dial alone, because accept has to refresh that dial's range later. When either input arrives,
 * accept runs the base refresh, then setControlStates, then the range refresh. The dialog needs
 * its state before the page is built, since the build already reads the instance index from it.
 */
#include "ZENTVQBScanDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQState.h"
#include "ZENTVQTextDialArrowsSuggester.h"

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitZoomFactor = 18;
constexpr std::int32_t unitBScanPositions = 44;
constexpr std::int32_t lowerButtonStyle = 1;

} // namespace

ZENTVQBScanDialog::ZENTVQBScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQBScanDialog::~ZENTVQBScanDialog() = default;

const ZENTString& ZENTVQBScanDialog::getDialogName() const
{
    static const ZENTString name("BScanDialog");
    return name;
}

void ZENTVQBScanDialog::createMenu0Controls()
{
    // Cleared first so that a build which makes no vertical pan dial leaves null here, the case
    // accept tests for, and not a pointer from an earlier build.
    m_panUDControl = nullptr;
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();

    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSequence<ZENTString> noStrings(0u);
    // An empty control of the column gap's width serves as the space between groups.
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const auto addDial = [&](const char* key, std::int32_t settingIndex, std::int32_t unit, ZENTValue step,
                             const ZENTSequence<ZENTString>& strings, ZENTVQTextDialArrowsSuggester** out) {
        createTextDialArrows(settingIndex, entries->getEntry(ZENTString(key)), unit, step, dial, strings, 1, out);
    };

    addDial("Gain", gainSettingIndex, unitDecibels, ZENTValue(1.0), noStrings, nullptr);
    columnGap();
    addDial("Range", rangeSettingIndex, unitMillimetres, ZENTValue(0.1), noStrings, nullptr);
    columnGap();
    addDial("PanLR", panUSettingIndex, unitMillimetres, ZENTValue(1.0), noStrings, nullptr);
    addDial("PanUD", panVSettingIndex, unitMillimetres, ZENTValue(1.0), noStrings, &m_panUDControl);
    addDial("Zoom", zoomSettingIndex, unitZoomFactor, ZENTValue(0.1), noStrings, nullptr);
    addDial("AspRat", aspectRatioSettingIndex, unitPlain, ZENTValue(std::uint32_t(1)), noStrings, nullptr);

    // The order fixes the stored values: Fit is 0, LockToC is 1 and Manual is 2, which must stay
    // equal to manualViewMode.
    const ZENTString viewModes[] = { entries->getText(ZENTString("Fit")), entries->getText(ZENTString("LockToC")),
        entries->getText(ZENTString("Manual")) };
    const ZENTSize2 viewModeButton(dialWidth, buttonHeight);
    createRadioButtons(viewModeSettingIndex, entries->getAccess(ZENTString("BScanViewMode")), 3, viewModes, nullptr,
        nullptr, nullptr, &viewModeButton, 512, 512, 1, nullptr, true, 0, false);
    columnGap();

    // One B-scan position along the scan, in millimetres.
    const ZENTVQSetting onePosition(getState()->getInstanceSphereIndex(), -1, unitBScanPositions, std::uint32_t(1));
    // The step comes from converting one position with this instance's index, so it can differ
    // between instances. If one position converted to 0.5 mm, one step would be 0.5.
    addDial("BSPos", bScanIndexSettingIndex, unitMillimetres,
        ZENTValue(onePosition.convert(unitMillimetres, false).getDouble()), noStrings, nullptr);
    columnGap();

    createButton(lockToTriggerSettingIndex, ZENTSize2(lockButtonWidth, buttonHeight),
        entries->getEntry(ZENTString("LockToTrig")), true, true, false, lowerButtonStyle, 0, nullptr, true);
    static const char* const gateKeys[]
        = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7" };
    // Slot i takes the text of gateKeys[i], so slot 0 is the interface and slot 3 is Gate3. The
    // sequence size, the loop bound and the number of keys must change together.
    ZENTSequence<ZENTString> gates(8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        gates[i] = entries->getText(ZENTString(gateKeys[i]));
    }
    addDial("LTTGateNo", lockToTriggerGateSettingIndex, unitPlain, ZENTValue(std::uint32_t(1)), gates, nullptr);

    // The result is of no concern: on the first build no mediator hears the
    // proposer yet.
    propose(
        ZENTVQSetting(getState()->getInstanceSphereIndex(), colourMapViewSettingIndex, unitPlain, std::uint32_t(0)));
}

void ZENTVQBScanDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    // No other setting affects which controls are usable, so the rest end here after the base's
    // refresh.
    if (index != applicationStateSettingIndex && index != viewModeSettingIndex) {
        return;
    }
    setControlStates();
    // The dial is null when the user may not see it.
    if (m_panUDControl != nullptr) {
        m_panUDControl->refreshRange();
    }
}

void ZENTVQBScanDialog::setControlStates()
{
    // Both inputs are read from the state, whichever of them was just committed, so the outcome
    // depends on the current pair. With application state 0 and view mode 2 everything handled
    // here is enabled; with state 2 and view mode 0 all of it is disabled.
    const std::int32_t application = getState()->getSetting(applicationStateSettingIndex).getAsLong();
    const bool manual = getState()->getSetting(viewModeSettingIndex).getUnsignedLong() == manualViewMode;
    for (std::int32_t index : { gainSettingIndex, rangeSettingIndex }) {
        setControlsDisabled(application != 0, index, -1);
    }
    for (std::int32_t index : { panUSettingIndex, panVSettingIndex, zoomSettingIndex, aspectRatioSettingIndex }) {
        setControlsDisabled(!manual, index, -1);
    }
    // Only state 2 blocks a change of view mode; in state 1 gain and range are disabled but the
    // mode can still be switched.
    setControlsDisabled(application == 2, viewModeSettingIndex, -1);
}
