// The shared dialog's probe and encoder menu: probe delay, zero offset,
// encoders, centre frequency, elements and pitch, aperture, pulser options,
// hold-off, water pump and the unit domain, and which of them may be
// operated.

#include "ZENTVQSharedDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSharedDialogMenuSupport.h"
#include "ZENTVQState.h"

#include <vector>

namespace {

using namespace ZENTVQSharedDialogMenu;

// Settings of the shared state bound here.
constexpr std::int32_t probeDelay = 1;
constexpr std::int32_t centreFrequency = 2;
constexpr std::int32_t zeroOffset = 3;
constexpr std::int32_t encoderCalibrationForward = 5;
constexpr std::int32_t encoderInputNumber = 6;
constexpr std::int32_t numberArrayElementsAbsolute = 9;
constexpr std::int32_t elementPitchAbsolute = 10;
constexpr std::int32_t apertureButtons = 11;
constexpr std::int32_t reverseScanningDirection = 12;
constexpr std::int32_t calibrateEncoder = 14;
constexpr std::int32_t waterPump = 15;
constexpr std::int32_t optimiseExcitationPattern = 16;
constexpr std::int32_t wpButtonEnabled = 17;
constexpr std::int32_t flipArray = 18;
constexpr std::int32_t reverseScanRender = 22;
constexpr std::int32_t diReset = 39;
constexpr std::int32_t trailingFlankHoldoff = 40;
constexpr std::int32_t beepAlways = 789;
constexpr std::int32_t autoSave = 790;

constexpr std::int32_t unitMegahertz = 4;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitProbeMillimetres = 19;
constexpr std::int32_t unitClocks = 24;
constexpr std::int32_t unitElements = 34;

const char* const encoderInputKeys[] = { "Enc0", "Enc1", "Enc2", "Enc3", "Enc4", "Enc5", "EncDual" };
const char* const apertureKeys[] = { "8Elts", "16Elts", "24Elts", "32Elts" };
const char* const unitDomainKeys[] = { "Metric", "Imperial" };

// The settings that only an online, idle instance lets the operator change.
const std::int32_t liveIdleSettings[] = { probeDelay, centreFrequency, zeroOffset, encoderCalibrationForward,
    encoderInputNumber, numberArrayElementsAbsolute, elementPitchAbsolute, apertureButtons, reverseScanningDirection,
    calibrateEncoder, waterPump, optimiseExcitationPattern, wpButtonEnabled, flipArray, reverseScanRender, diReset,
    trailingFlankHoldoff, beepAlways, autoSave };

} // namespace

void ZENTVQSharedDialog::createMenu1Controls()
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    loadEntries(*entries);
    // Every option text first: a missing one leaves before any control
    // exists.
    const std::vector<ZENTString> encoderInputs = textsOf(*entries, encoderInputKeys);
    const std::vector<ZENTString> apertures = textsOf(*entries, apertureKeys);
    const std::vector<ZENTString> unitDomains = textsOf(*entries, unitDomainKeys);

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto access = [&entries](const char* key) { return entries->getAccess(ZENTString(key)); };
    const ZENTSize2 dial(controlWidth, dialHeight);
    const ZENTSize2 button(controlWidth, buttonHeight);
    const ZENTSize2 wideButton(wideControlWidth, buttonHeight);
    const ZENTSize2 editBox(controlWidth, editBoxHeight);
    const ZENTSequence<ZENTString> noStrings(0u);
    // Option buttons latch and keep their state as a setting; push buttons
    // act once.
    const auto optionButton
        = [&](std::int32_t settingIndex, const char* key, const ZENTSize2& size, bool newColumn, std::int32_t gap) {
              createOptionButton(settingIndex, entry(key), size, newColumn, gap);
          };

    createTextDialArrows(
        probeDelay, entry("PDelay"), unitProbeMillimetres, ZENTValue(0.1), dial, noStrings, 1, nullptr);
    breakColumn();
    createTextDialArrows(
        zeroOffset, entry("ZeroAdj"), unitPlain, ZENTValue(std::int32_t(2)), dial, noStrings, 1, nullptr);
    createPushButton(diReset, entry("HWReset"), button, false, 0);
    optionButton(beepAlways, "BeepAlways", button, false, 0);
    optionButton(autoSave, "AutoSave", button, false, 0);
    breakColumn();
    createEditBox(encoderCalibrationForward, entry("EncCal"), unitClocks, editBox, true, 0, 0, 0, 1, true, 0, 0);
    optionButton(reverseScanningDirection, "EncPol", button, false, 0);
    optionButton(calibrateEncoder, "EncAuto", button, false, 0);
    createRotatingButtonSelector(encoderInputNumber, access("EncoderInputRadioButtons"),
        static_cast<std::uint32_t>(encoderInputs.size()), encoderInputs.data(), nullptr, nullptr, &button, 0, 0,
        nullptr, false);
    breakColumn();
    createTextDialArrows(centreFrequency, entry("CFreq"), unitMegahertz, ZENTValue(0.1), dial, noStrings, 1, nullptr);
    createEditBox(numberArrayElementsAbsolute, entry("NoElts"), unitElements, editBox, false, 0, 0, 0, 1, true, 0, 0);
    createEditBox(elementPitchAbsolute, entry("ElPitch"), unitMillimetres, editBox, false, 0, 0, 0, 2, true, 0, 0);
    // Two breaks: the aperture label joins the second one's column, a strip
    // to the right of the element controls.
    breakColumn();
    breakColumn();
    createLabel(entry("Aperture"), button, false, 0, 0);
    createRadioButtons(apertureButtons, access("ApertureRadioButtons"), static_cast<std::uint32_t>(apertures.size()),
        apertures.data(), nullptr, nullptr, nullptr, &button, 100, 100, 1, nullptr, false, 0, false);
    optionButton(optimiseExcitationPattern, "PingPong", wideButton, true, buttonGap);
    optionButton(wpButtonEnabled, "WPButton", wideButton, false, buttonGap);
    optionButton(reverseScanRender, "ReverseScanRender", wideButton, false, buttonGap);
    optionButton(flipArray, "FlipArray", wideButton, false, buttonGap);
    optionButton(ditchAScanDataSettingIndex, "DitchAScanData", wideButton, false, buttonGap);
    breakColumn();
    createEditBox(trailingFlankHoldoff, entry("Holdoff"), unitSamples, editBox, true, 0, 0, 0, 1, true, 0, 0);
    optionButton(waterPump, "WaterPump", button, false, buttonGap);
    breakColumn();
    createRotatingButtonSelector(unitDomainSettingIndex, access("UnitDomainRotatingButton"),
        static_cast<std::uint32_t>(unitDomains.size()), unitDomains.data(), nullptr, nullptr, &button, 512, 0, nullptr,
        true);
}

void ZENTVQSharedDialog::refreshMenu1ControlStates(std::int32_t applicationState)
{
    // The probe, pulser and encoders can be changed only while the instance
    // is online and no scan runs; the unit domain always.
    const bool notLiveIdle = applicationState != 0;
    for (std::int32_t settingIndex : liveIdleSettings) {
        setControlsDisabled(notLiveIdle, settingIndex, -1);
    }
    // While VWGActive is on, DitchAScanData can be switched off but not on.
    const bool keepsAScans = stored(vwgActiveSettingIndex).getBool() && !stored(ditchAScanDataSettingIndex).getBool();
    setControlsDisabled(notLiveIdle || keepsAScans, ditchAScanDataSettingIndex, -1);
}
