/*
 * Builds the two pages of the gate dialog and decides which of their controls can be used. Each
 * page is made on the setting indices of gate 0, and when the active gate changes, accept passes
 * its number to setCurrentItem with the start and stride of the gate blocks. Incoming settings
 * reach accept, which recolours the swatch, refreshes dependent ranges or calls
 * updateControlStates. That method reads its conditions afresh from the state, so the order in
 * which settings arrive does not leave an old condition behind.
 */
#include "ZENTVQGateDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQState.h"

#include <vector>

namespace {

// Unit numbers passed to createTextDialArrows; unitPlain goes with the dials that step by a whole
// number.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetresPerSecond = 9;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t lowerButtonStyle = 1;

// The order matters: "Abs" stands last, so a count of numberOfGates (8) takes the gates alone and
// numberOfGates + 1 (9) adds "Abs" for the dials that choose a reference.
const char* const gateKeys[] = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7", "Abs" };
constexpr std::uint32_t numberOfGates = 8;

// Text i belongs to key i, so the order of the keys is the order of the options. The count must
// not exceed the length of the key array, which is not checked here.
ZENTSequence<ZENTString> textsOf(ZENTVQCustomerDialogEntries& entries, const char* const* keys, std::uint32_t count)
{
    ZENTSequence<ZENTString> texts(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        texts[i] = entries.getText(ZENTString(keys[i]));
    }
    return texts;
}

// For dials without option texts, such as velocity or start.
ZENTSequence<ZENTString> noStrings()
{
    return ZENTSequence<ZENTString>(0u);
}

const ZENTPaintEvent repaintWhole(true, true, true);

} // namespace

ZENTVQGateDialog::ZENTVQGateDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQGateDialog::~ZENTVQGateDialog() = default;

// The static local keeps the returned reference valid after the call.
const ZENTString& ZENTVQGateDialog::getDialogName() const
{
    static const ZENTString name("GateDialog");
    return name;
}

// The enabling rules read through this from the state, not from a control, so they also work for
// settings that have no control on the current page.
const ZENTVQSetting& ZENTVQGateDialog::stored(std::int32_t settingIndex) const
{
    return getState()->getSetting(settingIndex);
}

// Makes the swatch at the next place in the layout and keeps it in m_colourBlock, through which
// accept recolours it. No colour is chosen here; that happens when accept receives the active gate
// index.
void ZENTVQGateDialog::createColourBlock(const ZENTSize2& size)
{
    ZENTVQColourBlockControl* block = createFromClassFactory<ZENTVQColourBlockControl>(globalClassFactory);
    m_colourBlock = block;
    block->setParent(this);
    block->setLocationInDesignUnits(placeControl(size, true));
    block->setSizeInDesignUnits(size);
    block->create();
    addChild(block);
    refreshControlIndex();
    block->setIsVisible(true);
    // The swatch draws on the render thread, which skips a frozen control;
    // it is made frozen.
    block->setIsFrozen(false);
    // Asked for only after the control is unfrozen, since a frozen one would be skipped.
    block->repaint(repaintWhole);
}

// The order of the create calls is the layout: each control takes the next place, so moving a call
// moves its control.
void ZENTVQGateDialog::createMenu0Controls()
{
    // 0 means not decided yet; updateControlStates sets 1 when the gate has its own end and 2 when
    // another reference ends it.
    m_endByMode = 0;
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    // Every label first: a missing one leaves before any control exists.
    const ZENTSequence<ZENTString> gates = textsOf(*entries, gateKeys, numberOfGates);
    const ZENTSequence<ZENTString> gatesAndAbs = textsOf(*entries, gateKeys, numberOfGates + 1);
    static const char* const peakKeys[] = { "Largest", "Peak1", "Peak2", "Peak3", "Peak4", "Peak5", "Peak6", "Peak7",
        "Peak8", "Peak9", "Peak10", "Peak11", "Peak12", "Peak13", "Peak14", "PeakLast" };
    const ZENTSequence<ZENTString> peaks = textsOf(*entries, peakKeys, 16);
    static const char* const polarityKeys[] = { "RF", "Positive", "Negative" };
    const ZENTSequence<ZENTString> polarities = textsOf(*entries, polarityKeys, 3);
    static const char* const featureKeys[] = { "LeadFlank", "TrailFlank", "Peak" };
    const ZENTSequence<ZENTString> features = textsOf(*entries, featureKeys, 3);
    static const char* const levelKeys[] = { "Level", "Edge" };
    const ZENTSequence<ZENTString> levels = textsOf(*entries, levelKeys, 2);

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    // Reserves an empty place of no height; the returned location is dropped because only the
    // advance of the layout is wanted.
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSize2 button(pageButtonWidth, buttonHeight);
    const ZENTValue one(std::uint32_t(1));

    createTextDialArrows(activeIndexSettingIndex, entry("Gate"), unitPlain, one, dial, gates, 1, nullptr);
    createColourBlock(ZENTSize2(swatchWidth, dialHeight));
    columnGap();
    createButton(gateSetting(0, isActiveOffset), button, entry("Active"), true, true, false, lowerButtonStyle,
        buttonSpacer, nullptr, true);
    createButton(lockAllVelocitySettingIndex, button, entry("LockVel"), true, false, false, lowerButtonStyle,
        2 * buttonSpacer, nullptr, true);
    if (m_showAutoReGateButton) {
        createButton(enableAutoSwGateSettingIndex, button, entry("DisableAutoReGate"), true, false, false,
            lowerButtonStyle, 2 * buttonSpacer, nullptr, true);
    }
    // Whichever button comes third in this group gets the double spacer: the auto re-gate button
    // when it is shown, otherwise this one.
    createButton(softwareGateNowSettingIndex, button, entry("ReGateNow"), false, false, true, lowerButtonStyle,
        m_showAutoReGateButton ? buttonSpacer : 2 * buttonSpacer, nullptr, true);
    createTextDialArrows(gateSetting(0, velocityOffset), entry("Velocity"), unitMetresPerSecond, ZENTValue(10.0), dial,
        noStrings(), 0, nullptr);
    createTextDialArrows(
        gateSetting(0, triggeredByOffset), entry("TrigBy"), unitPlain, one, dial, gatesAndAbs, 1, nullptr);
    columnGap();
    createTextDialArrows(
        gateSetting(0, startOffset), entry("Start"), unitMillimetres, ZENTValue(0.1), dial, noStrings(), 1, nullptr);
    createTextDialArrows(
        gateSetting(0, widthOffset), entry("Width"), unitMillimetres, ZENTValue(0.1), dial, noStrings(), 1, nullptr);
    createTextDialArrows(gateSetting(0, thresholdOffset), entry("Threshold"), unitPercent, ZENTValue(1.0), dial,
        noStrings(), 1, nullptr);
    columnGap();
    createTextDialArrows(gateSetting(0, amplitudePeakOffset), entry("AmpP"), unitPlain, one, dial, peaks, 1, nullptr);
    createTextDialArrows(gateSetting(0, depthPeakOffset), entry("ToFP"), unitPlain, one, dial, peaks, 1, nullptr);
    columnGap();

    // The polarity and feature selectors start disabled; the enabling
    // rules free them.
    const ZENTSize2 selectorButton(dialWidth, buttonHeight);
    // One flag for each button; the polarity and feature selectors both have three. The level
    // selector has two and is passed no flags.
    const ZENTSequence<bool> allDisabled(true, 3u);
    const auto selector = [&](std::int32_t settingIndex, const char* key, const ZENTSequence<ZENTString>& texts,
                              const ZENTSequence<bool>* disabled) {
        // The selector takes a plain array of strings, so the texts are copied into contiguous
        // storage, which lasts only until this lambda returns.
        std::vector<ZENTString> options;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            options.push_back(texts.getAt(i));
        }
        createRotatingButtonSelector(settingIndex, entries->getAccess(ZENTString(key)), texts.getSize(), options.data(),
            nullptr, nullptr, &selectorButton, 256, 1, disabled, false);
    };
    selector(gateSetting(0, polarityOffset), "PolarityRadioButtons", polarities, &allDisabled);
    selector(gateSetting(0, depthFeatureOffset), "FeatureRadioButtons", features, &allDisabled);
    selector(gateSetting(0, edgeLevelOffset), "LevelRadioButtons", levels, nullptr);
}

// The second page sets the end of a gate as a position or through a reference, where the first
// page offers a width.
void ZENTVQGateDialog::createMenu1Controls()
{
    m_endByMode = 0;
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    const ZENTSequence<ZENTString> gates = textsOf(*entries, gateKeys, numberOfGates);
    const ZENTSequence<ZENTString> gatesAndAbs = textsOf(*entries, gateKeys, numberOfGates + 1);

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTValue one(std::uint32_t(1));

    createTextDialArrows(activeIndexSettingIndex, entry("Gate"), unitPlain, one, dial, gates, 1, nullptr);
    createColourBlock(ZENTSize2(swatchWidth, dialHeight));
    columnGap();
    createTextDialArrows(
        gateSetting(0, startOffset), entry("Start"), unitMillimetres, ZENTValue(0.1), dial, noStrings(), 1, nullptr);
    createTextDialArrows(gateSetting(0, thresholdOffset), entry("Threshold"), unitPercent, ZENTValue(1.0), dial,
        noStrings(), 1, nullptr);
    createTextDialArrows(gateSetting(0, endByOffset), entry("EndBy"), unitPlain, one, dial, gatesAndAbs, 1, nullptr);
    columnGap();
    createTextDialArrows(
        gateSetting(0, endOffset), entry("End"), unitMillimetres, ZENTValue(0.1), dial, noStrings(), 1, nullptr);
}

void ZENTVQGateDialog::accept(const ZENTVQSetting& setting)
{
    // The base class handles the setting first; the active gate is read from the state after that.
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    const auto gate = static_cast<std::int32_t>(stored(activeIndexSettingIndex).getUnsignedLong());
    const std::int32_t first = gateSetting(gate, 0);
    switch (index) {
    case activeIndexSettingIndex:
        // Must come before updateControlStates: the controls were created for gate 0, while the
        // enabling rules address them by the indices of the active gate.
        setCurrentItem(setting.getUnsignedLong(), firstGateSettingIndex, gateStride);
        updateControlStates();
        // The index can arrive while no swatch exists. A value beyond the colour table falls back
        // to the first colour.
        if (m_colourBlock != nullptr) {
            const std::uint32_t value = setting.getUnsignedLong();
            m_colourBlock->setColour(value < ZENTVQGateSettingRenderObject::gateColours.size()
                    ? ZENTVQGateSettingRenderObject::gateColours[value]
                    : ZENTVQGateSettingRenderObject::gateColours[0],
                false);
        }
        break;
    case ditchAScanDataSettingIndex:
    case applicationStateSettingIndex:
    case lockAllVelocitySettingIndex:
        // These three settings are inputs of the enabling rules, so a change to one means working
        // them out again.
        updateControlStates();
        break;
    default:
        break;
    }
    // Truncating toward zero, as the indices below the block give negative
    // remainders that match nothing.
    const std::int32_t k = (index - firstGateSettingIndex) % gateStride;
    // k is the place of the setting within its gate block, and the second test admits the active
    // gate only. A new velocity makes the controls two and three indices further on refresh their
    // ranges; either may be absent.
    if (k == velocityOffset && index - velocityOffset == first) {
        for (std::int32_t bound : { index + 2, index + 3 }) {
            if (ZENTVQStateGUISuggester* control = findSuggester(bound)) {
                control->refreshRange();
            }
        }
    } else if (k == endByOffset) {
        // Runs for any gate's end reference. For a gate that is not active this merely repeats the
        // current result.
        updateControlStates();
    }
}

// Switches the buttons inside a selector, unlike setControlsDisabled, which takes a whole setting.
// Nothing happens when the page has no such selector or the control is of another type.
void ZENTVQGateDialog::setSelectorButtonsDisabled(std::int32_t settingIndex, bool disabled)
{
    auto* selector = dynamic_cast<ZENTVQRotatingButtonSelectorSuggester*>(findSuggester(settingIndex));
    if (selector == nullptr) {
        return;
    }
    // The count is fixed at three, so this suits the polarity and feature selectors but not the
    // two-button level selector.
    const ZENTSequence<bool> flags(disabled, 3u);
    selector->setButtonsDisabled(&flags);
    selector->repaint(repaintWhole);
}

// Sets each control it covers to enabled or disabled outright, so it can be repeated at will. Only
// the controls of the current menu are touched.
void ZENTVQGateDialog::updateControlStates()
{
    const std::int32_t application = stored(applicationStateSettingIndex).getLong();
    const bool offline = application == 1;
    const bool scanning = application == 2;
    const bool ditch = stored(ditchAScanDataSettingIndex).getBool();
    const bool lockVelocity = stored(lockAllVelocitySettingIndex).getBool();
    const auto gate = static_cast<std::int32_t>(stored(activeIndexSettingIndex).getUnsignedLong());
    // With ditch set, application state 1 locks but state 0 does not; state 2 locks either way.
    // Rules written as scanning || ditch are stricter: they also disable in state 0 with ditch
    // set.
    const bool locked = scanning || (offline && ditch);
    const auto disable
        = [this](bool disabled, std::int32_t settingIndex) { setControlsDisabled(disabled, settingIndex, -1); };
    // With noGate as reference the gate ends by its own width, so the first page frees the width
    // and the second disables the end position. Any other reference turns both round.
    const bool ownEnd = stored(gateSetting(gate, endByOffset)).getUnsignedLong() == noGate;

    switch (getCurrentMenu()) {
    case 0: {
        // Never disabled, so the gates can still be looked through during a scan.
        disable(false, activeIndexSettingIndex);
        disable(locked, gateSetting(gate, isActiveOffset));
        disable(locked, lockAllVelocitySettingIndex);
        disable(scanning || ditch, enableAutoSwGateSettingIndex);
        // Needs state 1 without ditch, so it is disabled in states other than 1 even where the
        // gate settings stay free.
        disable(!(offline && !ditch), softwareGateNowSettingIndex);
        // Leaves ditch out on purpose of the rule: in state 1 with ditch set, velocity stays
        // editable unless the velocity lock is on.
        disable(scanning || lockVelocity, gateSetting(gate, velocityOffset));
        disable(locked, gateSetting(gate, triggeredByOffset));
        disable(locked, gateSetting(gate, startOffset));
        disable(locked, gateSetting(gate, thresholdOffset));
        disable(locked, gateSetting(gate, edgeLevelOffset));
        // The interface gate's peaks and feature are fixed.
        const bool fixed = gate == 0 || locked;
        setSelectorButtonsDisabled(gateSetting(gate, polarityOffset), fixed);
        setSelectorButtonsDisabled(gateSetting(gate, depthFeatureOffset), fixed);
        disable(fixed, gateSetting(gate, amplitudePeakOffset));
        disable(fixed, gateSetting(gate, depthPeakOffset));
        m_endByMode = ownEnd ? 1 : 2;
        // Relies on m_endByMode from the line before: mode 2 means a reference sets the end, so
        // the width has no say.
        disable(m_endByMode == 2 || locked, gateSetting(gate, widthOffset));
        break;
    }
    case 1:
        disable(false, activeIndexSettingIndex);
        disable(locked, gateSetting(gate, startOffset));
        disable(locked, gateSetting(gate, thresholdOffset));
        disable(scanning || ditch, gateSetting(gate, endByOffset));
        m_endByMode = ownEnd ? 1 : 2;
        // The mirror of the width rule on the first page: mode 1 disables the end position here.
        disable(m_endByMode == 1 || scanning || ditch, gateSetting(gate, endOffset));
        break;
    default:
        break;
    }
}
