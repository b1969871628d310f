/*
 * Builds a menu of gain, mode, gradient and point controls and keeps it in step with the shared
 * state. createMenu0Controls lays the controls out and remembers the gradient dial. Committed
 * settings then arrive in accept, which passes them to the base dialog, changes the dial's step,
 * moves the depth and level controls to another point, or has updateControlStates work out again
 * what may be operated. Both accept and updateControlStates read the stored settings, so the state
 * must already hold a new value when accept is called for it.
 */
#include "ZENTVQTCGDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQState.h"
#include "ZENTVQTextDialArrowsSuggester.h"

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitDecibelsPerMillimetre = 11;
constexpr std::int32_t lowerButtonStyle = 1;

} // namespace

ZENTVQTCGDialog::ZENTVQTCGDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQTCGDialog::~ZENTVQTCGDialog() = default;

const ZENTString& ZENTVQTCGDialog::getDialogName() const
{
    static const ZENTString name("TCGDialog");
    return name;
}

const ZENTVQSetting& ZENTVQTCGDialog::stored(std::int32_t settingIndex) const
{
    // The state is used unchecked, so one must be set before a menu is built or a setting
    // accepted.
    return getState()->getSetting(settingIndex);
}

// Limits an active index to the last point, so an index equal to numberOfPoints gives
// numberOfPoints - 1. accept and updateControlStates both go through it and therefore address the
// same point's settings.
std::uint32_t ZENTVQTCGDialog::shownPoint(std::uint32_t activeIndex)
{
    return activeIndex < numberOfPoints ? activeIndex : numberOfPoints - 1;
}

// 0 selects the coarse step and any other value the fine one, matching the order of the two labels
// on the coarse/fine button.
double ZENTVQTCGDialog::gradientStep(std::uint32_t coarseFine)
{
    return coarseFine == 0 ? coarseGradientStep : fineGradientStep;
}

void ZENTVQTCGDialog::createMenu0Controls()
{
    // Cleared first, so that if loading the entries or an earlier control throws, accept finds
    // null and skips the step change instead of using a dial from a previous build.
    m_gradientDial = nullptr;
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    // The mode labels in the order of the modes' values.
    const ZENTString modes[] = { entries->getText(ZENTString("Log")), entries->getText(ZENTString("Custom")),
        entries->getText(ZENTString("TCGOff")) };

    const auto entry = [&entries](const char* key) { return entries->getEntry(ZENTString(key)); };
    const auto columnGap = [this] { placeControl(ZENTSize2(columnGapWidth, 0), true); };
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSize2 button(dialWidth, buttonHeight);
    const ZENTSequence<ZENTString> noStrings(0u);
    const auto commandButton = [&](std::int32_t settingIndex, const char* key) {
        createButton(
            settingIndex, button, entry(key), false, false, true, lowerButtonStyle, buttonSpacer, nullptr, true);
    };

    createTextDialArrows(gainSettingIndex, entry("Gain"), unitDecibels, ZENTValue(1.0), dial, noStrings, 1, nullptr);
    createRadioButtons(activeStateSettingIndex, entries->getAccess(ZENTString("ActiveStateRadioButtons")),
        numberOfModes, modes, nullptr, nullptr, nullptr, &button, 512, 512, 1, nullptr, true, 0, false);
    createButton(triggerPointSettingIndex, button, entry("Interface"), true, false, false, lowerButtonStyle,
        buttonSpacer, nullptr, true);
    columnGap();

    // The step comes from the stored coarse/fine setting, so a rebuilt menu starts with the step
    // that the button next to it shows. Later changes reach the dial through accept, using the
    // pointer handed back here.
    createTextDialArrows(logGradientSettingIndex, entry("Gradient"), unitDecibelsPerMillimetre,
        ZENTValue(gradientStep(stored(gradientCoarseFineSettingIndex).getUnsignedLong())), dial, noStrings, 2,
        &m_gradientDial);
    const ZENTString steps[]
        = { entries->getText(ZENTString("GradientCoarseAdjust")), entries->getText(ZENTString("GradientFineAdjust")) };
    createRotatingButtonSelector(gradientCoarseFineSettingIndex,
        entries->getAccess(ZENTString("GradientCoarseFineRotatingButton")), 2, steps, nullptr, nullptr, &button, 0, 0,
        nullptr, false);
    commandButton(convertSettingIndex, "Convert");
    columnGap();
    columnGap();

    createTextDialArrows(
        activeIndexSettingIndex, entry("Point"), unitPlain, ZENTValue(std::uint32_t(1)), dial, noStrings, 1, nullptr);
    commandButton(addPointSettingIndex, "Add");
    commandButton(removePointSettingIndex, "Rem");
    // Depth and level start out bound to the first point's two settings, depth at the base index
    // and level one above it. accept moves them when another point becomes active.
    createTextDialArrows(
        firstPointSettingIndex, entry("Depth"), unitMillimetres, ZENTValue(1.0), dial, noStrings, 1, nullptr);
    createTextDialArrows(
        firstPointSettingIndex + 1, entry("Level"), unitDecibels, ZENTValue(1.0), dial, noStrings, 1, nullptr);
}

void ZENTVQTCGDialog::accept(const ZENTVQSetting& setting)
{
    // The mode's range has one value more than the buttons: no button
    // stands for it, so the buttons keep their selection rather than fail
    // inside the commit.
    const bool unlabelledMode
        = setting.getSettingIndex() == activeStateSettingIndex && setting.getUnsignedLong() >= numberOfModes;
    // An unlabelled mode skips only the base class; the switch below still runs, so the enabled
    // states follow that mode. The setting index is tested before the value is read, because other
    // settings need not hold an unsigned number.
    if (!unlabelledMode) {
        ZENTVQControlDialog::accept(setting);
    }
    switch (setting.getSettingIndex()) {
    case applicationStateSettingIndex:
    case activeStateSettingIndex:
    case numberOfPointsSettingIndex:
        updateControlStates();
        break;
    case gradientCoarseFineSettingIndex:
        // The dial is missing until the menu has been built; the step is then chosen at creation,
        // so nothing is lost by skipping it here.
        if (m_gradientDial != nullptr) {
            m_gradientDial->setStep(ZENTValue(gradientStep(stored(gradientCoarseFineSettingIndex).getUnsignedLong())));
        }
        break;
    case activeIndexSettingIndex: {
        // The selector's range reaches one beyond the last point; the
        // settings after the last point's are the state's own, so the
        // point controls go no further than the last point.
        const std::uint32_t active = setting.getUnsignedLong();
        // Only the controls are held back; the active index in the state stays as it was
        // committed.
        if (active >= numberOfPoints) {
            ZENTSysLogSingleton::getInstance()->log(4,
                "TCG dialog: point %u is beyond the %u points; the point controls stay on point %u", active,
                numberOfPoints, numberOfPoints - 1);
        }
        // The controls move before updateControlStates runs below, since that addresses depth and
        // level by the setting indices of the newly shown point.
        setCurrentItem(shownPoint(active), firstPointSettingIndex, pointStride);
        if (!stored(onlineStateSettingIndex).getBool()) {
            paint(ZENTPaintEvent(true, true, false));
        }
        updateControlStates();
        break;
    }
    default:
        break;
    }
}

// Derives each control's state afresh from the stored settings, so it can be called after any
// change and in any order. Everything here is disabled unless the application state is 0; beyond
// that, the gradient and conversion need the log mode and the point controls the custom mode.
void ZENTVQTCGDialog::updateControlStates()
{
    const bool idle = stored(applicationStateSettingIndex).getLong() == 0;
    const std::uint32_t mode = stored(activeStateSettingIndex).getUnsignedLong();
    const bool log = idle && mode == modeLog;
    const bool custom = idle && mode == modeCustom;
    const std::uint32_t points = stored(numberOfPointsSettingIndex).getUnsignedLong();
    const std::uint32_t active = stored(activeIndexSettingIndex).getUnsignedLong();
    // Points lie pointStride settings apart: for active point 2 the depth is at
    // firstPointSettingIndex + 2 * pointStride and the level one after it. The limited index keeps
    // this inside the points' own settings.
    const std::int32_t depth = firstPointSettingIndex + pointStride * static_cast<std::int32_t>(shownPoint(active));
    const auto disable
        = [this](bool disabled, std::int32_t settingIndex) { setControlsDisabled(disabled, settingIndex, -1); };

    disable(!idle, gainSettingIndex);
    disable(!idle, activeStateSettingIndex);
    // Unlike the gradient or the points, this is usable in both the log and the custom mode.
    disable(!idle || mode == modeOff, triggerPointSettingIndex);
    disable(!log, logGradientSettingIndex);
    disable(!custom, addPointSettingIndex);
    // Point 0 stays, and at least two points make a curve.
    disable(!(custom && points > 2 && active != 0), removePointSettingIndex);
    disable(!custom, depth);
    disable(!custom, depth + 1);
    disable(!log, convertSettingIndex);
    disable(!custom, activeIndexSettingIndex);
}
