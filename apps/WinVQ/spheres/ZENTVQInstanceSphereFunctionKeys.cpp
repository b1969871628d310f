// The function keys of the instance the application shows: F1 the help of
// the instance's mode, F2 online and offline, F3 to F5 the view buttons of
// the C-scan layouts 0, 2 and 3, F6 the colour map (or the water pump), F7
// the gates, F8 the default settings, F9 freeze, F11 the gain up or down by
// 1 dB (only in a live set-up with no scan under way: never on a scan being
// taken, finished or loaded), F12 the C-scan dialog's Go button. Each
// action but help and saving the defaults is recorded for the macro player
// before it is proposed, so that a macro replays it.
#include "ZENTVQInstanceSphere.h"

#include "ZENTGizmo.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQAppState.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include <cmath>

namespace {

constexpr std::uint32_t keyF1 = 0x70;
constexpr std::uint32_t keyF2 = 0x71;
constexpr std::uint32_t keyF3 = 0x72;
constexpr std::uint32_t keyF4 = 0x73;
constexpr std::uint32_t keyF5 = 0x74;
constexpr std::uint32_t keyF6 = 0x75;
constexpr std::uint32_t keyF7 = 0x76;
constexpr std::uint32_t keyF8 = 0x77;
constexpr std::uint32_t keyF9 = 0x78;
constexpr std::uint32_t keyF11 = 0x7A;
constexpr std::uint32_t keyF12 = 0x7B;

constexpr std::uint32_t modifierShift = 2;

// Mirrors of the shared block in the instance block, and the gain itself.
constexpr std::int32_t indexGainMirror = 69983;
constexpr std::int32_t indexFreezeMirror = 69984;
constexpr std::int32_t indexWaterPumpMirror = 69985;
constexpr std::int32_t indexSharedGain = 172;
constexpr std::int32_t unitDecibel = 10;

// The application state of a live set-up with no scan under way (offline,
// a finished or loaded scan, is 1; a scan under way 2).
constexpr std::int64_t applicationStateLive = 0;

constexpr std::int64_t applicationStateOffline = 1;

// The C-scan block's Go button.
constexpr std::int32_t indexGoButton = 2966;

bool readWaterPumpEnabled(ZENTVQSystemINIFile* ini)
{
    bool enabled = false;
    ini->getBool(ZENTString("CScan"), ZENTString("WaterPumpEnabled"), enabled);
    return enabled;
}

} // namespace

void ZENTVQInstanceSphere::proposeRecorded(const ZENTVQSetting& setting)
{
    if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(setting);
    }
    propose(setting);
}

void ZENTVQInstanceSphere::pressGoButton()
{
    ZENTVQSphere* cScan = getSphere(kindCScan, 0);
    if (cScan == nullptr || cScan->getNegotiator() == nullptr) {
        return;
    }
    // Recorded as the button's own press, so a macro replays it as Go.
    const ZENTVQSetting press(getInstanceSphereIndex(), indexGoButton, unitMessage, true);
    if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(press);
    }
    cScan->getNegotiator()->mediate(press);
}

bool ZENTVQInstanceSphere::getIsSelectorEntryDenied(const char* entry) const
{
    // Hidden from the group: the selector shows no button for it either.
    return m_dialogEntries != nullptr && m_dialogEntries->getEntry(ZENTString(entry)).access == 2;
}

void ZENTVQInstanceSphere::handleFunctionKey(
    std::uint32_t keyCode, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    (void)repeatCount;
    (void)flags;
    const std::int32_t instance = getInstanceSphereIndex();
    const ZENTVQSetting current(instance);
    const bool plain = modifiers == 0;
    const bool cScan = m_mode == 1 || m_mode == 2;
    switch (keyCode) {
    case keyF1:
        showFunctionKeyHelp();
        break;
    case keyF2:
        if (plain && m_mode == 1) {
            const bool online = current.getCurrentSetting(indexOnlineStateMirror).getBool();
            proposeRecorded(ZENTVQSetting(instance, indexOnlineButton, unitMessage, !online));
        }
        break;
    case keyF3:
    case keyF4:
    case keyF5:
        if (plain && cScan) {
            // Each key presses the view button of its layout: the button lit
            // is the layout shown, and a scan that starts keeps it.
            static constexpr std::uint32_t buttons[] = { 0, 2, 3 };
            proposeRecorded(ZENTVQSetting(instance, indexViewBtn, unitPlain, buttons[keyCode - keyF3]));
        }
        break;
    case keyF6:
        if (!plain) {
            break;
        }
        if (!readWaterPumpEnabled(getSystemINIFile())) {
            if (!getIsSelectorEntryDenied(sphereKinds[kindColourMap].tabEntry)) {
                proposeRecorded(ZENTVQSetting(instance, sphereKinds[kindColourMap].selectSetting, unitMessage, true));
            }
        } else {
            const bool pump = current.getCurrentSetting(indexWaterPumpMirror).getBool();
            proposeRecorded(ZENTVQSetting(instance, indexWaterPumpMirror, unitPlain, !pump));
        }
        break;
    case keyF7:
        if (plain && cScan && !getIsSelectorEntryDenied(sphereKinds[kindGates].tabEntry)) {
            proposeRecorded(ZENTVQSetting(instance, sphereKinds[kindGates].selectSetting, unitMessage, true));
        }
        break;
    case keyF8:
        if (plain) {
            saveDefaultSettingsFiles();
        }
        break;
    case keyF9:
        if (plain) {
            const bool frozen = current.getCurrentSetting(indexFreezeMirror).getBool();
            proposeRecorded(ZENTVQSetting(instance, indexFreezeMirror, unitPlain, !frozen));
        }
        break;
    case keyF11:
        // The gain is shown and saved with a scan as the gain its echoes
        // were taken with. The card takes no new gain while a scan runs, and
        // the echoes of a finished or loaded scan are fixed: a step then
        // would describe them with a gain they do not have. So the key steps
        // the gain only in a live set-up with no scan under way, the one
        // state in which the gain dials are unlocked too.
        if (cScan && (plain || modifiers == modifierShift)
            && current.getCurrentSetting(indexApplicationStateMirror).getAsLong() == applicationStateLive) {
            const double gain = current.getCurrentSetting(indexSharedGain).convert(unitDecibel, false).getDouble();
            const double whole = std::trunc(gain);
            proposeRecorded(ZENTVQSetting(instance, indexGainMirror, unitDecibel, plain ? whole + 1.0 : whole - 1.0));
        }
        break;
    case keyF12:
        // The key is the C-scan dialog's Go button, pressed where the button
        // is enabled (a live set-up that is not offline): it starts, stops
        // or does nothing just as Go does, asks what Go asks, and a loaded
        // scan or a T-scan takes no scan from it.
        if ((plain || modifiers == modifierShift) && m_mode == 1
            && current.getCurrentSetting(indexApplicationStateMirror).getAsLong() != applicationStateOffline) {
            pressGoButton();
        }
        break;
    default:
        break;
    }
}

void ZENTVQInstanceSphere::showFunctionKeyHelp()
{
    ZENTVQControlRR::Lock renderLock;
    const char* helpKey = "CScanFileHelp";
    if (m_mode == 1) {
        helpKey = "CScanRealtimeHelp";
    } else if (m_mode == 3 || m_mode == 4) {
        helpKey = "TScanHelp";
    }
    ZENTVQSystemINIFile* ini = getSystemINIFile();
    const std::uint32_t section = ini->getTextSectionIndex(ZENTString(helpKey));
    const bool pumpEnabled = readWaterPumpEnabled(ini);
    const char* headingKey = ZENTVQSystemInfo::getSystemType() == 1 ? "MainHeading3D" : "MainHeading";
    ZENTString text = ini->getTextString(ZENTString("WindowNames"), ZENTString(headingKey));
    if (m_appSphere != nullptr) {
        if (auto* state = dynamic_cast<ZENTVQAppState*>(m_appSphere->getState())) {
            text += state->getVersionString();
        }
    }
    text += ZENTString("\n\n");
    // The lines run up to the first missing or empty one.
    for (std::uint32_t n = 1;; ++n) {
        ZENTString key;
        key.format(u"Line%lu", n);
        if (!ini->getIsKeyPresent(section, key)) {
            break;
        }
        ZENTString line = ini->getString(section, key);
        if (line.getLength() == 0) {
            break;
        }
        if (pumpEnabled && line.contains(ZENTString("F6"))) {
            line = ini->getString(section, ZENTString("WaterPumpF6Override"));
        }
        text += line + ZENTString("\n");
    }
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleInformation, text);
    if (ZENTVQMainWindow* window = getMainWindow()) {
        window->repaint(ZENTPaintEvent(true, true, false));
    }
}
