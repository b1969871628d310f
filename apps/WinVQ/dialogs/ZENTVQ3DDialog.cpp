// The 3D dialog: its controls, its lifecycle and view switching, and its
// reactions to committed settings with the enabling rules.

#include "ZENTVQ3DDialog.h"

#include "Nods.h"
#include "ZENTClassFactory.h"
#include "ZENTEditBox.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQ3DSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsHandler.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::int32_t threeDUnitPlain = 1;
constexpr std::int32_t threeDUnitMillimetres = 8;
// Button skins: the go pair, and the lower buttons (with a LED when
// latching).
constexpr std::int32_t threeDGoStyle = 2;
constexpr std::int32_t threeDLowerStyle = 1;

std::string toEightBit(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

ZENTSequence<ZENTString> toSequence(const string_vector& strings)
{
    ZENTSequence<ZENTString> converted(static_cast<std::uint32_t>(strings.strings.size()));
    for (std::uint32_t i = 0; i < converted.getSize(); ++i) {
        converted[i] = ZENTString(strings.strings[i].c_str());
    }
    return converted;
}

// One less than a list's size; an empty list has the maximum 0.
std::uint32_t lastIndexOf(std::uint32_t count)
{
    // Without the zero case the unsigned subtraction would wrap to 4294967295. A list of three
    // gives 2.
    return count == 0 ? 0 : count - 1;
}

} // namespace

// The position in this list is the value of the device setting, so reordering it would change what
// stored values mean: 3 reads as "arm". The names are also passed on to look up compatible objects
// and tools, and setControlStates compares the wizard's device with the same "arm" text.
const char* const ZENTVQ3DDialog::positionDeviceNames[numberOfPositionDevices]
    = { "encoder", "2dencoder", "1dTest", "arm", "rip" };
// Shared by all dialogs of this class and overwritten by each create(), so postView addresses the
// sphere of the dialog created last.
std::int32_t ZENTVQ3DDialog::s_instanceIndex = 0;
// A one-shot flag: getIsShapeNameValid hands it to the part lookup and clears it, so it affects a
// single name check.
bool ZENTVQ3DDialog::s_ignoreLastPart = false;

ZENTVQ3DDialog::ZENTVQ3DDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQ3DDialog::~ZENTVQ3DDialog()
{
    // Exceptions are thrown as pointers here, so the handler has to delete them. Letting one leave
    // the destructor would end the program.
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

const ZENTString& ZENTVQ3DDialog::getDialogName() const
{
    static const ZENTString name("ThreeDDialog");
    return name;
}

bool ZENTVQ3DDialog::getIsWizardAvailableHere() const
{
    return m_instanceSphere != nullptr && m_instanceSphere->getIsWizardAvailable();
}

std::uint32_t ZENTVQ3DDialog::getNumberOfMenus() const
{
    if (!getIsWizardAvailableHere()) {
        return 0;
    }
    bool shapeCreation = false;
    ZENTVQSystemINIFile::getInstance()->getBool(
        ZENTString("Wizard"), ZENTString("IsShapeCreateAvailable"), shapeCreation);
    return shapeCreation ? 1 : 0;
}

ZENTVQSetting ZENTVQ3DDialog::read(std::int32_t index) const
{
    // Looks the index up in the sphere this dialog belongs to. A setting without a state comes
    // back as a default-constructed one, so callers convert the result without checking first. It
    // needs a state object; getState() is not tested here.
    const ZENTVQSetting context(getState()->getInstanceSphereIndex());
    return context.hasState(index) ? context.getCurrentSetting(index) : ZENTVQSetting();
}

void ZENTVQ3DDialog::create()
{
    ZENTVQControlDialog::create();
    // Set before the early return, so it is valid even when no wizard is available.
    s_instanceIndex = getState()->getInstanceSphereIndex();
    if (!getIsWizardAvailableHere() || m_shapeCreateState == nullptr) {
        return;
    }
    std::uint32_t old = 0;
    // The order matters: the shape and tool counts belong to the chosen device and shape, so the
    // device is set first, then the shape, then the tool. updateListMaxima reads those counts and
    // therefore follows. The previous indices returned in old are not needed here.
    m_shapeCreateState->setDeviceIndex(read(posDeviceSettingIndex).getUnsignedLong(), old);
    m_shapeCreateState->setObjectIndex(read(shapeTypeSettingIndex).getUnsignedLong(), old);
    m_shapeCreateState->setToolIndex(read(shapeToolSettingIndex).getUnsignedLong(), old);
    updateListMaxima();
    showShapeView();
}

void ZENTVQ3DDialog::destroy()
{
    ZENTVQControlDialog::destroy();
    // The arm job polls these; the dialog that started it is going.
    ZENTVQ3DSphere::setJobFinished(true);
    ZENTVQ3DSphere::setCancelRequested(true);
    // restoreView reads settings through the state, so it is skipped once there is none. After it
    // has posted a view it forgets the saved one, so the second destroy() made by the destructor
    // does not post it again.
    if (getState() != nullptr) {
        restoreView();
    }
}

// The silent twin of getPositionDeviceName, for filling a whole list without a log line per
// unnamed value. A value past the names becomes its number, so 7 gives "7".
std::string ZENTVQ3DDialog::getPositionDeviceNameQuietly(std::uint32_t value)
{
    return value < numberOfPositionDevices ? std::string(positionDeviceNames[value]) : std::to_string(value);
}

std::string ZENTVQ3DDialog::getPositionDeviceName(std::uint32_t value)
{
    if (value < numberOfPositionDevices) {
        return positionDeviceNames[value];
    }
    // The wizard library may know more devices than the fixed list names.
    ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
        u"3D dialog: position device %lu has no name among the %lu known ones.\n", value, numberOfPositionDevices);
    return std::to_string(value);
}

void ZENTVQ3DDialog::createMenu0Controls()
{
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    // The dialog name and the access data are loaded before the first getEntry. The entry lambda
    // below refers to this local object, so it must not outlive the method.
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const std::int32_t scanState = read(cScanStateSettingIndex).getLong();

    ZENTVQButtonSuggester* go = nullptr;
    createButton(stateButtonSettingIndex, ZENTSize2(scanButtonWidth, goButtonHeight), entry("Go"), true, false, true,
        threeDGoStyle, 0, &go, true);
    // A dialog opened in the middle of a scan has to match it: in scan states 4 and 5 the go
    // button carries the Stop title, and in 5 the pause button also shows as on. Both pointers
    // stay null if createButton hands no button back.
    if (go != nullptr && (scanState == 4 || scanState == 5)) {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        go->setTitle(ini->getString(ini->getTextSectionIndex(ZENTString("CScanDialog")), ZENTString("Stop")));
    }
    ZENTVQButtonSuggester* pause = nullptr;
    createButton(pauseButtonSettingIndex, ZENTSize2(scanButtonWidth, pauseButtonHeight), entry("Pause"), true, false,
        true, threeDLowerStyle, gap, &pause, true);
    if (pause != nullptr && scanState == 5) {
        pause->showValue(ZENTVQValue(true));
    }
    columnGap();

    const ZENTSize2 dial(dialWidth, dialHeight);
    const std::uint32_t deviceValue = read(posDeviceSettingIndex).getUnsignedLong();
    const std::string device = getPositionDeviceName(deviceValue);
    // A value past the fixed names reads as its number, so that the dial
    // never looks past its list.
    const std::uint32_t deviceCount = std::max(numberOfPositionDevices, deviceValue + 1);
    ZENTSequence<ZENTString> deviceNames(deviceCount);
    for (std::uint32_t i = 0; i < deviceCount; ++i) {
        deviceNames[i] = ZENTString(getPositionDeviceNameQuietly(i).c_str());
    }
    string_vector objects;
    // The shape and tool lists are built for the device stored at this moment. Later changes
    // replace the strings through setTextDialStrings in the reactions below.
    ZENTVQWizardUtilities::getCompatibleObjects(device, objects);
    string_vector tools;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const std::string folder = ZENTVQWizardUtilities::getWizardDirectoryName(toEightBit(info->getProgramFolder()));
        ZENTVQWizardUtilities::getCompatibleTools(folder, device, tools);
    }
    const ZENTValue step(std::uint32_t(1));
    createTextDialArrows(
        posDeviceSettingIndex, entry("PosDevice"), threeDUnitPlain, step, dial, deviceNames, 1, nullptr);
    createTextDialArrows(
        shapeTypeSettingIndex, entry("ShapeType"), threeDUnitPlain, step, dial, toSequence(objects), 1, nullptr);
    createTextDialArrows(
        shapeToolSettingIndex, entry("ShapeTools"), threeDUnitPlain, step, dial, toSequence(tools), 1, nullptr);
    columnGap();

    const ZENTSize2 box(editBoxWidth, editBoxHeight);
    createEditBox(shapeNameSettingIndex, entry("ShapeName"), threeDUnitPlain, box, true, 0, 0, 0, 1, true, 1, 2);
    // The box may be absent or of another kind, so both the cast and the edit control are tested
    // before use.
    if (auto* nameBox = dynamic_cast<ZENTVQEditBoxSuggester*>(findSuggester(shapeNameSettingIndex))) {
        if (ZENTEditBox* edit = nameBox->getEditBox()) {
            // A name is text; the box reads its entry whole.
            edit->setMode(ZENTEditBox::modeText);
            // Connected after the box's own slot, so it runs first.
            edit->getTextSignal().connect(
                new NodWinkFunction<ZENTVQ3DDialog, const ZENTString&>(this, &ZENTVQ3DDialog::onShapeNameEdited));
            // Puts back the name kept by applyShapeName, so controls that are built anew still
            // show it.
            edit->setText(m_shapeName, false);
        }
    }
    createEditBox(
        shapePitchSettingIndex, entry("ShapePitch"), threeDUnitMillimetres, box, false, 0, 0, 0, 1, true, 1, 2);

    // One row per button of the part column. The fields stand in a different order from
    // createButton's arguments, which take newColumn before switchSetting; the call below
    // therefore picks them by name. ShapeCreate opens the column, and CancelAll is set off from
    // the others by a gap.
    struct PartButton {
        const char* key;
        std::int32_t settingIndex;
        bool latching;
        bool switchSetting;
        bool newColumn;
        std::int32_t spacerHeight;
    };
    static const PartButton partButtons[] = {
        { "ShapeCreate", shapeCreateSettingIndex, false, true, true, 0 },
        { "IsTransientPart", isTransientPartSettingIndex, true, false, false, 0 },
        { "ShapeCalibrate", calibrateSettingIndex, false, true, false, 0 },
        { "TestPart", testPartSettingIndex, false, true, false, 0 },
        { "CancelAll", cancelAllSettingIndex, false, true, false, gap },
    };
    const ZENTSize2 button(dialWidth, buttonHeight);
    for (const PartButton& b : partButtons) {
        createButton(b.settingIndex, button, entry(b.key), b.latching, b.newColumn, b.switchSetting, threeDLowerStyle,
            b.spacerHeight, nullptr, true);
    }
    columnGap();
    createButton(testArmSettingIndex, button, entry("TestArm"), false, true, true, threeDLowerStyle, 0, nullptr, true);
    createButton(
        armDialogSettingIndex, button, entry("FaroDialog"), false, false, true, threeDLowerStyle, gap, nullptr, true);
    createButton(
        psiAngleSettingIndex, button, entry("CalcPsiAngle"), false, false, true, threeDLowerStyle, 0, nullptr, true);

    // Runs after the controls above have been created, since it enables or disables them by
    // setting index.
    setControlStates();
    updateListMaxima();
    // Has to follow setControlStates, which sets the same button: cancelling starts disabled
    // whatever that method decided.
    setEnabled(cancelAllSettingIndex, false);
}

// Sends a plain number as a suggestion for this dialog's sphere. The setting that suggest returns
// in result is dropped; the dialog reacts when the value arrives in accept().
void ZENTVQ3DDialog::suggestUnsigned(std::int32_t index, std::uint32_t value)
{
    ZENTVQSetting result;
    suggest(ZENTVQSetting(getState()->getInstanceSphereIndex(), index, threeDUnitPlain, value), result);
}

// Each dial's upper limit is a setting of its own, found at the dial's index plus maximumOffset.
// accept() catches these and has the dial refresh its range. Five devices give the limit 4;
// without a create state the limits are 0, which leaves one position.
void ZENTVQ3DDialog::updateListMaxima()
{
    const ZENTVQWizardShapeCreateState* state = m_shapeCreateState;
    suggestUnsigned(posDeviceSettingIndex + maximumOffset, lastIndexOf(state ? state->getNumberOfDevices() : 0));
    suggestUnsigned(shapeTypeSettingIndex + maximumOffset, lastIndexOf(state ? state->getNumberOfDeviceObjects() : 0));
    suggestUnsigned(shapeToolSettingIndex + maximumOffset, lastIndexOf(state ? state->getNumberOfDeviceTools() : 0));
}

// --- Views ------------------------------------------------------------------

void ZENTVQ3DDialog::postView(std::uint32_t view) const
{
    // Uses the static sphere index rather than getState(), unlike suggestUnsigned.
    ZENTVQSettingPoster().post(ZENTVQSetting(s_instanceIndex, viewSettingIndex, threeDUnitPlain, view));
}

void ZENTVQ3DDialog::showShapeView()
{
    // Application state 2 is scanning, as in setControlStates. The view is then left alone and
    // nothing is saved, so this call gives restoreView nothing to undo.
    if (read(applicationStateSettingIndex).getLong() == 2) {
        return;
    }
    // Must be read before the post below, which asks for another view.
    m_savedView = read(viewButtonSettingIndex).getUnsignedLong();
    postView(shapeView);
}

void ZENTVQ3DDialog::restoreView()
{
    // Nothing is posted if no view was saved or if the saved one is already showing. Clearing the
    // saved view after the post makes a repeated call harmless, for example an import followed by
    // destroy().
    if (m_savedView == noView || read(viewSettingIndex).getUnsignedLong() == m_savedView) {
        return;
    }
    postView(m_savedView);
    m_savedView = noView;
}

// --- Reactions ----------------------------------------------------------------

void ZENTVQ3DDialog::accept(const ZENTVQSetting& setting)
{
    // The base class handles the setting first; the switch then adds this dialog's own reactions,
    // and indices without a case need none.
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case goButtonStringSettingIndex:
        if (const ZENTString* text = setting.getText(); text != nullptr) {
            if (auto* go = dynamic_cast<ZENTVQButtonSuggester*>(findSuggester(stateButtonSettingIndex))) {
                go->setTitle(*text);
                go->repaint(ZENTPaintEvent(true, true, false));
            }
        }
        break;
    case posDeviceSettingIndex:
        onPositionDeviceChanged(setting.getUnsignedLong());
        break;
    case shapeTypeSettingIndex:
        onShapeTypeChanged(setting.getUnsignedLong());
        break;
    case shapeToolSettingIndex:
        onShapeToolChanged(setting.getUnsignedLong());
        break;
    case shapeNameSettingIndex:
        if (const ZENTString* text = setting.getText(); text != nullptr) {
            // The name is stored before setControlStates runs, because that method validates
            // m_shapeName rather than the text of the setting. The other way round, the buttons
            // would follow the previous name.
            applyShapeName(*text);
        }
        setControlStates();
        break;
    case shapeCreateSettingIndex:
        // Locks the pitch once creation is requested. It stays so until another method that sets
        // this control, such as setControlStates, runs.
        setEnabled(shapePitchSettingIndex, false);
        break;
    case isCalibSettingIndex:
    case areSettingsLoadedSettingIndex:
    case applicationStateSettingIndex:
        setControlStates();
        break;
    case importSettingIndex:
        restoreView();
        break;
    case viewButtonSettingIndex:
        // Only a view the dialog switched away from is followed: a dialog
        // that never showed its view has nothing to restore.
        if (m_savedView != noView) {
            m_savedView = setting.getUnsignedLong();
        }
        break;
    case cancelAllSettingIndex:
        setEnabled(cancelAllSettingIndex, false);
        break;
    case posDeviceSettingIndex + maximumOffset:
    case shapeTypeSettingIndex + maximumOffset:
    case shapeToolSettingIndex + maximumOffset:
        // Taking the offset off again leads from the limit back to its dial: the limit of the
        // shape type refreshes the shape type dial. A dial that does not exist is skipped.
        if (ZENTVQStateGUISuggester* dial = findSuggester(index - maximumOffset)) {
            dial->refreshRange();
        }
        break;
    default:
        break;
    }
}

// First link of a chain: a new device resets the shape, and the shape's own reaction then resets
// the tool. If the create state refuses the index, neither the strings nor the other dials are
// touched.
void ZENTVQ3DDialog::onPositionDeviceChanged(std::uint32_t index)
{
    if (!getIsWizardAvailableHere() || m_shapeCreateState == nullptr) {
        return;
    }
    std::uint32_t old = 0;
    if (!m_shapeCreateState->setDeviceIndex(index, old)) {
        return;
    }
    setTextDialStrings(posDeviceSettingIndex, m_shapeCreateState->getDevices());
    // Committing the same device again keeps the chosen shape; a real change, say from 0 to 3,
    // goes on to reset it.
    if (old == index) {
        return;
    }
    // Position 0 fits any limit, so the dial's value is moved there before the new limit is
    // suggested.
    suggestUnsigned(shapeTypeSettingIndex, 0);
    suggestUnsigned(shapeTypeSettingIndex + maximumOffset, lastIndexOf(m_shapeCreateState->getNumberOfDeviceObjects()));
}

// Second link of the chain. The old index is not compared here: after a device change the shape
// may go from 0 to 0 and still have other tools, so the tool dial is reset on every accepted
// commit.
void ZENTVQ3DDialog::onShapeTypeChanged(std::uint32_t index)
{
    if (!getIsWizardAvailableHere() || m_shapeCreateState == nullptr) {
        return;
    }
    std::uint32_t old = 0;
    if (!m_shapeCreateState->setObjectIndex(index, old)) {
        return;
    }
    setTextDialStrings(shapeTypeSettingIndex, m_shapeCreateState->getObjects());
    suggestUnsigned(shapeToolSettingIndex, 0);
    suggestUnsigned(shapeToolSettingIndex + maximumOffset, lastIndexOf(m_shapeCreateState->getNumberOfDeviceTools()));
}

// End of the chain: no other dial depends on the tool, so its strings are all there is to update.
void ZENTVQ3DDialog::onShapeToolChanged(std::uint32_t index)
{
    if (!getIsWizardAvailableHere() || m_shapeCreateState == nullptr) {
        return;
    }
    std::uint32_t old = 0;
    if (!m_shapeCreateState->setToolIndex(index, old)) {
        return;
    }
    setTextDialStrings(shapeToolSettingIndex, m_shapeCreateState->getTools());
}

bool ZENTVQ3DDialog::getIsShapeNameValid(const ZENTString& name) const
{
    // The flag is taken and cleared before the first return, so even an empty name uses it up.
    // This changes shared state although the method is const, and setControlStates and
    // setJobControlsEnabled use the flag up in the same way.
    const bool ignoreLast = s_ignoreLastPart;
    s_ignoreLastPart = false;
    if (name.getLength() == 0) {
        return false;
    }
    ZENTVQWizardSettingsHandlerSingleton holder;
    ZENTVQWizardSettingsHandler* handler = holder.getInstance();
    ZENTVQWizardShapeSelectState* parts = handler != nullptr ? handler->getContext().selectState : nullptr;
    // Without the part list no name can clash.
    return parts == nullptr || !parts->getDoesPartExist(toEightBit(name), ignoreLast);
}

// Hides the main window while the message is up and holds the render lock for the whole method,
// the final repaint included. Without a sphere or window the message still appears. The inner
// scope lets go of the box before the window is shown again.
void ZENTVQ3DDialog::showDuplicateNameBox()
{
    ZENTVQMainWindow* window = m_sphere != nullptr ? m_sphere->getMainWindow() : nullptr;
    ZENTVQControlRR::Lock renderLock;
    if (window != nullptr) {
        window->setIsShown(false);
    }
    {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, getMessageBoxText(ZENTString("DuplicatePartName")));
    }
    if (window != nullptr) {
        window->setIsShown(true);
        window->repaint(ZENTPaintEvent(true, true, false));
    }
}

void ZENTVQ3DDialog::onShapeNameEdited(const ZENTString& text)
{
    // Typed text is checked without the allowance for the last part, so a flag left over from
    // elsewhere is dropped first.
    s_ignoreLastPart = false;
    const bool valid = getIsShapeNameValid(text);
    if (!valid) {
        showDuplicateNameBox();
    }
    // Name validity alone decides here. When the name is committed, accept() calls
    // setControlStates, which adds the conditions on arm, calibration and application state.
    setEnabled(shapeCreateSettingIndex, valid);
    setEnabled(isTransientPartSettingIndex, valid);
    setEnabled(shapePitchSettingIndex, valid);
}

void ZENTVQ3DDialog::applyShapeName(const ZENTString& name)
{
    // The create state gets the name if there is one. The member is kept in any case, since the
    // validity checks and a rebuilt edit box read it.
    if (m_shapeCreateState != nullptr) {
        m_shapeCreateState->setObjectName(toEightBit(name));
    }
    m_shapeName = name;
}

// --- Enabling -------------------------------------------------------------------

void ZENTVQ3DDialog::setControlStates()
{
    const std::int32_t application = read(applicationStateSettingIndex).getLong();
    ZENTVQ3DPositionDevice* arm = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    const bool armReady = arm != nullptr && arm->getIsConnected();
    const bool armPositioning = read(cScanDeviceSettingIndex).getLong() == 1;
    const bool loaded = read(areSettingsLoadedSettingIndex).getBool();
    // Evaluated before the return for state 3, so the one-shot flag is used up in that state too.
    const bool nameValid = getIsShapeNameValid(m_shapeName);
    const bool calibrating = read(isCalibSettingIndex).getBool();
    const bool calibrationPoints = read(calibrationPointsExistSettingIndex).getBool();
    const bool armShape = m_shapeCreateState != nullptr && m_shapeCreateState->getDevice() == "arm";
    const bool wizardAvailable = ZENTVQSystemInfo::getIsWizardAvailable();
    const bool instanceKind1 = ZENTVQSystemInfo::getInstanceKind() == 1;

    if (application == 3) {
        return;
    }
    const bool online = application == 0;
    const bool scanning = application == 2;
    // A connected arm is required just for shapes whose device is "arm"; an "encoder" shape can be
    // created without one.
    setEnabled(shapeCreateSettingIndex, online && nameValid && !calibrating && (armReady || !armShape));
    setEnabled(isTransientPartSettingIndex, online && nameValid && !calibrating);
    setEnabled(
        calibrateSettingIndex, online && armReady && armPositioning && loaded && !calibrating && calibrationPoints);
    setEnabled(testPartSettingIndex, online && armReady && armPositioning && loaded && !calibrating);
    // During a scan this button has to stay usable whatever the other settings say. Online it is
    // blocked only if settings are loaded, a calibration runs and the wizard is available, all
    // three together: calibrating without the wizard leaves it enabled.
    setEnabled(stateButtonSettingIndex, scanning || (online && !(loaded && calibrating && wizardAvailable)));
    setEnabled(pauseButtonSettingIndex, scanning);
    // Online, the arm tools need a connected arm and no calibration. In application state 1 they
    // also need the arm as positioning device and instance kind 1, but calibration is not looked
    // at. In state 2 the right-hand side is false, so scanning disables them.
    const bool armTools
        = online ? armReady && !calibrating : application == 1 && armReady && armPositioning && instanceKind1;
    for (const std::int32_t index : { testArmSettingIndex, armDialogSettingIndex, psiAngleSettingIndex }) {
        setEnabled(index, armTools);
    }
    // Device, shape, tool and name describe the part, so they can be changed online but not during
    // a calibration. The pitch below additionally needs a valid name and a connected arm.
    for (const std::int32_t index :
        { posDeviceSettingIndex, shapeTypeSettingIndex, shapeToolSettingIndex, shapeNameSettingIndex }) {
        setEnabled(index, online && !calibrating);
    }
    setEnabled(shapePitchSettingIndex, online && nameValid && armReady && !calibrating);
    // The counterpart of the rules above: cancelling needs a running calibration, where the other
    // online actions on the part are mostly blocked by one.
    setEnabled(cancelAllSettingIndex, online && armReady && armPositioning && calibrating);
}

// Switches the controls around a job. With false, everything set in this method goes off, except
// cancelling for a part test. With true, a control comes back only if its own conditions hold:
// calibrating, for instance, still needs loaded settings, arm positioning and calibration points.
// Application state and arm connection are not consulted, so a later setControlStates may decide
// differently.
void ZENTVQ3DDialog::setJobControlsEnabled(bool enabled, std::int32_t jobKind)
{
    const bool armPositioning = read(cScanDeviceSettingIndex).getLong() == 1;
    const bool loaded = read(areSettingsLoadedSettingIndex).getBool();
    const bool calibrationPoints = read(calibrationPointsExistSettingIndex).getBool();
    const bool nameValid = getIsShapeNameValid(m_shapeName);
    const bool calibrating = read(isCalibSettingIndex).getBool();

    setEnabled(testPartSettingIndex, armPositioning && loaded && enabled);
    setEnabled(calibrateSettingIndex, armPositioning && loaded && enabled && calibrationPoints);
    for (const std::int32_t index : { testArmSettingIndex, armDialogSettingIndex, psiAngleSettingIndex,
             stateButtonSettingIndex, posDeviceSettingIndex, shapeTypeSettingIndex, shapeToolSettingIndex,
             shapeNameSettingIndex, shapePitchSettingIndex }) {
        setEnabled(index, enabled);
    }
    setEnabled(shapeCreateSettingIndex, nameValid && !calibrating && enabled);
    setEnabled(isTransientPartSettingIndex, nameValid && !calibrating && enabled);
    // Cancelling runs opposite to the rest: it is available while a part test has the controls
    // locked and goes off when they return. Other job kinds leave the button as it was.
    if (jobKind == ZENTVQ3DSphere::jobKindTestPart) {
        setEnabled(cancelAllSettingIndex, !enabled);
    }
}
