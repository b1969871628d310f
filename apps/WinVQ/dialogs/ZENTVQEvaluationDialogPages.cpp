// The evaluation dialog's four pages: the defect tools, the selected
// shape's information with its two views, the acceptance thresholds, and
// the automatic detection of defect rectangles.

#include "ZENTVQEvaluationDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTVQCustomerDialogEntries.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitSquareMillimetres = 43;
constexpr std::int32_t buttonStyle = 1;
// An entry's access kind for a control the user does not see.
constexpr std::uint32_t accessLeftOut = 2;

using Dialog = ZENTVQEvaluationDialog;

// The shares are cut to whole design units: panelWidth is 4840 * 4 / 3 = 6453 and toolHeight is
// 1628 * 15 / 16 = 1526.
const ZENTSize2 toolSize(Dialog::panelWidth, Dialog::toolHeight);
const ZENTSize2 panelButtonSize(Dialog::panelWidth, Dialog::buttonHeight);
const ZENTSize2 editSize(Dialog::panelWidth, Dialog::editBoxHeight);
const ZENTSize2 noteSize(Dialog::noteWidth, Dialog::noteHeight);
const ZENTSize2 wideButtonSize(Dialog::wideButtonWidth, Dialog::buttonHeight);
const ZENTSize2 dialSize(Dialog::dialWidth, Dialog::dialHeight);
const ZENTSize2 maskButtonSize(Dialog::maskButtonWidth, Dialog::maskButtonHeight);
const ZENTSize2 detectionButtonSize(Dialog::maskButtonWidth, Dialog::buttonHeight);
const ZENTSize2 csvButtonSize(Dialog::csvButtonWidth, Dialog::maskButtonHeight);
const ZENTSize2 limitEditSize(Dialog::dialWidth, Dialog::editBoxHeight);
const ZENTSize2 informationSize(Dialog::informationWidth, Dialog::dialHeight);
const ZENTSize2 statisticsSize(Dialog::statisticsWidth, Dialog::dialHeight);

// The dialog's entry list, named and loaded for the logged-on user.
std::unique_ptr<ZENTVQCustomerDialogEntries> loadEntries(const ZENTString& dialogName)
{
    // Each page function loads its own list and releases it on return, so the lambdas that capture
    // the list by reference must not be kept beyond the page function.
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(dialogName, true);
    entries->loadAccess();
    return entries;
}

// The language texts of the keys, in their order; a missing one throws.
std::vector<ZENTString> textsOf(ZENTVQCustomerDialogEntries& entries, std::initializer_list<const char*> keys)
{
    std::vector<ZENTString> texts;
    texts.reserve(keys.size());
    for (const char* key : keys) {
        texts.push_back(entries.getText(ZENTString(key)));
    }
    return texts;
}

ZENTSequence<ZENTString> sequenceOf(const std::vector<ZENTString>& texts)
{
    // The sequence gets its full size first and is then filled by index; an empty vector gives an
    // empty sequence.
    ZENTSequence<ZENTString> sequence(static_cast<std::uint32_t>(texts.size()));
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        sequence[i] = texts[i];
    }
    return sequence;
}

// The colour lists of the dials: the shapes' starts with red, the others
// with white.
const std::initializer_list<const char*> shapeColourKeys
    = { "Red", "Green", "Blue", "Turquoise", "Yellow", "Purple", "Grey", "White" };
// The place of a key in its list matters: Red is 0 in the shapes' list, 1 here and 2 in the mask
// list, which has Black as its second entry. A list must therefore not be swapped for another. The
// arrays behind these namespace-scope lists live as long as the lists do.
const std::initializer_list<const char*> colourKeys
    = { "White", "Red", "Green", "Blue", "Turquoise", "Yellow", "Purple", "Grey" };
const std::initializer_list<const char*> maskColourKeys
    = { "White", "Black", "Red", "Green", "Blue", "Turquoise", "Yellow", "Purple", "Grey" };

} // namespace

void ZENTVQEvaluationDialog::columnBreak()
{
    // Places an empty area of the gap's width and no height as a column of its own, which pushes
    // the controls that follow to the right. The width is read from m_columnGap at each call,
    // because page 0 may narrow it.
    placeControl(ZENTSize2(m_columnGap, 0), true);
}

ZENTSize2 ZENTVQEvaluationDialog::fitDials(std::int32_t count) const
{
    // Right after a column break: the dials start where the break's
    // column ends.
    const std::int32_t room = getSizeInDesignUnits().getdX() - (getColumnX() + m_columnGap);
    // The product is formed in 64 bits so that a large count cannot overflow. Four common dials
    // need 4 * 4840 = 19360 units, so a room of 20000 keeps the common size. A count of zero or
    // less also returns here, before the division below.
    if (count <= 0 || static_cast<std::int64_t>(count) * dialWidth <= room) {
        return dialSize;
    }
    // With a room of 16000, four dials become 4000 wide each. The division rounds down, so
    // together they never exceed the room; the lower bound of 1 keeps the width positive when no
    // room is left.
    return ZENTSize2(std::max<std::int32_t>(room / count, 1), dialHeight);
}

void ZENTVQEvaluationDialog::createMenu0Controls()
{
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto access = [&entries](const char* key) { return entries->getAccess(ZENTString(key)); };
    // The order has to match the tool type values that updateControlStates compares: Linear is 0
    // (toolLinear) and Circle is 2 (toolCircle). Inserting a text before either would disable the
    // height box for the wrong shape.
    const std::vector<ZENTString> tools
        = textsOf(*entries, { "Linear", "Rectangle", "Circle", "Ellipse", "FreeText", "Polygon" });
    const std::vector<ZENTString> areaTypes = textsOf(*entries, { "Samples", "Geometric" });
    const bool tScan = getHasTScanState();
    // The page's columns (two of tools, the preset size, the note, two of
    // tips and switches), its five gaps and four colour dials of the
    // common width: where the dialog is narrower than that (the narrowest
    // screens the program takes) the gaps shrink to a quarter, so that the
    // dials keep room for their titles.
    constexpr std::int32_t wholePageWidth = 5 * panelWidth + noteWidth + 5 * columnBreakWidth + 4 * dialWidth;
    // The whole page needs 5 * 6453 + 9680 + 5 * 1024 + 4 * 4840 = 66425 units. A dialog of that
    // width keeps gaps of 1024, one unit less gives gaps of 256. The guard below frees nothing:
    // its deleter writes the common gap back when the function ends, by an exception too.
    m_columnGap = getSizeInDesignUnits().getdX() < wholePageWidth ? columnBreakWidth / 4 : columnBreakWidth;
    // The other pages keep the common gap, however this one ends.
    const std::unique_ptr<std::int32_t, void (*)(std::int32_t*)> commonGapAfter(
        &m_columnGap, [](std::int32_t* gap) { *gap = columnBreakWidth; });

    createRadioButtons(toolTypeIndex, access("ToolTypeRadioButtons"), static_cast<std::uint32_t>(tools.size()),
        tools.data(), nullptr, nullptr, nullptr, &toolSize, 100, 100, 1, nullptr, true, 256, false);
    createButton(drawingEnabledIndex, toolSize, entry("Draw"), true, true, false, buttonStyle, 0, nullptr, true);
    createButton(
        deletePrimitiveEnabledIndex, toolSize, entry("Delete"), true, false, false, buttonStyle, 0, nullptr, true);
    createButton(deleteAllPrimitivesIndex, toolSize, entry("DeleteAll"), false, false, true, buttonStyle, buttonSpacer,
        nullptr, true);
    // Uses the gap chosen above; every break of this page has to come after that choice and before
    // the guard runs.
    columnBreak();

    createButton(
        generatePresetSizeIndex, toolSize, entry("GenPresetSize"), false, false, true, buttonStyle, 0, nullptr, true);
    createEditBox(presetSizeWIndex, entry("PresetSizeW"), unitMillimetres, editSize, false, 0, 0, 0, 0, true, 0, 0);
    createEditBox(presetSizeHIndex, entry("PresetSizeH"), unitMillimetres, editSize, false, 0, 0, 0, 0, true, 0, 0);
    columnBreak();

    createEditBox(annotationStringIndex, entry("DefectNote"), unitPlain, noteSize, true, 1, 8, 0, 1, true, 0, 0);
    // Matches applyActiveDefectDrop, which returns early for a T-scan instance and so never
    // addresses this button there. A change to one condition needs the same change in the other.
    if (!tScan) {
        createButton(saveDefectScanIndex, wideButtonSize, entry("SaveDefectScan"), false, false, true, buttonStyle, 550,
            nullptr, true);
    }
    // No width and the height of a button spacer: this leaves a vertical gap of 275 units within
    // the current column.
    placeControl(ZENTSize2(0, buttonSpacer), false);
    createRotatingButtonSelector(areaCalcTypeIndex, access("AreaType"), static_cast<std::uint32_t>(areaTypes.size()),
        areaTypes.data(), nullptr, nullptr, &wideButtonSize, 0, 1, nullptr, false);
    columnBreak();

    createButton(
        toolTipEnabledIndex, panelButtonSize, entry("ToolTip"), true, true, false, buttonStyle, 0, nullptr, true);
    createButton(
        toolTipFloatingIndex, panelButtonSize, entry("TTFloating"), true, false, false, buttonStyle, 0, nullptr, true);
    // The same setting as the first threshold dial of pages 2 and 3, shown here as an edit box in
    // percent with two decimals.
    createEditBox(referenceAmplitudeIndex, entry("RefPerc"), unitPercent, editSize, false, 0, 0, 0, 2, true, 0, 0);
    createButton(crossHairEnabledIndex, panelButtonSize, entry("CrossHair"), true, false, false, buttonStyle,
        buttonSpacer, nullptr, true);
    createButton(
        verboseEnabledIndex, panelButtonSize, entry("Verbose"), true, true, false, buttonStyle, 0, nullptr, true);
    createButton(
        snapIndex, panelButtonSize, entry("Snap"), true, false, false, buttonStyle, buttonSpacer, nullptr, true);
    // The last place in this column depends on the instance: a T-scan instance chooses the
    // position of the C-scan name, any other gets the button for saving the defect points.
    if (tScan) {
        const std::vector<ZENTString> positions = textsOf(*entries, { "Middle", "Left", "Right" });
        createRadioButtons(cScanNamePositionIndex, access("CScanNamePosition"),
            static_cast<std::uint32_t>(positions.size()), positions.data(), nullptr, nullptr, nullptr, &toolSize, 100,
            100, 1, nullptr, false, 256, false);
    } else {
        createButton(saveDefPsIndex, panelButtonSize, entry("SaveDefPoints"), false, false, true, buttonStyle, 256,
            nullptr, true);
    }
    columnBreak();

    // Every screen the program takes gets all four colour dials: on a narrow
    // one they share the room that is left.
    std::int32_t dials = 0;
    // Only dials the user will see share the room. If one of the four entries is left out, the
    // count is 3 and the others may be wider; if all are, fitDials gets 0 and returns the common
    // size.
    for (const char* key : { "Colour", "CrossHairColour", "ToolTipColour", "LabelColour" }) {
        dials += entry(key).access != accessLeftOut ? 1 : 0;
    }
    // Has to follow the column break directly, because fitDials measures from the column that the
    // break has just placed.
    const ZENTSize2 colourDialSize = fitDials(dials);
    // The colour dials run over places in a list of texts, so the step is a whole unsigned 1 and
    // not a fraction as on the threshold dials.
    const ZENTValue colourStep(std::uint32_t(1));
    createTextDialArrows(defectPrimitiveColourIndex, entry("Colour"), unitPlain, colourStep, colourDialSize,
        sequenceOf(textsOf(*entries, shapeColourKeys)), 0, nullptr);
    createTextDialArrows(crossHairColourIndex, entry("CrossHairColour"), unitPlain, colourStep, colourDialSize,
        sequenceOf(textsOf(*entries, colourKeys)), 0, nullptr);
    const ZENTSequence<ZENTString> colours = sequenceOf(textsOf(*entries, colourKeys));
    createTextDialArrows(
        toolTipColourIndex, entry("ToolTipColour"), unitPlain, colourStep, colourDialSize, colours, 0, nullptr);
    createTextDialArrows(
        labelColourIndex, entry("LabelColour"), unitPlain, colourStep, colourDialSize, colours, 0, nullptr);

    // Comes last because it acts on the controls just made. Without it they would not follow the
    // committed modes until one of the settings handled in accept is committed again.
    updateControlStates();
}

void ZENTVQEvaluationDialog::createMenu1Controls()
{
    // No updateControlStates follows on this page, since none of the settings it handles has a
    // control here.
    leaveDrawingModes();
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    // The two views and the description box all have to exist before the proposal that closes this
    // function; the answer to it would otherwise find nothing to fill.
    attachZoomView();
    columnBreak();
    createEditBox(verboseStringIndex, entries->getEntry(ZENTString("DefectInfo")), unitPlain, informationSize, true, 1,
        8, 0, 1, true, 0, 0);
    columnBreak();
    attachHistogramView();
    // The views and the box start empty: the shape finished while another
    // page was shown gives its description and histogram again.
    proposeFlag(updateDefectStatsIndex, true);
}

void ZENTVQEvaluationDialog::createThresholdControls(ZENTVQCustomerDialogEntries& entries)
{
    // The texts first: a missing one ends the page before any control.
    const std::vector<ZENTString> statuses = textsOf(entries, { "Above", "Below", "None" });
    const std::vector<ZENTString> maskColours = textsOf(entries, maskColourKeys);
    const auto entry = [&entries](const char* key) { return entries.getEntry(ZENTString(key)); };
    // The dials below show numbers and not texts, so they are given an empty list of texts.
    const ZENTSequence<ZENTString> numbers(0u);

    // On each of the four dials the step is one unit of the last decimal shown: 0.01 with 2
    // decimals, 0.001 with 3. Changing one without the other would give steps that cannot be seen,
    // or digits that a step does not reach.
    createTextDialArrows(referenceAmplitudeIndex, entry("ReferenceAmplitude"), unitPercent, ZENTValue(0.01), dialSize,
        numbers, 2, nullptr);
    createTextDialArrows(deltaAmplitudeIndex, entry("ReferenceAmplitudeDelta"), unitDecibels, ZENTValue(0.001),
        dialSize, numbers, 3, nullptr);
    createTextDialArrows(referenceTimeOfFlightIndex, entry("ReferenceTimeOfFlight"), unitMillimetres, ZENTValue(0.01),
        dialSize, numbers, 2, nullptr);
    createTextDialArrows(deltaTimeOfFlightIndex, entry("ReferenceTimeOfFlightDelta"), unitMillimetres, ZENTValue(0.001),
        dialSize, numbers, 3, nullptr);
    createRadioButtons(maskStatusIndex, entries.getAccess(ZENTString("MaskStatus")),
        static_cast<std::uint32_t>(statuses.size()), statuses.data(), nullptr, nullptr, nullptr, &maskButtonSize, 128,
        128, 1, nullptr, true, 0, false);
    // This selector takes the mask's own list of nine colours, the only one that contains Black.
    createRotatingButtonSelector(maskColourIndex, entries.getAccess(ZENTString("MaskColour")),
        static_cast<std::uint32_t>(maskColours.size()), maskColours.data(), nullptr, nullptr, &maskButtonSize, 128, 0,
        nullptr, false);
}

void ZENTVQEvaluationDialog::createMenu2Controls()
{
    leaveDrawingModes();
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    // Shared with page 3, so a change to the threshold controls shows on both pages. The entries
    // are handed over and not loaded a second time.
    createThresholdControls(*entries);
    // The gap is the common 1024 here, even if page 0 was built with 256 before, because page 0
    // restores it on leaving.
    columnBreak();
    createEditBox(thresholdAnnotationStringIndex, entries->getEntry(ZENTString("ThreshInfo")), unitPlain,
        informationSize, true, 1, 8, 0, 1, true, 0, 0);
    columnBreak();
    createEditBox(snrMultiplierIndex, entries->getEntry(ZENTString("SDMult")), unitPlain, limitEditSize, true, 0, 0, 0,
        1, true, 0, 0);
    // On this page it enables the four threshold dials; the multiplier and the information box are
    // not among the settings it handles.
    updateControlStates();
}

void ZENTVQEvaluationDialog::createMenu3Controls()
{
    leaveDrawingModes();
    const std::unique_ptr<ZENTVQCustomerDialogEntries> entries = loadEntries(getDialogName());
    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    createThresholdControls(*entries);
    // Follows the mask selectors without a column break. At 4500 + 256 = 4756 units it is a little
    // wider than they are.
    createButton(saveCSVIndex, csvButtonSize, entry("SaveCSV"), false, false, true, buttonStyle, 256, nullptr, true);
    columnBreak();

    createButton(generateMinDefectRectsIndex, detectionButtonSize, entry("GenMinRects"), false, true, true, buttonStyle,
        0, nullptr, true);
    // The stored value acts as a mode: while it is on, updateControlStates disables the two limit
    // boxes made next.
    createButton(generateAllDefectRectsIndex, detectionButtonSize, entry("GenAllRects"), true, false, false,
        buttonStyle, 0, nullptr, true);
    // Fixes what the limit boxes have in common, their size and numeric layout, so the calls give
    // only setting, title key, unit and decimals. It captures entry by reference and is used
    // within this function only.
    const auto limit
        = [this, &entry](std::int32_t settingIndex, const char* key, std::int32_t unit, std::int32_t decimals) {
              createEditBox(settingIndex, entry(key), unit, limitEditSize, false, 0, 0, 0, decimals, true, 0, 0);
          };
    // The title comes from the entry key and not from the setting's name: maxDefectAreaIndex is
    // shown under MinDefectArea and maxDefectLengthIndex under MinDefectLength. Look for the
    // setting index, not the title, when tracing a value.
    limit(maxDefectAreaIndex, "MinDefectArea", unitSquareMillimetres, 0);
    limit(maxDefectLengthIndex, "MinDefectLength", unitMillimetres, 0);
    columnBreak();

    // These three limits stay as they are when all rectangles are generated, since
    // updateControlStates does not handle them. The scalar has no unit and shows two decimals; the
    // length and the area threshold show none.
    limit(minDefectLengthIndex, "MinDetDefectLength", unitMillimetres, 0);
    limit(defectSepScalarIndex, "SepScalar", unitPlain, 2);
    limit(defectAreaThresholdIndex, "AreaThresh", unitPercent, 0);
    columnBreak();

    // Uses the same entry key, DefectInfo, as the description box of page 1, so title and access
    // are shared, but it shows another setting and is narrower: 24200 units against 26620.
    createEditBox(
        activeAreaStatsStringIndex, entry("DefectInfo"), unitPlain, statisticsSize, true, 1, 8, 0, 1, true, 0, 0);
    // Needed once the limit boxes exist, so that they open disabled when the generation of all
    // rectangles is already on.
    updateControlStates();
}
