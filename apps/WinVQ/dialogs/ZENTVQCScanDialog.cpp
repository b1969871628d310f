// The C-scan dialog's construction and its two menus.

#include "ZENTVQCScanDialog.h"

#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitRatio = 18;

// The dialog's entry list, named and loaded for the logged-on user.
std::unique_ptr<ZENTVQCustomerDialogEntries> loadEntries(const ZENTString& dialogName)
{
    // The factory hands over a bare pointer; taking it into the unique_ptr at once frees the list
    // if naming or loading throws.
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(dialogName, true);
    entries->loadAccess();
    return entries;
}

ZENTSequence<ZENTString> noStrings()
{
    return ZENTSequence<ZENTString>(0u);
}

} // namespace

ZENTVQCScanDialog::ZENTVQCScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
    // Nothing here depends on them, but an installation without them is
    // incomplete.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("CScan");
    bool armEnable = false;
    ini->getBool(section, ZENTString("ArmEnable"), armEnable);
    if (!armEnable) {
        bool iniFileEnable = false;
        ini->getBool(section, ZENTString("INIFileEnable"), iniFileEnable);
    }
}

// The main window's destroy has unbound the controls.
ZENTVQCScanDialog::~ZENTVQCScanDialog() = default;

// The name is a function-local static, so the returned reference stays valid after the call. It
// picks both the entry list in loadEntries and the INI text section that supplies the word for
// Stop.
const ZENTString& ZENTVQCScanDialog::getDialogName() const
{
    static const ZENTString name("CScanDialog");
    return name;
}

// The flag is kept as well as applied, so a call made before the dialog has controls still counts:
// createScanButtons applies it once Go exists.
void ZENTVQCScanDialog::setIsGoDisabled(bool disabled)
{
    m_isGoDisabled = disabled;
    applyIsGoDisabled();
}

void ZENTVQCScanDialog::applyIsGoDisabled()
{
    // Without children there is no Go to set, and the stored flag waits for the build. The -1
    // stands in place of a last index where one setting is meant; a pair of indexes names a range.
    if (getNumberOfChildren() > 0) {
        setControlsDisabled(m_isGoDisabled, stateButtonSettingIndex, -1);
    }
}

// Reads the dialog's own state, so the state must be set first. The getter applied to the result
// must match the setting's type, as a mismatch throws.
const ZENTVQSetting& ZENTVQCScanDialog::stored(std::int32_t settingIndex) const
{
    return getState()->getSetting(settingIndex);
}

// Views count from 0, so the result goes straight into viewSetting: view 2 with gateOffset gives
// 9939 + 5 * 2 + 1 = 9950. The cast is there because those indexes are signed.
std::int32_t ZENTVQCScanDialog::getCurrentView() const
{
    return static_cast<std::int32_t>(stored(scanCurrentViewSettingIndex).getUnsignedLong());
}

void ZENTVQCScanDialog::createScanButtons()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    // The buttons are made to match a scan that may already be running when the menu is built:
    // states 4 and 5 turn Go's title into Stop, and state 5 also shows Pause pressed.
    const std::int32_t scanState = stored(cScanStateSettingIndex).getLong();

    ZENTVQButtonSuggester* go = nullptr;
    createButton(stateButtonSettingIndex, ZENTSize2(scanButtonWidth, goButtonHeight),
        entries->getEntry(ZENTString("Go")), true, false, true, 2, 0, &go, true);
    if (go != nullptr && (scanState == 4 || scanState == 5)) {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        go->setTitle(ini->getString(ini->getTextSectionIndex(getDialogName()), ZENTString("Stop")));
    }

    ZENTVQButtonSuggester* pause = nullptr;
    createButton(pauseButtonSettingIndex, ZENTSize2(scanButtonWidth, pauseButtonHeight),
        entries->getEntry(ZENTString("Pause")), true, false, true, 1, buttonSpacer, &pause, true);
    if (pause != nullptr) {
        // showValue sets the button without suggesting, so showing state 5 does not ask for
        // another pause.
        pause->showValue(ZENTVQValue(scanState == 5));
    }
    applyIsGoDisabled();
}

void ZENTVQCScanDialog::createMenu0Controls()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    // The order matters: the RelTo dial steps by 1 through these names, with Interface first and
    // Abs ninth. The array, the sequence size and the loop bound must keep the same count.
    static const char* const referenceKeys[]
        = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7", "Abs" };
    ZENTSequence<ZENTString> referenceNames(9u);
    for (std::uint32_t i = 0; i < 9; ++i) {
        referenceNames[i] = entries->getText(ZENTString(referenceKeys[i]));
    }
    std::vector<ZENTString> viewNames;
    // createRadioButtons gets a bare array with numberOfViews as its count, so these keys must
    // number four.
    for (const char* key : { "View1", "View2", "View3", "View4" }) {
        viewNames.push_back(entries->getText(ZENTString(key)));
    }
    const std::int32_t instance = getState()->getInstanceSphereIndex();
    const ZENTSize2 dial(dialWidth, dialHeight);
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };

    createScanButtons();
    createTextDialArrows(
        lengthSettingIndex, entry("Length"), unitMillimetres, ZENTValue(5.0), dial, noStrings(), 1, nullptr);
    // The dial's step is one element pitch, converted to the dial's unit: a pitch of 0.6 mm makes
    // it step by 0.6. With a loaded arm or INI file the dial is not made, which is why
    // refreshControlStates passes over it when the INI flag is set.
    if (!stored(hasLoadedArmSettingIndex).getBool() && !stored(loadIniSettingIndex).getBool()) {
        const double pitch = ZENTVQSetting(instance)
                                 .getCurrentSetting(elementPitchAbsoluteSettingIndex)
                                 .convert(unitMillimetres, false)
                                 .getDouble();
        createTextDialArrows(elementPitchSettingIndex, entry("BPitch"), unitMillimetres, ZENTValue(pitch), dial,
            noStrings(), 2, nullptr);
    }
    createTextDialArrows(
        pitchUSettingIndex, entry("Pitch"), unitMillimetres, ZENTValue(0.1), dial, noStrings(), 2, nullptr);
    columnGap();

    createTextDialArrows(zoomSettingIndex, entry("Zoom"), unitRatio, ZENTValue(0.1), dial, noStrings(), 2, nullptr);
    createPanDial(entry("PanLR"));
    createTextDialArrows(
        panVSettingIndex, entry("PanUD"), unitMillimetres, ZENTValue(1.0), dial, noStrings(), 1, nullptr);
    createTextDialArrows(
        aspectRatioSettingIndex, entry("AspRat"), unitRatio, ZENTValue(0.02), dial, noStrings(), 2, nullptr);
    columnGap();

    const ZENTSize2 fit(fitButtonWidth, smallButtonHeight);
    createButton(fitViewXYFreeAspectSettingIndex, fit, entry("FitXYA"), false, false, true, 1, 0, nullptr, true);
    createButton(fitViewXYSettingIndex, fit, entry("FitXYB"), false, false, true, 1, 0, nullptr, true);
    createButton(fitViewXSettingIndex, fit, entry("FitX"), false, false, true, 1, 0, nullptr, true);
    createButton(fitViewYSettingIndex, fit, entry("FitY"), false, false, true, 1, 0, nullptr, true);
    createButton(
        colourMapAutoResetSettingIndex, fit, entry("AutoReset"), true, false, false, 1, buttonSpacer, nullptr, true);
    columnGap();

    const ZENTSize2 viewOption(viewOptionWidth, smallButtonHeight);
    createRadioButtons(scanCurrentViewSettingIndex, entries->getAccess(ZENTString("ViewRadioButtons")), numberOfViews,
        viewNames.data(), nullptr, nullptr, nullptr, &viewOption, 512, 512, 1, nullptr, true, 0, false);
    const ZENTSequence<ZENTString> gateNames = ZENTCScanParameter::getGateNames();
    createTextDialArrows(viewSetting(0, gateOffset), entry("GateNo"), unitPlain, ZENTValue(std::uint32_t(1)), dial,
        gateNames, 1, nullptr);
    createTextDialArrows(viewSetting(0, relativeAmpOffset), entry("RelTo"), unitPlain, ZENTValue(std::uint32_t(1)),
        dial, referenceNames, 1, nullptr);
    // A rebuild makes RelTo on view 0's amplitude reference again, 9941, while the member may
    // still name, say, 9947 from view 1's time of flight. Without this reset
    // rebindRelativeIndexControl could find its target equal to the old value and return with the
    // new control still on 9941.
    m_relativeIndexSetting = viewSetting(0, relativeAmpOffset);
    rebindRelativeIndexControl();

    const ZENTSequence<ZENTString> metricNames = ZENTCScanParameter::getMetricNames();
    std::vector<ZENTString> metricTexts;
    for (std::uint32_t i = 0; i < metricNames.getSize(); ++i) {
        metricTexts.push_back(metricNames.getAt(i));
    }
    const ZENTSize2 option(optionWidth, smallButtonHeight);
    // Integer arithmetic: 2560 / 6 gives 426, a tighter vertical gap than the 512 used between the
    // view buttons.
    constexpr std::int32_t stackedGapY = 512 * 5 / 6;
    createRadioButtons(viewSetting(0, metricOffset), entries->getAccess(ZENTString("MetricRadioButtons")),
        static_cast<std::uint32_t>(metricTexts.size()), metricTexts.data(), nullptr, nullptr, nullptr, &option, 512,
        stackedGapY, 1, nullptr, true, 0, false);
    // The position is the value: 0 is 2D and 1 is 3D, as refreshControlStates tests and proposes
    // them.
    const ZENTString dimensionNames[] = { entries->getText(ZENTString("2D")), entries->getText(ZENTString("3D")) };
    createRadioButtons(viewSetting(0, dimensionOffset), entries->getAccess(ZENTString("ViewDimensionRadioButtons")), 2,
        dimensionNames, nullptr, nullptr, nullptr, &option, 512, stackedGapY, 1, nullptr, false, 0, false);

    // Last, because the enabling rules act on controls that already exist.
    refreshControlStates();
}

void ZENTVQCScanDialog::createPanDial(const ZENTVQCustomerDialogEntry& entry)
{
    // The dial reads its range as it is made: it is made under a wide
    // maximum, which is then put back as it was.
    const std::int32_t instance = getState()->getInstanceSphereIndex();
    // Index 3004 + 2 * 6994 = 16992, the pan's entry in the block of maximums.
    const std::int32_t maximumIndex = panUSettingIndex + maximumOffset;
    // A copy taken before the proposal, so that the same setting can be proposed back unchanged.
    const ZENTVQSetting previous = ZENTVQSetting(instance).getCurrentSetting(maximumIndex);
    ZENTVQStateProposer::propose(ZENTVQSetting(instance, maximumIndex, unitMetres, panLimitMetres));
    createTextDialArrows(panUSettingIndex, entry, unitMillimetres, ZENTValue(1.0), ZENTSize2(dialWidth, dialHeight),
        noStrings(), 1, nullptr);
    ZENTVQStateProposer::propose(previous);
}

void ZENTVQCScanDialog::createMenu1Controls()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    const ZENTSize2 size(flipButtonWidth, smallButtonHeight);
    struct Flip {
        std::int32_t settingIndex;
        const char* key;
    };
    static const Flip flips[]
        = { { flipUSettingIndex, "FlipU" }, { flipVSettingIndex, "FlipV" }, { rotate180SettingIndex, "Rotate180" } };
    bool first = true;
    for (const Flip& flip : flips) {
        ZENTVQButtonSuggester* button = nullptr;
        createButton(flip.settingIndex, size, entries->getEntry(ZENTString(flip.key)), true, first, true, 1,
            first ? buttonSpacer : 0, &button, true);
        // An image already flipped shows its button down; showValue suggests nothing, so building
        // the menu does not commit the flip again.
        if (button != nullptr && stored(flip.settingIndex).getBool()) {
            button->showValue(ZENTVQValue(true));
        }
        first = false;
    }
}
