// The shared dialog's colour-map and printing menu: merge, import and
// export, the colour map the instance shows, printing with its options, and
// the box of the last settings file; and which of them may be operated.

#include "ZENTVQSharedDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCMapNameStrings.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSharedDialogMenuSupport.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemInfo.h"

namespace {

using namespace ZENTVQSharedDialogMenu;

// Settings of the shared state bound here.
constexpr std::int32_t merge = 800;
constexpr std::int32_t importNew = 801;
constexpr std::int32_t exportScan = 802;
constexpr std::int32_t printScanToFile = 803;
constexpr std::int32_t printScan = 804;
constexpr std::int32_t printActualSize = 806;
constexpr std::int32_t printAspectRatio = 807;
constexpr std::int32_t printSettings = 808;
constexpr std::int32_t lastSettingsFileInfo = 810;

// The last-settings-file box: five controls wide, a dial high.
constexpr std::int32_t textBoxWidth = 5 * controlWidth;

// What a running scan leaves no room for.
const std::int32_t notWhileScanningSettings[] = { merge, exportScan, printSettings };
// What needs the instance offline and idle.
const std::int32_t offlineIdleSettings[]
    = { ZENTVQSharedDialog::cMapIndexSettingIndex, printScan, printActualSize, printAspectRatio, printScanToFile };

// The instance kind of a live instance with no scan file behind it, the
// only kind that imports.
constexpr int liveInstanceKind = 1;

} // namespace

void ZENTVQSharedDialog::createMenu0Controls()
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    loadEntries(*entries);

    // Every colour map of either kind, the default map included; the dial
    // may not go beyond the list. With no map listed the dial keeps to 0.
    ZENTVQCMapNameStrings maps;
    maps.rebuild(true, true, true);
    const std::uint32_t count = maps.getCount();
    const ZENTVQSetting maximum(
        getState()->getInstanceSphereIndex(), cMapIndexMaximumSettingIndex, unitPlain, count > 0 ? count - 1 : 0u);
    ZENTVQSetting result;
    if (!suggest(maximum, result)) {
        throw new ZENTVQSharedDialogSuggestFailed;
    }

    // Value 0 stands for all maps; value i names the list's map i.
    ZENTSequence<ZENTString> names(count > 0 ? count : 1u);
    for (std::uint32_t i = 1; i < count; ++i) {
        names[i] = maps.getName(i);
    }
    names[0] = entries->getText(ZENTString("AllMaps"));

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const ZENTSize2 dial(controlWidth, dialHeight);
    const ZENTSize2 wideButton(wideControlWidth, buttonHeight);
    const ZENTSize2 textBox(textBoxWidth, dialHeight);

    createPushButton(merge, entry("Merge"), wideButton, true, buttonGap);
    createPushButton(importNew, entry("ImportNew"), wideButton, false, 0);
    createPushButton(exportScan, entry("Export"), wideButton, false, buttonGap);
    createTextDialArrows(
        cMapIndexSettingIndex, entry("CMap"), unitPlain, ZENTValue(std::uint32_t(1)), dial, names, 1, nullptr);
    breakColumn();
    createPushButton(printScan, entry("PrintScan"), wideButton, true, buttonGap);
    createOptionButton(printActualSize, entry("PrintScanActualSize"), wideButton, false, buttonGap);
    createOptionButton(printAspectRatio, entry("PrintScanMaintainAspectRatio"), wideButton, false, buttonGap);
    createPushButton(printSettings, entry("PrintSettings"), wideButton, false, 2 * buttonGap);
    createPushButton(printScanToFile, entry("PrintScanToFile"), wideButton, true, buttonGap);
    createEditBox(lastSettingsFileInfo, entry("LastSettingsFile"), unitPlain, textBox, true, 1, 8, 0, 1, true, 0, 0);
}

void ZENTVQSharedDialog::refreshMenu0ControlStates(std::int32_t applicationState)
{
    const bool scanning = applicationState == 2;
    for (std::int32_t settingIndex : notWhileScanningSettings) {
        setControlsDisabled(scanning, settingIndex, -1);
    }
    // Importing is offered only in a live instance with no scan file
    // behind it.
    setControlsDisabled(ZENTVQSystemInfo::getInstanceKind() != liveInstanceKind || scanning, importNew, -1);
    for (std::int32_t settingIndex : offlineIdleSettings) {
        setControlsDisabled(applicationState != 1, settingIndex, -1);
    }
}
