/*
 * Runs the wizard's part, scan and tool selection by joining the selection state, the settings
 * handler, the negotiator and the dialog. Committed settings arrive in accept, which moves the
 * selection or hands file work to the handler; the sphere then suggests dependent numbers, limits
 * and texts back through the negotiator, and those can come round to accept again. init needs the
 * instance sphere and must run before buildDialogs, which uses the negotiator and the state
 * unchecked. The handler is shared and outlives the sphere, so teardown takes back the slot and
 * the context that init gave it.
 */
#include "ZENTVQWizardSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantWizard.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardDialog.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardState.h"
#include "ZENTVQWizardUtilities.h"
#include "ZENTWaitCursor.h"

#include <cctype>
#include <list>
#include <memory>
#include <mutex>

namespace {

// Unit given with numbers, limits, texts and the device; the loaded flag and the import request
// carry wizardUnitMessage instead.
constexpr std::int32_t wizardUnitPlain = 1;
constexpr std::int32_t wizardUnitMessage = 28;

using WizardNegotiatorBase = ZENTGroupNegotiator<ZENTVQSetting, ZENTVQStateMediator>;

// The part:region:tool texts the wizard has suggested. A state keeps a text
// setting as a pointer to the text, and the mirrors carry it into the
// C-scan's state, which may outlive this sphere; so each text lives for the
// rest of the program (equal texts share one).
const ZENTString* keepWizardText(const ZENTString& text)
{
    // The lock covers both the search and the insertion, so two threads cannot add the same text
    // twice.
    static std::mutex lock;
    // Must stay a container that never moves its elements: callers keep the returned addresses,
    // and a list leaves them valid when it grows, where a vector would not.
    static std::list<ZENTString> texts;
    std::lock_guard<std::mutex> guard(lock);
    for (const ZENTString& kept : texts) {
        if (kept == text) {
            return &kept;
        }
    }
    texts.push_back(text);
    return &texts.back();
}

// A committed number or switch as a number (a switch is 0 or 1).
std::uint32_t wizardNumberOf(const ZENTValue& value)
{
    // The cast keeps the bits of a negative number, so -1 would come out as 4294967295 and not as
    // 0.
    return value.getType() == ZENTValue::typeBool ? (value.getBool() ? 1u : 0u) : std::uint32_t(value.getAsLong());
}

// Turns a list length into the highest index of a dial that counts from 0: 5 entries give 4, and 1
// entry gives 0, the same as an empty list.
std::uint32_t wizardCountLessOne(std::uint32_t count)
{
    // An empty list leaves 0, never the largest 32-bit value.
    return count == 0 ? 0 : count - 1;
}

} // namespace

ZENTVQWizardSphere::ZENTVQWizardSphere() = default;

ZENTVQWizardSphere::~ZENTVQWizardSphere()
{
    // If teardown has already run, m_connectedHandler is null and the handler is not touched a
    // second time.
    teardown();
}

ZENTVQWizardDialog* ZENTVQWizardSphere::getWizardDialog() const
{
    // Gives null before buildDialogs, after the dialog is removed, or if the control dialog is of
    // another type, so callers test the result.
    return dynamic_cast<ZENTVQWizardDialog*>(getControlDialog());
}

ZENTVQWizardSettingsHandler* ZENTVQWizardSphere::getSettingsHandler() const
{
    // The holder ends with this method while the pointer goes on being used, so the code relies on
    // the singleton, not the holder, keeping the handler alive.
    ZENTVQWizardSettingsHandlerSingleton holder;
    return holder.getInstance();
}

void ZENTVQWizardSphere::init()
{
    // Checked before anything is made, because the select methods later use m_instanceSphere
    // without a test. The exception is thrown as a pointer, so a catch clause has to name the
    // pointer type.
    if (m_instanceSphere == nullptr) {
        throw new ZENTVQWizardSphereMissingInstanceSphere;
    }
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    // The unique_ptr frees the state if one of the next steps throws. The instance index and the
    // master state are set before the state's own init, and only an initialised state is handed to
    // setState.
    std::unique_ptr<ZENTVQWizardState> made(createFromClassFactory<ZENTVQWizardState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQWizardState* state = made.release();
    setState(state);

    // The folder the instance found the wizard tree in, which the selection
    // state and the settings handler read too.
    const bool available = m_instanceSphere->getIsWizardAvailable();
    // Without a wizard tree m_wizardDirectory stays empty, which deletePart takes as a reason to
    // do nothing.
    if (available) {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        std::string base;
        info->getProgramFolder().toStdString(base);
        m_wizardDirectory = ZENTVQWizardUtilities::getWizardDirectoryName(base);
    }

    ZENTVQWizardSettingsHandler::Context context;
    context.sharedSphere = m_sharedSphere;
    context.selectState = m_selectState;
    context.wizardState = state;
    ZENTVQWizardSettingsHandlerSingleton::setContext(context);
    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    // A handler made before this sphere (a reader of INI names) works on
    // this sphere's objects from now on too.
    handler->getContext() = context;

    ZENTString extended;
    getSystemINIFile()->getString(ZENTString("Wizard"), ZENTString("IsExtendedSettingsHandlingEnabled"), extended);
    std::string extendedText;
    extended.toStdString(extendedText);
    // Lower case lets "TRUE" and "Yes" both switch the option on; other text, such as "1", leaves
    // it off. The cast to unsigned char is needed because tolower is undefined for negative char
    // values.
    for (char& c : extendedText) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    m_extendedSettingsHandling = extendedText == "true" || extendedText == "yes";
    handler->setIsDomainShown(m_extendedSettingsHandling);

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    auto* participant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantWizard>(globalClassFactory));
    negotiator->addParticipant(participant);
    negotiator->addSuggester(participant);
    // The sphere is suggester here and recipient below, so a number it suggests can come back
    // through accept once committed and start the next step of the selection.
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));
    negotiator->addSuggester(state);
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    setMediator(negotiator);
    // Connected once the sphere holds the negotiator, so that teardown
    // finds the slot to take off again.
    negotiator->addSuggester(handler);
    m_connectedHandler = handler;

    // The instance makes the selection state but reads the tree into it
    // only with shape creation; the wizard works on the tree either way.
    if (available && m_selectState != nullptr && m_selectState->getWizardDirectory().empty()) {
        handler->initShapeSelectState();
    }
    // Follows the reading of the tree, as it does in deletePart and addToolToPart, so that the
    // limits are not worked out before the tree is there.
    handler->updateSelectionLimits();
}

void ZENTVQWizardSphere::suggestAllSettings()
{
    ZENTVQSphere::suggestAllSettings();
}

void ZENTVQWizardSphere::buildDialogs()
{
    std::unique_ptr<ZENTVQWizardDialog> dialog(createFromClassFactory<ZENTVQWizardDialog>(globalClassFactory));
    // The dialog is joined to the negotiator and given its state, spheres and selection before
    // create, so they are in place when its controls are made.
    getNegotiator()->addSuggester(static_cast<ZENTVQStateSuggester*>(dialog.get()));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setSphere(this);
    dialog->setSharedSphere(m_sharedSphere);
    dialog->setInstanceSphere(m_instanceSphere);
    dialog->setShapeSelectState(m_selectState);
    dialog->create();
    ZENTVQWizardDialog* made = dialog.release();
    setControlDialog(made);
    // Finds the dialog through getWizardDialog, so it must come after setControlDialog; earlier it
    // would suggest the limits but leave the dialog without tool names.
    updateAvailableTools();
    bindControlDialog(made, getNegotiator());
    // Comes after the binding, so that the values the state suggests have a bound dialog to reach.
    getState()->suggestAll();
    made->resendFeedback();
}

ZENTVQSphere* ZENTVQWizardSphere::removeControlDialog()
{
    // Both directions are cut while the dialog still exists: the negotiator forgets it as a
    // recipient, and the dialog's signal drops its slot. The base class removes the dialog last.
    if (ZENTVQWizardDialog* dialog = getWizardDialog(); dialog != nullptr && getNegotiator() != nullptr) {
        getNegotiator()->removeRecipient(dialog);
        // The dialog's suggester signal holds a slot that calls the
        // negotiator.
        static_cast<ZENTVQStateSuggester*>(dialog)->getNegotiatorSignal().disconnect(
            static_cast<const WizardNegotiatorBase*>(getNegotiator()));
    }
    return ZENTVQSphere::removeControlDialog();
}

void ZENTVQWizardSphere::teardown()
{
    // The handler outlives the sphere: its slot on the negotiator and the
    // objects this sphere handed it go.
    if (m_connectedHandler != nullptr) {
        ZENTVQWizardSettingsHandlerSingleton holder;
        ZENTVQWizardSettingsHandler* handler = holder.getInstance();
        // The stored pointer is only compared, and the calls go through the handler the singleton
        // holds now, so a handler that has since been replaced is left alone.
        if (handler == m_connectedHandler && getNegotiator() != nullptr) {
            handler->getNegotiatorSignal().disconnect(static_cast<const WizardNegotiatorBase*>(getNegotiator()));
        }
        // The context is cleared only while it still names this sphere's state. If another sphere
        // has put in its own context meanwhile, that one stays.
        if (getState() != nullptr && handler->getContext().wizardState == getState()) {
            handler->getContext() = ZENTVQWizardSettingsHandler::Context();
            ZENTVQWizardSettingsHandlerSingleton::setContext(ZENTVQWizardSettingsHandler::Context());
        }
    }
    m_connectedHandler = nullptr;
    // The base teardown comes last because the steps above still need the negotiator and the
    // state.
    ZENTVQSphere::teardown();
}

void ZENTVQWizardSphere::suggestOwn(const ZENTVQSetting& setting)
{
    // suggest wants a place for its result; it is dropped here, so callers do not learn what
    // became of the suggestion.
    ZENTVQSetting result;
    suggest(setting, result);
}

void ZENTVQWizardSphere::suggestUnsigned(std::int32_t index, std::uint32_t value)
{
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), index, wizardUnitPlain, value));
}

std::uint32_t ZENTVQWizardSphere::readUnsigned(std::int32_t index) const
{
    return wizardNumberOf(ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index));
}

// Called with settings the negotiator has committed. The select methods get forced as false here,
// so a repeated number refreshes texts and pictures but does not reset the levels below it.
void ZENTVQWizardSphere::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case indexPartNumber:
        selectPart(wizardNumberOf(setting), false);
        break;
    case indexScanNumber:
        selectScan(wizardNumberOf(setting), false);
        break;
    case indexToolNumber:
        selectTool(wizardNumberOf(setting), false);
        break;
    case indexImport: {
        // The lock lives to the end of this case, so it covers the load and the refresh of the
        // dialog together.
        ZENTVQControlRR::Lock renderLock;
        ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
        handler->loadSettings();
        handler->setIsPartCreated(false);
        if (ZENTVQWizardDialog* dialog = getWizardDialog()) {
            dialog->refreshFeedback();
        }
        break;
    }
    case indexExportGains:
    case indexQuickNormComplete:
        getSettingsHandler()->storeGainState();
        break;
    // Both exports share one call; the comparison gives true for the global index and false for
    // the local one. The delete cases below work the same way.
    case indexExportLocal:
    case indexExportGlobal:
        getSettingsHandler()->saveSettings(index == indexExportGlobal, true);
        break;
    case indexDeleteLocal:
    case indexDeleteGlobal:
        getSettingsHandler()->deleteSettings(index == indexDeleteGlobal);
        break;
    case indexDeletePart:
        deletePart();
        break;
    case indexAddToolToPart:
        addToolToPart();
        break;
    case indexLdIni:
        // Only a cleared value acts; a value other than 0 is ignored.
        if (wizardNumberOf(setting) == 0) {
            onLdIniCleared();
        }
        break;
    default:
        break;
    }
}

void ZENTVQWizardSphere::onLdIniCleared()
{
    if (readUnsigned(indexApplicationState) != 1) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    const ZENTString empty;
    suggestOwn(ZENTVQSetting(instance, indexConfigIniFile, wizardUnitPlain, &empty));
    // The null pointer must come second. A state keeps a text setting by its address, and empty
    // ends with this method, so the other order could leave the state pointing at a dead object.
    suggestOwn(ZENTVQSetting(instance, indexConfigIniFile, wizardUnitPlain, static_cast<const ZENTString*>(nullptr)));
    suggestOwn(ZENTVQSetting(instance, indexDevice, wizardUnitPlain, std::int32_t(0)));
}

// Moves the selection to a part and resets the scan below it. With forced set, the reset happens
// even if the number is unchanged, which deletePart needs because the same number can then name a
// different part. Nothing is suggested if there is no wizard tree or the selection state refuses
// the number.
void ZENTVQWizardSphere::selectPart(std::uint32_t part, bool forced)
{
    std::uint32_t old = 0;
    if (!m_instanceSphere->getIsWizardAvailable() || m_selectState == nullptr
        || !m_selectState->setPartIndex(part, old)) {
        return;
    }
    ZENTVQWizardDialog* dialog = getWizardDialog();
    if (dialog != nullptr) {
        dialog->setTextDialStrings(indexPartNumber, m_selectState->getParts());
    }
    if (old != part || forced) {
        // The scan goes to 0 before its maximum changes, since 0 fits any part. Going from scan 5
        // to a part with 3 scans, the maximum becomes 2, and the old 5 would lie above it.
        suggestUnsigned(indexScanNumber, 0);
        suggestUnsigned(indexScanNumber + maximumOffset, wizardCountLessOne(m_selectState->getNumberOfPartScans()));
        updateAvailableTools();
        if (dialog != nullptr) {
            dialog->updateControlStates();
        }
    }
    // Stands outside the test for a changed number, so the delete control is set even when the
    // same part is selected again.
    if (dialog != nullptr) {
        dialog->setIsPartDeletable(!m_selectState->getIsPartPermanent());
    }
    updatePartRegionToolText();
    suggestSelectionLoaded();
    // The instance's copy of the number may have been committed before this
    // one; its picture follows the selection now made.
    m_instanceSphere->showWizardPart(part);
}

// Does for a scan what selectPart does for a part, one level down: a changed scan puts the tool at
// 0 and then sets the highest tool index, so 4 tools give a maximum of 3.
void ZENTVQWizardSphere::selectScan(std::uint32_t scan, bool forced)
{
    std::uint32_t old = 0;
    if (!m_instanceSphere->getIsWizardAvailable() || m_selectState == nullptr
        || !m_selectState->setScanIndex(scan, old)) {
        return;
    }
    ZENTVQWizardDialog* dialog = getWizardDialog();
    if (dialog != nullptr) {
        dialog->setTextDialStrings(indexScanNumber, m_selectState->getPartScans());
    }
    if (old != scan || forced) {
        suggestUnsigned(indexToolNumber, 0);
        suggestUnsigned(indexToolNumber + maximumOffset, wizardCountLessOne(m_selectState->getNumberOfRegionTools()));
        updateAvailableTools();
        if (dialog != nullptr) {
            dialog->updateControlStates();
        }
    }
    updatePartRegionToolText();
    suggestSelectionLoaded();
    m_instanceSphere->showWizardScan(scan);
}

// The lowest level has no selection below it to reset, so a changed tool only updates the dialog's
// controls.
void ZENTVQWizardSphere::selectTool(std::uint32_t tool, bool forced)
{
    std::uint32_t old = 0;
    if (!m_instanceSphere->getIsWizardAvailable() || m_selectState == nullptr
        || !m_selectState->setToolIndex(tool, old)) {
        return;
    }
    ZENTVQWizardDialog* dialog = getWizardDialog();
    if (dialog != nullptr) {
        dialog->setTextDialStrings(indexToolNumber, m_selectState->getRegionTools());
        if (old != tool || forced) {
            dialog->updateControlStates();
        }
    }
    updatePartRegionToolText();
    suggestSelectionLoaded();
    m_instanceSphere->showWizardTool(tool);
}

void ZENTVQWizardSphere::updateAvailableTools()
{
    // The choice returns to 0 before the new maximum is suggested, and does so even without a
    // selection state. An empty list gives the maximum 0, turns adding off and leaves the dial's
    // old strings in place.
    suggestUnsigned(indexAllToolsNumber, 0);
    if (m_selectState == nullptr) {
        return;
    }
    const string_vector available = m_selectState->getRegionAvailableTools();
    ZENTVQWizardDialog* dialog = getWizardDialog();
    const bool any = !available.strings.empty();
    if (dialog != nullptr) {
        dialog->setCanAddTool(any);
    }
    suggestUnsigned(indexAllToolsNumber + maximumOffset, wizardCountLessOne(std::uint32_t(available.strings.size())));
    if (any && dialog != nullptr) {
        dialog->setTextDialStrings(indexAllToolsNumber, available);
    }
}

// Needs a selection state, which its callers have tested. The joined text is stored on every call
// but suggested only when online and different from the last one suggested.
void ZENTVQWizardSphere::updatePartRegionToolText()
{
    const std::string text
        = m_selectState->getPart() + ":" + m_selectState->getRegion() + ":" + m_selectState->getTool();
    m_partRegionToolText = ZENTString(text);
    const bool online = ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(indexSharedOnlineState).getBool();
    if (m_partRegionToolText == m_lastSuggestedPartRegionToolText || !online) {
        return;
    }
    suggestOwn(ZENTVQSetting(
        getInstanceSphereIndex(), indexPartRegionToolString, wizardUnitPlain, keepWizardText(m_partRegionToolText)));
    // Set only after a suggestion, so a selection changed while offline still counts as new at the
    // next call made online.
    m_lastSuggestedPartRegionToolText = m_partRegionToolText;
}

void ZENTVQWizardSphere::suggestSelectionLoaded()
{
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), indexAreSettingsLoaded, wizardUnitMessage,
        getSettingsHandler()->getIsSelectionLoaded()));
}

void ZENTVQWizardSphere::deletePart()
{
    if (m_selectState == nullptr || m_wizardDirectory.empty()) {
        return;
    }
    ZENTVQWizardDialog* dialog = getWizardDialog();
    if (dialog != nullptr) {
        dialog->setControlsDisabled(true, indexPartNumber, -1);
        dialog->setControlsDisabled(true, indexDeletePart, -1);
    }
    // The count and the number are read before the deletion and before PartNumber goes to 0;
    // afterwards the number of the deleted part could not be read back.
    const std::uint32_t parts = m_selectState->getNumberOfParts();
    const std::uint32_t part = readUnsigned(indexPartNumber);
    const bool deleted = ZENTVQWizardUtilities::deletePart(m_wizardDirectory, part);
    suggestUnsigned(indexPartNumber, 0);
    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    handler->initShapeSelectState();
    handler->updateSelectionLimits();
    if (dialog != nullptr) {
        dialog->setControlsDisabled(false, indexPartNumber, -1);
        dialog->setControlsDisabled(false, indexDeletePart, -1);
    }
    if (!deleted) {
        showWizardFailure("WizardDeletePartFailed", ZENTString(m_wizardDirectory));
    }
    // The part that took the deleted one's place, the one before it when
    // the last was deleted; with none left there is nothing to select.
    const std::uint32_t remaining = deleted && parts > 0 ? parts - 1 : parts;
    // Handled before the remainder below, which would otherwise divide by 0.
    if (remaining == 0) {
        m_selectState->setPartVoid();
        m_selectState->setScanVoid();
        m_selectState->setToolVoid();
        return;
    }
    // After a failed deletion remaining equals the full count, so the same part stays selected:
    // part 2 of 4 gives 2 % 4 = 2. After deleting part 1 of 4, 1 % 3 = 1 selects the part that
    // moved up.
    const std::uint32_t next = part % remaining;
    // Forced, because the number may equal the current one although the tree has changed. The scan
    // and the tool follow in this order, as each belongs to the level above it.
    selectPart(next, true);
    selectScan(0, false);
    selectTool(0, false);
    // PartNumber names the part now selected, not the 0 of the re-reading.
    suggestUnsigned(indexPartNumber, next);
}

void ZENTVQWizardSphere::showWizardFailure(const char* key, const ZENTString& name)
{
    const ZENTString format = getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString(key));
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    // Taken once the text and the box are ready, and held for as long as show runs.
    ZENTVQControlRR::Lock renderLock;
    box->show(ZENTMessageBox::styleExclamation, ZENTVQWizardSettingsHandler::substituteText(format, name));
}

// The name becomes part of a folder and a file name in addToolToPart. A separator, a colon, "." or
// ".." would change which folder the path leads to, so such names are refused, as is an empty one.
bool ZENTVQWizardSphere::getIsToolNameUsable(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

// Pads to two digits, so that sorting by name keeps number order up to 99: 7 and "Probe" give
// "07_Probe", 12 gives "12_Probe".
std::string ZENTVQWizardSphere::makeToolFolderName(std::uint32_t k, const std::string& name)
{
    std::string number = std::to_string(k);
    if (k < 10) {
        number.insert(0, "0");
    }
    return number + "_" + name;
}

void ZENTVQWizardSphere::addToolToPart()
{
    if (m_selectState == nullptr) {
        return;
    }
    ZENTWaitCursor waitCursor;
    const string_vector available = m_selectState->getRegionAvailableTools();
    const std::uint32_t chosen = readUnsigned(indexAllToolsNumber);
    // Also covers an empty list, where even the choice 0 is out of range.
    if (chosen >= available.strings.size()) {
        return;
    }
    const std::string name = available.strings[chosen];
    if (!getIsToolNameUsable(name)) {
        showWizardFailure("WizardInvalidToolName", ZENTString(name));
        return;
    }
    // The region's tools as the tree has them (a region without tools
    // lists none, where the selection shows a placeholder). Their folders
    // are numbered from 1: the new one takes the number after the last.
    string_vector regionTools;
    const std::uint32_t k = ZENTVQWizardUtilities::getRegionTools(m_selectState->getFullRegionDirectory(), regionTools)
        ? std::uint32_t(regionTools.strings.size())
        : 0;
    // With 3 tools in the region k is 3 and the new folder starts with "04_".
    const std::string folder = m_selectState->getFullRegionDirectory() + "\\" + makeToolFolderName(k + 1, name);
    const std::string iniFile = folder + "\\" + name + ".ini";
    if (!ZENTVQWizardUtilities::makeDirectory(folder) || !ZENTVQWizardUtilities::makeBlankFile(iniFile)) {
        showWizardFailure("WizardAddToolFailed", ZENTString(folder));
    }
    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    handler->clearIniFilePath();
    handler->initShapeSelectState();
    handler->updateSelectionLimits();
    if (ZENTVQWizardDialog* dialog = getWizardDialog()) {
        dialog->setTextDialStrings(indexToolNumber, m_selectState->getRegionTools());
    }
    // Folders count from 1 but the dial counts from 0, so k itself is the new tool's index: the
    // folder "04_" is tool 3. The tree and the limits are read again first, so that this index is
    // within range.
    suggestUnsigned(indexToolNumber, k);
    if (readUnsigned(indexLocalOrGlobalVQ2) != 0) {
        handler->saveSettings(false, false);
        handler->clearIniFilePath();
        handler->saveSettings(false, false);
    }
    // Once committed, this comes back through accept as an import and makes the handler load the
    // settings for the new selection.
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), indexImport, wizardUnitMessage, true));
    // Reads the list of tools that can be added again, now that the region has changed, and puts
    // the choice back to 0.
    updateAvailableTools();
}
