// The wizard dialog's two menus, its reactions to committed settings and
// the switching of the instance's view.

#include "ZENTVQWizardDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTRenderWarning.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardSphere.h"

#include <memory>

namespace {

constexpr std::int32_t wizardUnitPlain = 1;
constexpr std::int32_t wizardUnitQuickNormDelay = 5;
constexpr std::int32_t wizardUnitOneBased = 42;
// Latching buttons show the LED skins, push buttons the lower-button ones.
constexpr std::int32_t wizardButtonStyle = 1;
constexpr std::int32_t wizardGoStyle = 2;

// The caller owns the entries; each menu keeps them until its last control is built. The dialog
// name is set before the access data is loaded.
std::unique_ptr<ZENTVQCustomerDialogEntries> loadWizardEntries(const ZENTString& dialogName)
{
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(dialogName, true);
    entries->loadAccess();
    return entries;
}

// Copies the names, so the result does not depend on the selection's lists afterwards. No names
// give an empty sequence, which a text dial with arrows takes as mapping off and so shows the
// number itself.
ZENTSequence<ZENTString> wizardTexts(const string_vector& names)
{
    ZENTSequence<ZENTString> texts(static_cast<std::uint32_t>(names.strings.size()));
    for (std::uint32_t i = 0; i < names.strings.size(); ++i) {
        texts[i] = ZENTString(names.strings[i]);
    }
    return texts;
}

// Unsigned, like the list indices the dials step through: the string mapping accepts no other
// type.
ZENTValue wizardStep()
{
    return ZENTValue(std::uint32_t(1));
}

bool readWizardSystemBool(const char* section, const char* key)
{
    // Starts as false, so a read that leaves it alone counts as switched off.
    bool value = false;
    ZENTVQSystemINIFile::getInstance()->getBool(ZENTString(section), ZENTString(key), value);
    return value;
}

ZENTVQWizardSettingsHandler* wizardSettingsHandler(ZENTVQWizardSettingsHandlerSingleton& holder)
{
    return holder.getInstance();
}

} // namespace

ZENTVQWizardDialog::ZENTVQWizardDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
    // Read once for the life of the dialog; createMenu1Controls() uses this copy to decide on the
    // INI file column.
    m_iniFileEnable = readWizardSystemBool("CScan", "INIFileEnable");
}

ZENTVQWizardDialog::~ZENTVQWizardDialog()
{
    // Cleared before anything that can throw, so the flag is down even when destroy() fails.
    ZENTVQSystemInfo::setIsWizardDialogOpen(false);
    // The destructor runs while an exception may be passing: nothing leaves.
    try {
        // Inside a destructor this call runs this class's destroy(), not an override further down.
        // It may be the second run, after an explicit destroy().
        destroy();
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers here, so the handler must also dispose of the object.
        zentLogWarningAndDelete(e);
    }
}

const ZENTString& ZENTVQWizardDialog::getDialogName() const
{
    static const ZENTString name("WizardDialog");
    return name;
}

// One text shared by all wizard dialogs. The reference is writable, and a write through it changes
// what getLastFeedbackText() returns and resendFeedback() sends.
ZENTString& ZENTVQWizardDialog::storedFeedbackText()
{
    // Composed last by any wizard dialog; a newly built dialog shows it at
    // once.
    static ZENTString text;
    return text;
}

const ZENTString& ZENTVQWizardDialog::getLastFeedbackText()
{
    return storedFeedbackText();
}

ZENTString ZENTVQWizardDialog::text(const char* key)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    return ini->getString(ini->getTextSectionIndex(ZENTString("WizardDialog")), ZENTString(key));
}

std::int32_t ZENTVQWizardDialog::getInstanceIndex() const
{
    // Without a state, the index that create() kept answers, so reading settings and posting views
    // still address the same instance.
    return getState() != nullptr ? getState()->getInstanceSphereIndex() : m_postingInstanceIndex;
}

// Reads the committed value as a number whatever its type, so that callers can compare it with
// plain integers: a bool true gives 1, an unsigned 5 gives 5.
std::int32_t ZENTVQWizardDialog::storedNumber(std::int32_t index) const
{
    const ZENTVQSetting stored = ZENTVQSetting(getInstanceIndex()).getCurrentSetting(index);
    if (stored.getType() == ZENTValue::typeBool) {
        return stored.getBool() ? 1 : 0;
    }
    return static_cast<std::int32_t>(stored.getAsLong());
}

bool ZENTVQWizardDialog::getIsFirstMenuShown() const
{
    return storedNumber(viewIndexSettingIndex) == 0;
}

void ZENTVQWizardDialog::create()
{
    // Each dialog posts its views to its own instance, so that the wizards
    // of two instances never switch each other's views.
    if (getState() != nullptr) {
        // Taken before the base class creates anything, so a view posted during that call already
        // carries the right instance.
        m_postingInstanceIndex = getState()->getInstanceSphereIndex();
    }
    ZENTVQControlDialog::create();
    if (m_instanceSphere == nullptr || !m_instanceSphere->getIsWizardAvailable() || m_selectState == nullptr) {
        return;
    }
    std::uint32_t old = 0;
    // The stored selection is restored from the outside in: part, then scan, then tool, because
    // the scans offered are those of the part and the tools those of the region. The previous
    // index returned in old is not used.
    m_selectState->setPartIndex(static_cast<std::uint32_t>(storedNumber(partNumberSettingIndex)), old);
    m_selectState->setScanIndex(static_cast<std::uint32_t>(storedNumber(scanNumberSettingIndex)), old);
    m_selectState->setToolIndex(static_cast<std::uint32_t>(storedNumber(toolNumberSettingIndex)), old);
    // Also runs updateControlStates(), so the buttons follow the restored selection.
    setIsPartDeletable(!m_selectState->getIsPartPermanent());
}

// The controls go first and the view is put back afterwards. restoreView() needs no control, and a
// repeated call finds no saved view and posts nothing.
void ZENTVQWizardDialog::destroy()
{
    ZENTVQControlDialog::destroy();
    restoreView();
}

void ZENTVQWizardDialog::columnGap()
{
    // The gap is an empty size placed like a control: columnGapWidth wide and without height.
    placeControl(ZENTSize2(columnGapWidth, 0), true);
}

void ZENTVQWizardDialog::createSelectionDials(ZENTVQCustomerDialogEntries& entries)
{
    // The tool dial names the tools of the selected region, whose index
    // ToolNumber is.
    const string_vector none;
    // The table holds pointers, so none must outlive the loop. Without a selection state all three
    // dials get the empty list and show bare numbers. Both menus build their dials here, which
    // keeps the lists the same in each.
    const struct {
        const char* key;
        std::int32_t settingIndex;
        const string_vector* names;
    } dials[] = {
        { "Part", partNumberSettingIndex, m_selectState != nullptr ? &m_selectState->getParts() : &none },
        { "Scan", scanNumberSettingIndex, m_selectState != nullptr ? &m_selectState->getPartScans() : &none },
        { "Tool", toolNumberSettingIndex, m_selectState != nullptr ? &m_selectState->getRegionTools() : &none },
    };
    for (const auto& dial : dials) {
        createTextDialArrows(dial.settingIndex, entries.getEntry(ZENTString(dial.key)), wizardUnitPlain, wizardStep(),
            ZENTSize2(width, dialHeight), wizardTexts(*dial.names), 1, nullptr);
    }
}

// Builds the first menu from left to right: Go and Pause, the selection, the action buttons, the
// positions and the feedback box. The wizard counts as open only after the last control is made,
// so an exception on the way leaves the flag down.
void ZENTVQWizardDialog::createMenu0Controls()
{
    ZENTVQSystemInfo::setIsWizardDialogOpen(false);
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadWizardEntries(getDialogName());
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    // Read once, so that Go and Pause are drawn for the same scan state.
    const std::int32_t scanState = storedNumber(cScanStateSettingIndex);

    ZENTVQButtonSuggester* go = nullptr;
    createButton(stateButtonSettingIndex, ZENTSize2(goWidth, goHeight), entry("Go"), true, false, true, wizardGoStyle,
        0, &go, true);
    // States 4 and 5 both give Go the Stop title, and 5 also shows Pause as pressed. Either
    // pointer stays null when its button was not made, for instance for lack of rights.
    if (go != nullptr && (scanState == 4 || scanState == 5)) {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        go->setTitle(ini->getString(ini->getTextSectionIndex(ZENTString("CScanDialog")), ZENTString("Stop")));
    }
    ZENTVQButtonSuggester* pause = nullptr;
    createButton(pauseButtonSettingIndex, ZENTSize2(goWidth, pauseHeight), entry("Pause"), true, false, true,
        wizardButtonStyle, gap, &pause, true);
    if (pause != nullptr && scanState == 5) {
        pause->showValue(ZENTVQValue(true));
    }
    columnGap();

    createSelectionDials(*entries);
    columnGap();

    const ZENTSize2 button(width, buttonHeight);
    createButton(importSettingIndex, button, entry("WImport"), false, true, true, wizardButtonStyle, gap, nullptr, true);
    createButton(
        calibrateSettingIndex, button, entry("QNormalise"), false, false, true, wizardButtonStyle, gap, nullptr, true);
    createButton(
        waterPumpSettingIndex, button, entry("WaterPump"), true, false, false, wizardButtonStyle, gap, nullptr, true);
    columnGap();

    // Unit 42 shows the stored index one-based.
    const ZENTSequence<ZENTString> noStrings(0u);
    // The empty list keeps the string mapping off, so these dials show numbers: a stored 0 appears
    // as 1.
    for (const auto& [key, index] : { std::pair { "ArmPosition", armPositionSettingIndex },
             std::pair { "PartPosition", partPositionSettingIndex },
             std::pair { "ProbePosition", probePositionSettingIndex } }) {
        createTextDialArrows(index, entry(key), wizardUnitOneBased, wizardStep(), ZENTSize2(width, dialHeight),
            noStrings, 1, nullptr);
    }
    columnGap();

    ZENTVQWizardSettingsHandlerSingleton holder;
    const bool extended = wizardSettingsHandler(holder)->getIsDomainShown();
    // Multiplying before dividing keeps the rounding small: a dialHeight of 50 would give 37,
    // while 50 / 4 * 3 gives 36.
    const std::int32_t feedbackHeight = extended ? dialHeight : 3 * dialHeight / 4;
    createEditBox(feedbackSettingIndex, entry("WFeedback"), wizardUnitPlain, ZENTSize2(feedbackWidth, feedbackHeight),
        true, 1, 8, 0, 1, true, 1, 2);

    ZENTVQSystemInfo::setIsWizardDialogOpen(true);
    // The box and the buttons must exist before they are filled and enabled. The wizard view is
    // asked for last, when the menu is complete.
    refreshFeedback();
    updateControlStates();
    enterWizardView();
}

// Builds the second menu, whose columns depend on three conditions: the INI file column on
// m_iniFileEnable, the crawler route on the position device, and the export and delete column on
// extended. They are evaluated while building, so a later change shows only when the menu is built
// again.
void ZENTVQWizardDialog::createMenu1Controls()
{
    ZENTVQSystemInfo::setIsWizardDialogOpen(false);
    const bool extended = readWizardSystemBool("Wizard", "IsExtendedSettingsHandlingEnabled");
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadWizardEntries(getDialogName());
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    static const char* const gateKeys[] = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7" };
    ZENTSequence<ZENTString> gateNames(8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        // The position is the stored value: 0 names the interface and 3 names Gate3. The keys, the
        // size of the sequence and the loop bound must stay equal.
        gateNames[i] = entries->getText(ZENTString(gateKeys[i]));
    }
    // The order matters, as the selector picks a text by its position: local is 0, global is 1.
    // The count of 2 passed with the array must match it.
    const ZENTString selectorTexts[]
        = { entries->getText(ZENTString("AddLocalToolSetting")), entries->getText(ZENTString("AddGlobalToolSetting")) };

    const ZENTSize2 iniButton(iniWidth, buttonHeight);
    const ZENTSize2 button(width, buttonHeight);
    const ZENTSize2 dial(width, dialHeight);
    if (m_iniFileEnable) {
        const bool loadEnabled = readWizardSystemBool("CScan", "INIFileSelectLoadEnable");
        createButton(
            ldIniSettingIndex, iniButton, entry("LoadFromIniFileRadioButtons"), true, true, false, wizardButtonStyle, 0,
            nullptr, true);
        bool ctrlHeld = false;
        // The key is looked at only when the INI file does not enable loading, and only at this
        // moment: pressing Ctrl once the menu stands adds no button.
        if (!loadEnabled) {
            ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
            ctrlHeld = info->getIsModifierKeyDown(ZENTSystemInfo::keyCtrl);
        }
        if (loadEnabled || ctrlHeld) {
            createButton(loadSettingIndex, iniButton, entry("LoadConfigIni"), false, false, true, wizardButtonStyle, 0,
                nullptr, true);
        }
        createButton(mtDirectionSettingIndex, iniButton, entry("Orientation"), true, false, false, wizardButtonStyle,
            gap, nullptr, true);
        columnGap();
    }

    createButton(calibrateSettingIndex, iniButton, entry("QuickNormalise"), false, true, true, wizardButtonStyle, gap,
        nullptr, true);
    createButton(maxPeakOverwriteSettingIndex, iniButton, entry("MaxPeakAScan"), true, false, false,
        wizardButtonStyle, gap, nullptr, true);
    createEditBox(quickNormDelaySettingIndex, entry("QNDelay"), wizardUnitQuickNormDelay,
        ZENTSize2(iniWidth, editHeight), false, 0, 0, 0, 1, true, 1, 2);
    createButton(normaliseSettingIndex, iniButton, entry("Normalise"), true, false, false, wizardButtonStyle, 2 * gap,
        nullptr, true);
    createTextDialArrows(
        quickNormGateSettingIndex, entry("QNGateNo"), wizardUnitPlain, wizardStep(), dial, gateNames, 1, nullptr);
    columnGap();
    createTextDialArrows(
        maxPeakGateSettingIndex, entry("MAGateNo"), wizardUnitPlain, wizardStep(), dial, gateNames, 1, nullptr);
    columnGap();
    // The crawler's route is asked for only while the crawler is the
    // position device when the menu is built.
    if (storedNumber(cScanDeviceSettingIndex) == 3) {
        createTextDialArrows(crawlerRouteSettingIndex, entry("CrawlerRouteNo"), wizardUnitPlain, wizardStep(), dial,
            ZENTSequence<ZENTString>(0u), 1, nullptr);
        columnGap();
    }

    createSelectionDials(*entries);
    // The local export button is made once in either case: here, or in the extended column further
    // down.
    if (!extended) {
        createButton(exportLocalSettingIndex, button, entry("WExportLoc"), false, true, true, wizardButtonStyle, 0,
            nullptr, true);
    }
    createButton(shapeCalibrateSettingIndex, button, entry("ShapeCalibrate"), false, extended, true,
        wizardButtonStyle, gap, nullptr, true);
    createButton(testPartSettingIndex, button, entry("TestPart"), false, false, true, wizardButtonStyle, 0, nullptr,
        true);
    createButton(cancelAllSettingIndex, button, entry("CancelAll"), false, false, true, wizardButtonStyle, 0, nullptr,
        true);
    createButton(deletePartSettingIndex, button, entry("DeletePart"), false, false, true, wizardButtonStyle, gap,
        nullptr, true);
    columnGap();

    // The dial's range first, so that it matches the list it is given.
    const string_vector compatible
        = m_selectState != nullptr ? m_selectState->getRegionCompatibleTools() : string_vector();
    const std::uint32_t count = static_cast<std::uint32_t>(compatible.strings.size());
    ZENTVQSetting result;
    // The last valid index is one less than the count: five tools give a maximum of 4. An empty
    // list gives 0, since subtracting from an unsigned zero would wrap to 4294967295. A maximum
    // beyond the list would let the dial reach an index without a string, which throws.
    suggest(ZENTVQSetting(getInstanceIndex(), allToolsNumberSettingIndex + maximumOffset, wizardUnitPlain,
                count == 0 ? 0u : count - 1),
        result);
    createTextDialArrows(allToolsNumberSettingIndex, entry("AllTools"), wizardUnitPlain, wizardStep(), dial,
        wizardTexts(compatible), 1, nullptr);
    createButton(addToolToPartSettingIndex, button, entry("AddToolToPart"), false, true, true, wizardButtonStyle, gap,
        nullptr, true);
    if (extended) {
        createRotatingButtonSelector(localOrGlobalSettingIndex,
            entries->getAccess(ZENTString("UnitDomainRotatingButton")), 2, selectorTexts, nullptr, nullptr, &button, 0,
            0, nullptr, false);
        columnGap();
        createButton(exportLocalSettingIndex, button, entry("WExportLoc"), false, true, true, wizardButtonStyle, gap,
            nullptr, true);
        createButton(exportGlobalSettingIndex, button, entry("WExportGlob"), false, false, true, wizardButtonStyle, gap,
            nullptr, true);
        createButton(deleteLocalSettingIndex, button, entry("WDeleteLoc"), false, false, true, wizardButtonStyle,
            2 * gap, nullptr, true);
        createButton(exportGainsSettingIndex, button, entry("WExportGains"), false, false, true, wizardButtonStyle,
            2 * gap, nullptr, true);
    }

    if (m_sphere != nullptr) {
        // Called after the tool dial, the add button and the selector are made, so that changes
        // the sphere makes to them find them present.
        m_sphere->refreshAvailableTools();
    }
    ZENTVQSystemInfo::setIsWizardDialogOpen(true);
    // Nothing can be cancelled yet; accept() enables the button when a part test is committed and
    // disables it again on a cancel.
    setControlsEnabled(false, cancelAllSettingIndex, -1);
    enterWizardView();
}

// Tells whether a committed selection number has a name in its list. Settings other than the part,
// scan and tool numbers, values that are not unsigned and a dialog without a selection state pass
// as true. With three parts, 2 passes and 3 does not.
bool ZENTVQWizardDialog::getIsNamedBySelection(const ZENTVQSetting& setting) const
{
    const std::int32_t index = setting.getSettingIndex();
    if (m_selectState == nullptr || setting.getType() != ZENTValue::typeUnsigned
        || (index != partNumberSettingIndex && index != scanNumberSettingIndex && index != toolNumberSettingIndex)) {
        return true;
    }
    // The same lists createSelectionDials() gives the dials, so a number that passes has a string
    // to show as long as the dial's copy is current.
    const string_vector& names = index == partNumberSettingIndex ? m_selectState->getParts()
        : index == scanNumberSettingIndex                       ? m_selectState->getPartScans()
                                                                : m_selectState->getRegionTools();
    return setting.getUnsignedLong() < names.strings.size();
}

// Lets the base class show a committed setting first, then carries out what the wizard ties to it:
// enabling buttons, refreshing the feedback, changing the view to return to or renewing a dial's
// range.
void ZENTVQWizardDialog::accept(const ZENTVQSetting& setting)
{
    // A number the wizard's lists do not name leaves the selection as it
    // was (the wizard library refuses it); its dial keeps the selection's
    // name rather than failing the commit.
    if (getIsNamedBySelection(setting)) {
        // The selection numbers have no case in the switch below, so one that is held back here
        // has no further effect.
        ZENTVQControlDialog::accept(setting);
    }
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case applicationStateSettingIndex:
    case deviceSettingIndex:
    case isTestPartSettingIndex:
    case pauseButtonSettingIndex:
    case ldIniSettingIndex:
    case areSettingsLoadedSettingIndex:
    case calibrationPointsExistSettingIndex:
    case isCalibSettingIndex:
        updateControlStates();
        return;
    case importSettingIndex:
        updateControlStates();
        // Leaves the wizard view at once. The saved view is forgotten with it, so destroying the
        // dialog later does not post it a second time.
        restoreView();
        return;
    case exportGainsSettingIndex:
    case quickNormCompleteSettingIndex:
    case newIniSettingIndex:
        refreshFeedback();
        return;
    case testPartSettingIndex:
        setControlsEnabled(true, cancelAllSettingIndex, -1);
        return;
    case cancelAllSettingIndex:
        setControlsEnabled(false, cancelAllSettingIndex, -1);
        return;
    case goButtonStringSettingIndex: {
        // A Go button the user's rights left out has no title to take.
        const ZENTString* title = setting.getText();
        // Go belongs to the first menu, so a title that arrives while the second is shown is
        // dropped; createMenu0Controls() chooses the title from the scan state when it builds the
        // button again.
        if (title == nullptr || !getIsFirstMenuShown() || findSuggester(stateButtonSettingIndex) == nullptr) {
            return;
        }
        if (m_sphere != nullptr) {
            m_sphere->setControlValue(stateButtonSettingIndex, *title);
        }
        return;
    }
    case viewButtonSettingIndex:
        // A view chosen while the wizard is open becomes the one to return to. The wizard's own
        // posts use viewSettingIndex and so do not overwrite it.
        m_savedView = static_cast<std::uint32_t>(setting.getAsLong());
        return;
    case partNumberSettingIndex + maximumOffset:
    case scanNumberSettingIndex + maximumOffset:
    case toolNumberSettingIndex + maximumOffset:
    case armPositionSettingIndex + maximumOffset:
    case probePositionSettingIndex + maximumOffset:
    case partPositionSettingIndex + maximumOffset:
        // A setting's maximum is committed under its own index plus maximumOffset; taking the
        // offset off gives the index its dial is bound to. The dial may be absent, as the position
        // dials are in the second menu, and then there is nothing to refresh.
        if (ZENTVQStateGUISuggester* control = findSuggester(index - maximumOffset)) {
            control->refreshRange();
        }
        return;
    default:
        return;
    }
}

void ZENTVQWizardDialog::postView(std::uint32_t view) const
{
    // Goes to the instance index kept by create() and not through the state, so a view can still
    // be posted while the dialog is being destroyed.
    ZENTVQSettingPoster().post(ZENTVQSetting(m_postingInstanceIndex, viewSettingIndex, wizardUnitPlain, view));
}

void ZENTVQWizardDialog::enterWizardView()
{
    // In application state 2 the view is neither saved nor changed, so this call leaves
    // restoreView() nothing new to undo.
    if (storedNumber(applicationStateSettingIndex) == 2) {
        return;
    }
    // Taken from the view button's setting and not from the view shown: when the menus change, the
    // view shown may already be the wizard's, and returning to it would never leave the wizard.
    m_savedView = static_cast<std::uint32_t>(storedNumber(viewButtonSettingIndex));
    postView(wizardView);
}

void ZENTVQWizardDialog::restoreView()
{
    if (m_savedView == noView) {
        return;
    }
    const std::uint32_t saved = m_savedView;
    // Forgotten first: a second destroy (the destructor's) posts nothing,
    // even when reading the shown view fails.
    m_savedView = noView;
    // Posts only on a difference, so a view that is already back in place is not switched again.
    if (static_cast<std::uint32_t>(storedNumber(viewSettingIndex)) != saved) {
        postView(saved);
    }
}

// Keeps the answer and applies it to the controls that add a tool: the tool dial, the add button
// and the local or global selector. They belong to the second menu, the selector only to its
// extended form.
void ZENTVQWizardDialog::setCanAddTool(bool canAdd)
{
    m_canAddTool = canAdd;
    setControlsEnabled(canAdd, allToolsNumberSettingIndex, -1);
    setControlsEnabled(canAdd, addToolToPartSettingIndex, -1);
    setControlsEnabled(canAdd, localOrGlobalSettingIndex, -1);
}

void ZENTVQWizardDialog::setIsPartDeletable(bool deletable)
{
    // Stored before the update, which takes no argument and can learn the new value only from the
    // member.
    m_partDeletable = deletable;
    updateControlStates();
}

void ZENTVQWizardDialog::resendFeedback()
{
    suggestFeedback(storedFeedbackText());
}

void ZENTVQWizardDialog::suggestFeedback(const ZENTString& text)
{
    // The state keeps a text setting as a pointer: the box copies the text
    // when the first suggestion is committed, and the second leaves the
    // state without a reference to a text that may go.
    const ZENTString shown(text);
    // The copy above stays alive through both suggestions and does not change if the shared
    // feedback text, which resendFeedback() passes by reference, is rewritten meanwhile.
    const std::int32_t instance = getInstanceIndex();
    ZENTVQSetting result;
    suggest(ZENTVQSetting(instance, feedbackSettingIndex, wizardUnitPlain, &shown), result);
    // The cast gives the null the pointer type of a text, so the same constructor is chosen as for
    // the first suggestion.
    suggest(ZENTVQSetting(instance, feedbackSettingIndex, wizardUnitPlain, static_cast<const ZENTString*>(nullptr)),
        result);
}

std::string ZENTVQWizardDialog::getFileStem(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}
