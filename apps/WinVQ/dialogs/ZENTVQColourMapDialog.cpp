/*
 * Builds the two menus of the colour-map dialog from dials, buttons, edit boxes and drawn pickers.
 * Menu 0 chooses the view and the scheme and sets the range beside a histogram; menu 1 edits a
 * map, its blocks and their colours. Both builds first post whether the editor is open, then load
 * the user's entries, then make the controls in the order they are laid out. Pointers to some
 * controls are kept in members, which the release methods clear. Colours picked in menu 1 travel
 * by signal to the sphere, which must therefore be set before that menu is built.
 */
#include "ZENTVQColourMapDialog.h"

#include "Nods.h"
#include "ZENTClassFactory.h"
#include "ZENTColourEvent.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQHSVColourSwatchControl.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQTextDialArrowsSuggester.h"
// The pickers are connected to the sphere's colour slot; the sphere makes
// this dialog, so the dialogs cannot see the spheres' headers otherwise.
#include "../spheres/ZENTVQColourMapSphere.h"

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitZoom = 18;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitPanPercent = 35;
constexpr std::int32_t unitScale = 37;
constexpr std::int32_t lowerButtonStyle = 1;

const ZENTPaintEvent repaintWhole(true, true, true);

ZENTSequence<ZENTString> noStrings()
{
    return ZENTSequence<ZENTString>(0u);
}

} // namespace

ZENTVQColourMapDialog::ZENTVQColourMapDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
    // Both releases also serve as initialisation: the control pointers start null and the block
    // colour opaque black.
    releaseMenu0Controls();
    releaseMenu1Controls();
}

ZENTVQColourMapDialog::~ZENTVQColourMapDialog()
{
    // The placement it was made with, for whatever the main window shows
    // next in its place.
    try {
        setBottomViewType(0);
    } catch (ZENTException* e) {
        // An exception leaving a destructor ends the program. The exceptions are thrown as
        // pointers to heap objects, so the one caught here is deleted.
        delete e;
    }
}

const ZENTString& ZENTVQColourMapDialog::getDialogName() const
{
    static const ZENTString name("ColourMapDialog");
    return name;
}

std::int32_t ZENTVQColourMapDialog::instance() const
{
    return getState()->getInstanceSphereIndex();
}

// Asks for the setting through the instance, so it can belong to another state of that instance;
// getState()->getSetting reads the colour map's own.
ZENTVQSetting ZENTVQColourMapDialog::current(std::int32_t settingIndex) const
{
    return ZENTVQSetting(instance()).getCurrentSetting(settingIndex);
}

// For settings the build cannot go on without: a refusal throws, which ends the build of the menu.
// The accepted setting itself is not used.
void ZENTVQColourMapDialog::suggestOrThrow(const ZENTVQSetting& setting)
{
    ZENTVQSetting result;
    if (!suggest(setting, result)) {
        throw new ZENTExceptionVQColourMapDialogSuggestFailed;
    }
}

// Posted without looking at an answer, unlike suggestOrThrow; menu 0 posts false and menu 1 true,
// before either makes a control.
void ZENTVQColourMapDialog::postEditorOpen(bool open) const
{
    ZENTVQSettingPoster().post(ZENTVQSetting(instance(), colourMapEditorOpenSetting, unitPlain, open));
}

// Forgets the pointers and deletes nothing, since the controls are children of the dialog. The
// members must be filled again before they are used.
void ZENTVQColourMapDialog::releaseMenu0Controls()
{
    m_lowControl = nullptr;
    m_highControl = nullptr;
    m_panControl = nullptr;
    m_histogram = nullptr;
}

void ZENTVQColourMapDialog::releaseMenu1Controls()
{
    m_hsvSwatch = nullptr;
    m_blockSwatch = nullptr;
    m_colourBlock = nullptr;
    // The first channel committed after a return starts from opaque black.
    m_blockColour = opaqueBlack;
}

// Makes a drawn control and takes it through the steps by hand: parent, place, size, create,
// child, index. The placement moves the layout on, so the order of the calls decides the order on
// the screen.
template <typename Control> Control* ZENTVQColourMapDialog::createPicker(const ZENTSize2& size)
{
    Control* control = createFromClassFactory<Control>(globalClassFactory);
    control->setParent(this);
    try {
        control->setLocationInDesignUnits(placeControl(size, true));
    } catch (ZENTException*) {
        // The control is not yet a child, so nothing else would delete it; the rethrow passes the
        // same exception object on.
        delete control;
        throw;
    }
    control->setSizeInDesignUnits(size);
    control->create();
    addChild(control);
    refreshControlIndex();
    control->setIsVisible(true);
    // These controls draw on the render thread, which skips a frozen
    // control; they are made frozen.
    control->setIsFrozen(false);
    // After unfreezing, since a frozen control would skip the drawing.
    control->repaint(repaintWhole);
    return control;
}

// Settles which view the menu works on and returns one flag per view button, true for disabled, in
// the order of viewNames. It runs before the buttons are made, so they start on the settled
// choice.
ZENTSequence<bool> ZENTVQColourMapDialog::chooseView()
{
    // A colour-map state without its instance's (a sphere on its own) works
    // as in any other instance.
    const std::uint32_t view
        = ZENTVQSetting(instance()).hasState(instanceViewSetting) ? current(instanceViewSetting).getUnsignedLong() : 0u;
    if (view == 19 || view == 20 || view == 22) {
        // A T-scan instance works on its T-scan view only.
        suggestOrThrow(ZENTVQSetting(instance(), colourMapViewSetting, unitPlain, tScanViewChoice));
        // Starts with the six disabled, then frees B-1 and T-1; C-1 to C-4 stay off.
        ZENTSequence<bool> disabled(true, 6u);
        disabled[0] = false;
        disabled[5] = false;
        return disabled;
    }
    // A T-scan choice may be left over while its button, the sixth, is about to be disabled; view
    // 0 takes its place. Another choice is kept as it stands.
    if (getState()->getSetting(colourMapViewSetting).getUnsignedLong() == tScanViewChoice) {
        suggestOrThrow(ZENTVQSetting(instance(), colourMapViewSetting, unitPlain, 0u));
    }
    ZENTSequence<bool> disabled(false, 6u);
    disabled[5] = true;
    return disabled;
}

void ZENTVQColourMapDialog::createMenu0Controls()
{
    postEditorOpen(false);
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    const ZENTSequence<bool> disabled = chooseView();

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSize2 button(4000, buttonHeight);
    const ZENTSize2 viewButton(dialWidth * 3 / 4, buttonHeight);
    const ZENTValue tenth(0.1);

    const ZENTString viewNames[] = { ZENTString("B-1"), ZENTString("C-1"), ZENTString("C-2"), ZENTString("C-3"),
        ZENTString("C-4"), ZENTString("T-1") };
    createRadioButtons(colourMapViewSetting, entries->getAccess(ZENTString("ViewRadioButtons")), 6, viewNames, nullptr,
        nullptr, nullptr, &viewButton, radioButtonGap, radioButtonGap, 2, &disabled, true, 0, false);
    columnGap();
    createTextDialArrows(
        schemeIndexSetting, entry("Scheme"), unitPlain, ZENTValue(std::uint32_t(1)), dial, noStrings(), 1, nullptr);

    // Empties the list first, so that a rebuild does not leave pointers from an earlier build
    // among the new ones.
    m_schemeControls.setSize(0);
    // A pointer is still null if its control was not made, and a null must not enter the list.
    const auto keep = [this](ZENTControl* control) {
        if (control != nullptr) {
            m_schemeControls.append(control);
        }
    };
    createTextDialArrows(firstGroupSetting + 1, entry("Low"), unitPercent, tenth, dial, noStrings(), 1, &m_lowControl);
    keep(m_lowControl);
    createTextDialArrows(
        firstGroupSetting + 2, entry("High"), unitPercent, tenth, dial, noStrings(), 1, &m_highControl);
    keep(m_highControl);
    createTextDialArrows(panSetting, entry("Pan"), unitPanPercent, tenth, dial, noStrings(), 1, &m_panControl);
    keep(m_panControl);
    ZENTVQButtonSuggester* autoButton = nullptr;
    createButton(
        autoSetButtonSetting, button, entry("Auto"), false, true, true, lowerButtonStyle, buttonGap, &autoButton, true);
    keep(autoButton);
    ZENTVQButtonSuggester* reverseButton = nullptr;
    createButton(firstGroupSetting + 4, button, entry("Rev"), true, false, false, lowerButtonStyle, buttonGap,
        &reverseButton, true);
    keep(reverseButton);
    columnGap();
    // No pointer is asked for, so the zoom stays out of m_schemeControls, as the scheme dial does.
    createTextDialArrows(firstGroupSetting + 3, entry("Zoom"), unitZoom, tenth, dial, noStrings(), 1, nullptr);

    // Nine halves of a dial, beside the range controls.
    m_histogram = createPicker<ZENTVQColourMappedScanHistogramControl>(ZENTSize2(dialWidth * 9 / 2, dialHeight));

    // Each build starts from scheme 0, suggested after the controls exist so that they can show
    // what it brings; a refusal throws before the control states are set.
    suggestOrThrow(ZENTVQSetting(instance(), schemeIndexSetting, unitPlain, 0u));
    setControlStates(true);
}

void ZENTVQColourMapDialog::createMenu1Controls()
{
    postEditorOpen(true);
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSize2 narrowButton(dialWidth * 3 / 4, buttonHeight);
    const ZENTSize2 wideButton(dialWidth, buttonHeight);
    const ZENTSize2 editBox(dialWidth, editBoxHeight);
    const ZENTSize2 channelBox(dialWidth, editBoxHeight * 2 / 3);
    const ZENTValue one(std::uint32_t(1));
    // A push button suggests true once per press; a latching one its state.
    const auto push
        = [&](std::int32_t index, const char* key, const ZENTSize2& size, bool newColumn, std::int32_t gap) {
              createButton(index, size, entry(key), false, newColumn, true, lowerButtonStyle, gap, nullptr, true);
          };
    const auto latching = [&](std::int32_t index, const char* key, const ZENTSize2& size, std::int32_t gap) {
        createButton(index, size, entry(key), true, false, false, lowerButtonStyle, gap, nullptr, true);
    };
    // Edit boxes: the font scaled by the screen unless a ratio is given,
    // the title above the box unless a width ratio is given.
    const auto box = [&](std::int32_t index, const char* key, std::int32_t unit, const ZENTSize2& size, bool newColumn,
                         std::int32_t decimals) {
        createEditBox(index, entry(key), unit, size, newColumn, 0, 0, 0, decimals, true, 0, 0);
    };

    columnGap();
    push(newMapSetting, "New", narrowButton, false, 0);
    push(copyMapSetting, "Copy", narrowButton, false, 0);
    push(deleteMapSetting, "Del", narrowButton, false, 0);
    createTextDialArrows(mapIndexSetting, entry("MapIndex"), unitPlain, one, dial, noStrings(), 1, nullptr);
    // Called directly, not through box, because it gives a width ratio of 1 to 8 and so has no
    // title above it.
    createEditBox(paletteNameSetting, entry("Scheme"), unitPlain, editBox, false, 0, 0, 0, 1, false, 1, 8);
    latching(timeOfFlightSetting, "TOF", wideButton, buttonGap);
    latching(amplitudeSetting, "Amp", wideButton, buttonGap);
    box(scaleStartSetting, "MapStart", unitScale, editBox, true, 2);
    box(scaleEndSetting, "MapEnd", unitScale, editBox, false, 2);
    latching(lockSetting, "Lock", wideButton, buttonGap);
    box(blockCountSetting, "Blocks", unitPlain, editBox, true, 0);
    push(equalBlocksSetting, "Equal", wideButton, false, buttonGap);
    columnGap();
    createTextDialArrows(blockSelectorSetting, entry("Block"), unitPlain, one, dial, noStrings(), 1, nullptr);
    push(addBlockSetting, "Add", narrowButton, true, buttonGap);
    push(deleteBlockSetting, "Delete", narrowButton, false, 0);
    latching(smoothSetting, "Smooth", narrowButton, buttonGap);
    latching(linkSetting, "Link", narrowButton, 0);
    box(blockStartSetting, "BlockStart", unitScale, editBox, true, 2);
    box(blockEndSetting, "BlockEnd", unitScale, editBox, false, 2);

    // The same size as the three channel boxes that follow, which pass false for a new column and
    // so stack below it.
    m_colourBlock = createPicker<ZENTVQColourBlockControl>(channelBox);
    for (std::int32_t index : { blockRedSetting, blockGreenSetting, blockBlueSetting }) {
        const char* key = index == blockRedSetting ? "Red" : index == blockGreenSetting ? "Green" : "Blue";
        createEditBox(index, entry(key), unitPlain, channelBox, false, 5, 12, 0, 0, true, 0, 0);
    }
    columnGap();
    // The wheel's width and height from one edge: golden ratio by 4:3.
    constexpr std::int32_t swatchEdge = 6144;
    // In whole units: 6144 * 1618 / 1000 = 9940 wide and 6144 * 4 / 3 = 8192 high. Multiplying
    // first matters, as 1618 / 1000 or 4 / 3 alone would be cut to 1.
    m_hsvSwatch = createPicker<ZENTVQHSVColourSwatchControl>(ZENTSize2(swatchEdge * 1618 / 1000, swatchEdge * 4 / 3));
    columnGap();
    m_blockSwatch = createPicker<ZENTVQBlockColourSwatchControl>(ZENTSize2(swatchEdge, swatchEdge * 4 / 3));

    // A picked colour becomes the edited block's through the sphere; the
    // colour block's signal fills the swatch's recent colours.
    if (m_colourMapSphere != nullptr) {
        // Both swatches feed the same slot, so the sphere treats a picked colour alike whichever
        // was used. With no sphere set they are made but stay unconnected to it.
        m_hsvSwatch->getColourSignal().connect(new NodWinkFunction<ZENTVQColourMapSphere, const ZENTColourEvent&>(
            m_colourMapSphere, &ZENTVQColourMapSphere::onColourEvent));
        m_blockSwatch->getColourSignal().connect(new NodWinkFunction<ZENTVQColourMapSphere, const ZENTColourEvent&>(
            m_colourMapSphere, &ZENTVQColourMapSphere::onColourEvent));
    }
    if (m_colourBlock != nullptr) {
        // Connected here and not where the colour block is made, because the swatch that receives
        // the signal is created after it.
        m_colourBlock->getColourSignal().connect(
            new NodWinkFunction<ZENTVQBlockColourSwatchControl, const ZENTColourEvent&>(
                m_blockSwatch, &ZENTVQBlockColourSwatchControl::addRecentColour));
    }
}
