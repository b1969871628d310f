// The T-scan dialog's two menus, the focused set's position controls and
// the gate dial's names.

#include "ZENTVQTScanDialog.h"

#include "Nods.h"
#include "ZENTButton.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <memory>

namespace {

constexpr std::int32_t tScanUnitPlain = 1;
constexpr std::int32_t tScanUnitMillimetres = 8;
constexpr std::int32_t tScanUnitRatio = 18;
constexpr std::int32_t tScanUnitDegrees = 23;
// The lower-button skins.
constexpr std::int32_t tScanButtonStyle = 1;

// The dialog's entry list, named and loaded for the logged-on user.
std::unique_ptr<ZENTVQCustomerDialogEntries> loadTScanEntries(const ZENTString& dialogName)
{
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(dialogName, true);
    entries->loadAccess();
    return entries;
}

ZENTSequence<ZENTString> noTScanStrings()
{
    return ZENTSequence<ZENTString>(0u);
}

// The settings these dials step are read as unsigned numbers, so the step carries the same type; a
// plain 1 would make it signed.
ZENTValue unsignedStep()
{
    return ZENTValue(std::uint32_t(1));
}

// Tells the sphere whether an angle arrow is held: the button's own change
// signal says only that the state changed, its button event says which way.
class TScanArrowPressedSlot : public NodWinkInterface<const ZENTButtonEvent&> {
public:
    // The sphere must not be null, as invoke calls it without a check; createPositionDial returns
    // before making a slot when there is none.
    explicit TScanArrowPressedSlot(ZENTVQTScanSphere* sphere)
        : m_sphere(sphere)
    {
    }
    // Any state but 0 counts as held, so the sphere hears of the release as well as the press.
    void invoke(const ZENTButtonEvent& e) override { m_sphere->onPositionArrowPressed(e.getState() != 0); }

private:
    ZENTVQTScanSphere* m_sphere; // not owned
};

} // namespace

ZENTVQTScanDialog::ZENTVQTScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQTScanDialog::~ZENTVQTScanDialog()
{
    // An exception leaving a destructor ends the program, so one thrown by destroy stops here.
    // Exceptions are thrown as pointers in this code, hence the catch by pointer and the delete.
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

const ZENTString& ZENTVQTScanDialog::getDialogName() const
{
    static const ZENTString name("TScanDialog");
    return name;
}

void ZENTVQTScanDialog::columnGap()
{
    placeControl(ZENTSize2(columnGapWidth, 0), true);
}

// The order of the table is the order down the column, which AddC opens. Five buttons of 1536 take
// 7680, and the spacers 275 + 137 + 550 + 137 + 550 (275 / 2 drops the half) take 1649, so 9329 in
// all; weigh any change of size against the dialog's height.
void ZENTVQTScanDialog::createCScanSetButtons(ZENTVQCustomerDialogEntries& entries)
{
    struct SetButton {
        const char* key;
        std::int32_t settingIndex;
        bool latching;
        bool switchSetting;
        bool newColumn;
        std::int32_t spacerHeight;
    };
    // With the bottom dialog's height the five and their spacers fill one
    // column.
    static const SetButton buttons[] = {
        { "AddC", addCScanSetSettingIndex, false, true, true, buttonGap },
        { "DelC", deleteCScanSetActivatedSettingIndex, true, false, false, buttonGap / 2 },
        { "GroupC", groupCScanSetSettingIndex, true, false, false, 2 * buttonGap },
        { "UngroupC", ungroupCScanSetActivatedSettingIndex, true, false, false, buttonGap / 2 },
        { "LockC", lockCScansSettingIndex, true, false, false, 2 * buttonGap },
    };
    const ZENTSize2 size(buttonWidth, buttonHeight);
    for (const SetButton& b : buttons) {
        // The arguments do not follow the order of the table's fields: newColumn goes in before
        // switchSetting. Both are bool, so a swap would compile.
        createButton(b.settingIndex, size, entries.getEntry(ZENTString(b.key)), b.latching, b.newColumn,
            b.switchSetting, tScanButtonStyle, b.spacerHeight, nullptr, true);
    }
}

void ZENTVQTScanDialog::createMenu0Controls()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadTScanEntries(getDialogName());
    // Read before any control is made: a missing text fails the menu whole.
    static const char* const referenceKeys[]
        = { "Abs", "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7" };
    ZENTSequence<ZENTString> referenceNames(9u);
    for (std::uint32_t i = 0; i < 9; ++i) {
        // A name's place in the list is the value it stands for, so the keys must keep their
        // order: 0 shows the text of Abs, 1 Interface, 2 Gate1 and 8 Gate7.
        referenceNames[i] = entries->getText(ZENTString(referenceKeys[i]));
    }
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const ZENTSize2 dial(dialWidth, dialHeight);

    createCScanSetButtons(*entries);
    columnGap();

    // The dial starts with the general gate names; setGateNames replaces them with those the
    // sphere gives.
    createTextDialArrows(focusGateIndexSettingIndex, entry("GateNo"), tScanUnitPlain, unsignedStep(), dial,
        ZENTCScanParameter::getGateNames(), 1, nullptr);
    const ZENTString metricTexts[] = { ZENTString("Amp"), ZENTString("ToF") };
    const ZENTSize2 option(optionWidth, buttonHeight);
    createRadioButtons(focusGateMetricSettingIndex, entries->getAccess(ZENTString("MetricRadioButtons")), 2,
        metricTexts, nullptr, nullptr, nullptr, &option, optionGap, optionGap, 1, nullptr, true, 0, false);
    createTextDialArrows(focusGateRelativeIndexSettingIndex, entry("RelTo"), tScanUnitPlain, unsignedStep(), dial,
        referenceNames, 1, nullptr);
    columnGap();

    createTextDialArrows(
        zoomSettingIndex, entry("Zoom"), tScanUnitRatio, ZENTValue(0.1), dial, noTScanStrings(), 2, nullptr);
    createTextDialArrows(
        panUSettingIndex, entry("PanLR"), tScanUnitMillimetres, ZENTValue(1.0), dial, noTScanStrings(), 1, nullptr);
    createTextDialArrows(
        panVSettingIndex, entry("PanUD"), tScanUnitMillimetres, ZENTValue(1.0), dial, noTScanStrings(), 1, nullptr);
    // The step of 0.02 needs the two decimals. The dial cuts a value down to its last decimal, so
    // with one decimal a turn to 1.02 would fall back to 1.0.
    createTextDialArrows(
        aspectRatioSettingIndex, entry("AspRat"), tScanUnitRatio, ZENTValue(0.02), dial, noTScanStrings(), 2, nullptr);

    const ZENTSize2 button(buttonWidth, buttonHeight);
    createButton(fitViewXYFreeAspectSettingIndex, button, entry("FitXYA"), false, true, true, tScanButtonStyle, 256,
        nullptr, true);
    createButton(
        fitViewXYSettingIndex, button, entry("FitXYB"), false, false, true, tScanButtonStyle, 0, nullptr, true);
    createButton(fitViewXSettingIndex, button, entry("FitX"), false, false, true, tScanButtonStyle, 0, nullptr, true);
    createButton(fitViewYSettingIndex, button, entry("FitY"), false, false, true, tScanButtonStyle, 0, nullptr, true);
    columnGap();

    struct Extent {
        const char* key;
        std::int32_t settingIndex;
        std::int32_t decimals;
    };
    // The three X boxes fill one column; the Y boxes form the next.
    static const Extent extents[] = {
        { "SizeX", spanUSettingIndex, 0 },
        { "PitchX", pitchUSettingIndex, 2 },
        { "IncX", incrementUSettingIndex, 1 },
        { "SizeY", spanVSettingIndex, 0 },
        { "PitchY", pitchVSettingIndex, 2 },
        { "IncY", incrementVSettingIndex, 1 },
    };
    const ZENTSize2 box(editBoxWidth, editBoxHeight);
    // Only SizeX asks for a new column. SizeY gets to the next one because three boxes of 3263,
    // 9789 in all, have filled the first; with a lower box it could end up below IncX.
    bool first = true;
    for (const Extent& extent : extents) {
        createEditBox(extent.settingIndex, entry(extent.key), tScanUnitMillimetres, box, first, 0, 0, 0,
            extent.decimals, true, 1, 2);
        first = false;
    }
}

// Binds the dial to the set focused at the moment of making; focusSet moves it afterwards. For set
// 2 the angle (offset 6) is at 24341 + 8 * 2 + 6 = 24363.
void ZENTVQTScanDialog::createPositionDial(
    ZENTVQCustomerDialogEntries& entries, const char* key, std::int32_t offset, std::int32_t unit, bool arrowsToo)
{
    const double step = unit == tScanUnitDegrees ? 0.5 : 1.0;
    const std::int32_t decimals = unit == tScanUnitDegrees ? 2 : 1;
    ZENTVQTextDialArrowsSuggester* made = nullptr;
    createTextDialArrows(setSetting(m_focusedSet, offset), entries.getEntry(ZENTString(key)), unit, ZENTValue(step),
        ZENTSize2(dialWidth, dialHeight), noTScanStrings(), decimals, &made);
    // A control the user may not see has nothing to tell; without a sphere
    // there is nobody to tell it to.
    if (made == nullptr || m_sphere == nullptr) {
        return;
    }
    // These connections come on top of the control's own, which do the proposing. The sphere hears
    // here that the dial is being dragged and, below, that the text is being changed.
    if (ZENTDial* dial = made->getDial()) {
        dial->getDragSignal().connect(
            new NodWinkFunction<ZENTVQTScanSphere, bool>(m_sphere, &ZENTVQTScanSphere::onPositionDialDragged));
    }
    if (ZENTEditBox* box = made->getEditBox()) {
        box->getChangeSignal().connect(
            new NodWinkFunction<ZENTVQTScanSphere, const ZENTEditBox*>(m_sphere, &ZENTVQTScanSphere::onPositionEdited));
    }
    if (!arrowsToo) {
        return;
    }
    // Both arrows report alike: the sphere learns that one is held or let go, but not which.
    for (ZENTButton* arrow : { made->getUpperArrow(), made->getLowerArrow() }) {
        if (arrow != nullptr) {
            arrow->getButtonSignal().connect(new TScanArrowPressedSlot(m_sphere));
        }
    }
}

void ZENTVQTScanDialog::createMenu1Controls()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadTScanEntries(getDialogName());
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };

    createCScanSetButtons(*entries);
    columnGap();

    // A new set number comes back through accept once it is committed, and it is there that the
    // three position dials below change over to the new set.
    createTextDialArrows(focusCScanSetIndexSettingIndex, entry("CSNo"), tScanUnitPlain, unsignedStep(),
        ZENTSize2(dialWidth, dialHeight), noTScanStrings(), 1, nullptr);
    createPositionDial(*entries, "PosX", positionUOffset, tScanUnitMillimetres, false);
    createPositionDial(*entries, "PosY", positionVOffset, tScanUnitMillimetres, false);
    createPositionDial(*entries, "Theta", thetaOffset, tScanUnitDegrees, true);
    // It does not fit below the angle dial and so heads the next column.
    createButton(useGatesSettingIndex, ZENTSize2(buttonWidth, buttonHeight), entry("UseGates"), false, false, true,
        tScanButtonStyle, 0, nullptr, true);
    columnGap();

    const ZENTString mergeTexts[] = { ZENTString("Z Ord."), ZENTString("L. Peak") };
    const ZENTSize2 option(buttonWidth, buttonHeight);
    createRadioButtons(cScanMergeAlgorithmSettingIndex, entries->getAccess(ZENTString("MergeAlgorithmRadioButtons")), 2,
        mergeTexts, nullptr, nullptr, nullptr, &option, optionGap, optionGap, 1, nullptr, true, 0, false);
    columnGap();

    createButton(canvasColourSettingIndex, ZENTSize2(wideButtonWidth, buttonHeight), entry("CanvasColour"), true, true,
        true, tScanButtonStyle, buttonGap, nullptr, true);

    // Whether gates can be used is decided once, as the menu is made.
    if (auto* useGates = dynamic_cast<ZENTControl*>(findWidget(useGatesSettingIndex))) {
        useGates->setIsDisabled(!getState()->getSetting(isGateModeActiveSettingIndex).getBool());
    }
}

void ZENTVQTScanDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    if (setting.getSettingIndex() != focusCScanSetIndexSettingIndex) {
        return;
    }
    const std::uint32_t set = setting.getUnsignedLong();
    const bool suggestingAll = ZENTVQSetting(getState()->getInstanceSphereIndex())
                                   .getCurrentSetting(suggestAllInProgressSettingIndex)
                                   .getBool();
    // During a suggest-all the stored positions may change while the set number stays the same.
    // focusSet then finds the controls already bound, but still reads their values again and shows
    // them.
    if (set == m_focusedSet && !suggestingAll) {
        return;
    }
    focusSet(set);
}

void ZENTVQTScanDialog::focusSet(std::uint32_t set)
{
    const std::uint32_t old = m_focusedSet;
    // Changed even when no position control is shown, so that a menu 1 made later binds its dials
    // to the right set.
    m_focusedSet = set;
    bool rebound = false;
    // Going from set 0 to set 2 moves the control at 24345 to 24361. The blocks are 8 apart and
    // offsets end at 7, so a control already moved is not met again under an old index. No control
    // is made here for offset 7, and the search passes over it.
    for (std::int32_t offset = positionUOffset; offset <= lastSetOffset; ++offset) {
        ZENTVQStateGUISuggester* control = findSuggester(setSetting(old, offset));
        if (control == nullptr) {
            continue;
        }
        const std::int32_t index = setSetting(set, offset);
        // The settings at one offset share their unit from set to set, so the control keeps its
        // range, step and decimals.
        control->bind(control->getUnit(), index, false);
        rebound = true;
        // Binding does not change what the control shows. The value is converted first because
        // showValue takes the number as being in the control's unit already.
        control->showValue(getState()->getSetting(index).convert(control->getUnit(), false));
    }
    if (rebound) {
        // The moved controls now answer to other settings, so the base's index of them is renewed,
        // once for all of them.
        refreshControlIndex();
    }
}

void ZENTVQTScanDialog::setGateNames(std::uint32_t count, const ZENTSequence<ZENTString>& names)
{
    (void)count;
    auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(findSuggester(focusGateIndexSettingIndex));
    if (dial == nullptr) {
        return;
    }
    dial->refreshRange();
    // setStrings looks up the committed gate index in this list at once, so the list must reach
    // that far: with three names the index has to be 0, 1 or 2.
    dial->setStrings(names);
}
