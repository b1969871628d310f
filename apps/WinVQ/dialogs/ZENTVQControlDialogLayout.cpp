// The control dialog's column layout and its eight creation operations.

#include "ZENTVQControlDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTEditBox.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQState.h"
#include "ZENTVQSwitchSuggester.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::uint32_t accessLocked = 1;
// Any access value other than these two creates the control unlocked.
constexpr std::uint32_t accessLeftOut = 2;

ZENTString skin(const char* name)
{
    return ZENTString((std::string("skins\\") + name).c_str());
}

} // namespace

// Fills a column from top to bottom, then moves right by the width of the widest control in it.
// With a layout height of 10076, three controls of 3000 by 3263 land at y 0, 3263 and 6526; a
// fourth would end at 13052, so it opens a column at x 3000, y 0. Each call uses up the space it
// returns, so call it once per control and in the order of display.
ZENTPoint2 ZENTVQControlDialog::placeControl(const ZENTSize2& size, bool newColumn)
{
    const ZENTSize2 dialog = getSizeInDesignUnits();
    const std::int32_t width = dialog.getdX();
    // Tested before anything is changed, so this throw leaves the column position as it was.
    if (size.getdY() > m_layoutHeight || size.getdX() > width) {
        ZENTSysLogSingleton::getInstance()->log(6, "Insufficient Height: Item size (%d, %d) Dialog Size (%d, %d)",
            size.getdX(), size.getdY(), width, m_layoutHeight);
        throw new ZENTExceptionVQControlDialogInsufficientSpaceForControl;
    }
    // A control that exactly fills the rest of the column still fits. On an empty dialog the
    // column width is 0, so asking for a new column still starts at x 0.
    if (newColumn || m_columnY + size.getdY() > m_layoutHeight) {
        m_columnX += m_columnWidth;
        m_columnWidth = 0;
        m_columnY = 0;
    }
    if (m_columnX + size.getdX() > width) {
        ZENTSysLogSingleton::getInstance()->log(6,
            "About to create a new row, probably not enough width, we don't have any multi-row dialogs at the "
            "moment\n columnX %d, Item size (%d, %d) Dialog Size (%d, %d)",
            m_columnX, size.getdX(), size.getdY(), width, m_layoutHeight);
        m_columnX = 0;
        m_rowIndex += 1;
        m_columnWidth = 0;
        m_columnY = 0;
        if (static_cast<std::int64_t>(m_layoutHeight + 1) * m_rowIndex > dialog.getdY()) {
            throw new ZENTExceptionVQControlDialogInsufficientSpaceForControl;
        }
    }
    // The position is advanced first, so the control's own height is taken off again to get its
    // top edge: from y 3263 a control 2171 high moves the position to 5434 and is placed at 3263.
    // Later rows are shifted down by whole layout heights.
    m_columnY += size.getdY();
    m_columnWidth = std::max(m_columnWidth, size.getdX());
    return ZENTPoint2(m_columnX, m_rowIndex * m_layoutHeight + m_columnY - size.getdY());
}

void ZENTVQControlDialog::removeControl(ZENTGizmo* control)
{
    // The width has to be read before removeChild, as the control is deleted with it.
    m_columnX -= control->getWindowSizeInDesignUnits().getdX();
    removeChild(control);
    refreshControlIndex();
    // Side tabs count as a child, so the position is not reset here while they remain.
    if (getNumberOfChildren() == 0) {
        m_columnX = 0;
        m_columnY = 0;
    }
}

// Callers pass the same object twice, as the gizmo that gets the place and as the suggester that
// gets the binding. The state must be set, since its sphere index is read here. The range is read
// last, when state, unit, setting and instance are all known.
void ZENTVQControlDialog::placeAndBind(ZENTGizmo& widget, ZENTVQStateGUISuggester& suggester, const ZENTPoint2& at,
    const ZENTSize2& size, std::int32_t unit, std::int32_t settingIndex, bool readRange)
{
    widget.setParent(this);
    widget.setLocationInDesignUnits(at);
    widget.setSizeInDesignUnits(size);
    suggester.setState(m_state);
    suggester.bind(unit, settingIndex, false);
    suggester.setInstanceIndex(m_state->getInstanceSphereIndex());
    if (readRange) {
        suggester.refreshRange();
    }
}

// The creation operations call the widget's create before this and give up their own pointer to
// it; from here on the dialog owns it. The map is marked stale so that the next lookup includes
// the new child.
void ZENTVQControlDialog::adopt(ZENTGizmo* widget)
{
    addChild(widget);
    refreshControlIndex();
}

ZENTVQTextDialSuggester* ZENTVQControlDialog::createTextDial(std::int32_t settingIndex, std::int32_t unit,
    const ZENTSize2& size, ZENTVQCustomerDialogEntry entry, const ZENTSequence<ZENTString>& valueStrings)
{
    if (entry.access == accessLeftOut) {
        return nullptr;
    }
    // Held by the smart pointer until it is complete, so that a throw from placeControl, for
    // instance, does not leak it. The other creation operations do the same.
    std::unique_ptr<ZENTVQTextDialSuggester> dial(createFromClassFactory<ZENTVQTextDialSuggester>(globalClassFactory));
    placeAndBind(*dial, *dial, placeControl(size, true), size, unit, settingIndex, false);
    dial->bindWithUnit(unit, settingIndex); // its text in the same unit
    // Read after bindWithUnit, so that the range belongs to the final binding; placeAndBind was
    // told not to read it.
    dial->refreshRange();
    dial->setTitle(entry.text);
    dial->setIsLocked(entry.access == accessLocked);
    dial->create();
    dial->setStrings(valueStrings);
    ZENTVQTextDialSuggester* made = dial.release();
    adopt(made);
    return made;
}

void ZENTVQControlDialog::createTextDialArrows(std::int32_t settingIndex, ZENTVQCustomerDialogEntry entry,
    std::int32_t unit, ZENTValue step, const ZENTSize2& size, const ZENTSequence<ZENTString>& strings,
    std::int32_t decimals, ZENTVQTextDialArrowsSuggester** out)
{
    // Cleared first, so that the caller finds null when the entry is left out or a later step
    // throws.
    if (out != nullptr) {
        *out = nullptr;
    }
    if (entry.access == accessLeftOut) {
        return;
    }
    std::unique_ptr<ZENTVQTextDialArrowsSuggester> dial(
        createFromClassFactory<ZENTVQTextDialArrowsSuggester>(globalClassFactory));
    const ZENTPoint2 at = placeControl(size, true);
    // Step and decimals go in before the binding, because the dial rescales them to a new unit as
    // it binds. Set afterwards, they would replace the rescaled values.
    dial->setStep(step);
    dial->setDecimals(decimals);
    placeAndBind(*dial, *dial, at, size, unit, settingIndex, true);
    dial->setTitle(entry.text);
    dial->setIsLocked(entry.access == accessLocked);
    dial->setUpperArrowSkins(skin("uparrow_off.bmp"), skin("uparrow_on.bmp"));
    dial->setLowerArrowSkins(skin("downarrow_off.bmp"), skin("downarrow_on.bmp"));
    dial->create();
    // Asked for after create, and the dial may have no title box.
    if (ZENTEditBox* title = dial->getTitleBox()) {
        title->setText(entry.text, false);
    }
    dial->setStrings(strings);
    ZENTVQTextDialArrowsSuggester* made = dial.release();
    adopt(made);
    if (out != nullptr) {
        *out = made;
    }
}

ZENTVQRadioButtonsSuggester* ZENTVQControlDialog::createRadioButtons(std::int32_t settingIndex,
    std::uint32_t accessKind, std::uint32_t count, const ZENTString* texts, const ZENTString* firstSkins,
    const ZENTString* secondSkins, const ZENTString* background, const ZENTSize2* buttonSize, std::int32_t gapX,
    std::int32_t gapY, std::uint32_t columns, const ZENTSequence<bool>* disabled, bool newColumn,
    std::int32_t spacerHeight, bool fullHeight)
{
    if (accessKind == accessLeftOut) {
        return nullptr;
    }
    // Zero columns puts the options in a single row. Otherwise the rows are rounded up: 5 options
    // in 2 columns give (5 + 2 - 1) / 2 = 3 rows. With no options and no columns, across is 0 and
    // the division is skipped.
    const std::uint32_t across = columns == 0 ? count : columns;
    const std::uint32_t rows = across == 0 ? 0 : (count + across - 1) / across;
    const std::int32_t gx = static_cast<std::int32_t>(toPixelsX(static_cast<std::uint32_t>(gapX)));
    const std::int32_t gy = static_cast<std::int32_t>(toPixelsY(static_cast<std::uint32_t>(gapY)));
    const ZENTSize2 button = toPixels(*buttonSize);
    // One gap leads and one follows each button. Buttons of 40 by 24 pixels with gaps of 4, 2
    // across and 3 down, take 4 + 44 * 2 = 92 by 4 + 28 * 3 = 88 pixels. Full height adds one more
    // vertical gap to the width.
    const std::int32_t widthPixels
        = gx + (button.getdX() + gx) * static_cast<std::int32_t>(across) + (fullHeight ? gy : 0);
    const std::int32_t heightPixels = gy + (button.getdY() + gy) * static_cast<std::int32_t>(rows);
    const std::int32_t width = static_cast<std::int32_t>(toDesignUnitsX(static_cast<std::uint32_t>(widthPixels + 1)));
    const std::int32_t height = fullHeight
        ? getWindowSizeInDesignUnits().getdY() - static_cast<std::int32_t>(toDesignUnitsX(4))
        : static_cast<std::int32_t>(toDesignUnitsY(static_cast<std::uint32_t>(heightPixels + 1)));
    const ZENTSize2 size(width, height);

    if (spacerHeight != 0) {
        placeControl(ZENTSize2(0, spacerHeight), newColumn);
    }
    std::unique_ptr<ZENTVQRadioButtonsSuggester> radio(
        createFromClassFactory<ZENTVQRadioButtonsSuggester>(globalClassFactory));
    placeAndBind(*radio, *radio, placeControl(size, newColumn), size, 1, settingIndex, false);
    radio->setBackgroundSkin(background != nullptr ? *background : skin("control_box.bmp"));
    radio->setSpacing(gapX, gapY, fullHeight);
    radio->create();
    const ZENTString firstDefault = skin("lower_button_off_led.bmp");
    const ZENTString secondDefault = skin("lower_button_on_led.bmp");
    std::int32_t firstEnabled = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A locked group turns its options off whatever the list says. When a list is given, it
        // needs an entry for each option.
        const bool off = accessKind == accessLocked || (disabled != nullptr && disabled->getAt(i));
        radio->addOption(texts != nullptr ? &texts[i] : nullptr, firstSkins != nullptr ? firstSkins[i] : firstDefault,
            secondSkins != nullptr ? secondSkins[i] : secondDefault, *buttonSize, true, off,
            accessKind == accessLocked);
        if (!off && firstEnabled < 0) {
            firstEnabled = static_cast<std::int32_t>(i);
        }
    }
    // The first enabled option is the starting selection until a committed value is shown: with
    // options 0 and 1 disabled, it is option 2. If none is enabled, no selection is made here.
    if (firstEnabled >= 0) {
        radio->showValue(ZENTVQValue(static_cast<std::uint32_t>(firstEnabled)));
    }
    ZENTVQRadioButtonsSuggester* made = radio.release();
    adopt(made);
    return made;
}

ZENTVQRotatingButtonSelectorSuggester* ZENTVQControlDialog::createRotatingButtonSelector(std::int32_t settingIndex,
    std::uint32_t accessKind, std::uint32_t count, const ZENTString* texts, const ZENTString* firstSkins,
    const ZENTString* secondSkins, const ZENTSize2* buttonSize, std::int32_t gap, std::uint32_t columns,
    const ZENTSequence<bool>* disabled, bool newColumn)
{
    (void)columns; // one option shows at a time
    if (accessKind == accessLeftOut) {
        return nullptr;
    }
    const ZENTSize2 button = toPixels(*buttonSize);
    // Room for one button with a gap on either side, whatever the count: a button 40 pixels wide
    // with gaps of 4 takes 48.
    const std::int32_t widthPixels
        = button.getdX() + 2 * static_cast<std::int32_t>(toPixelsX(static_cast<std::uint32_t>(gap)));
    const std::int32_t heightPixels
        = button.getdY() + 2 * static_cast<std::int32_t>(toPixelsY(static_cast<std::uint32_t>(gap)));
    const ZENTSize2 size(static_cast<std::int32_t>(toDesignUnitsX(static_cast<std::uint32_t>(widthPixels + 1))),
        static_cast<std::int32_t>(toDesignUnitsY(static_cast<std::uint32_t>(heightPixels + 1))));
    std::unique_ptr<ZENTVQRotatingButtonSelectorSuggester> selector(
        createFromClassFactory<ZENTVQRotatingButtonSelectorSuggester>(globalClassFactory));
    placeAndBind(*selector, *selector, placeControl(size, newColumn), size, 1, settingIndex, false);
    selector->setSpacing(gap, gap, false);
    selector->create();
    const ZENTString firstDefault = skin("lower_button_on.bmp");
    const ZENTString secondDefault = skin("lower_button_off.bmp");
    for (std::uint32_t i = 0; i < count; ++i) {
        // Unlike in createRadioButtons, locking is passed on separately and does not mark the
        // options as disabled.
        selector->addOption(texts != nullptr ? &texts[i] : nullptr,
            firstSkins != nullptr ? firstSkins[i] : firstDefault,
            secondSkins != nullptr ? secondSkins[i] : secondDefault, *buttonSize, true,
            disabled != nullptr && disabled->getAt(i), accessKind == accessLocked);
    }
    ZENTVQRotatingButtonSelectorSuggester* made = selector.release();
    adopt(made);
    return made;
}

// Starts a column of its own, as the dials do; a later control that asks for no new column may
// still be placed below it.
ZENTVQSwitchSuggester* ZENTVQControlDialog::createSwitch(
    std::int32_t settingIndex, const ZENTSize2& size, ZENTVQCustomerDialogEntry entry)
{
    if (entry.access == accessLeftOut) {
        return nullptr;
    }
    std::unique_ptr<ZENTVQSwitchSuggester> control(createFromClassFactory<ZENTVQSwitchSuggester>(globalClassFactory));
    placeAndBind(*control, *control, placeControl(size, true), size, 1, settingIndex, false);
    control->setTitle(entry.text);
    control->setIsLocked(entry.access == accessLocked);
    control->create();
    ZENTVQSwitchSuggester* made = control.release();
    adopt(made);
    return made;
}

// Styles 0 and 2 decide alone; for any other style latching chooses, so style 1 with latching gets
// the led pair. Without latching, the up skin is the file named "on" and the down skin the one
// named "off". The results point to string literals, so the caller must not free them.
void ZENTVQControlDialog::getButtonSkins(std::int32_t style, bool latching, const char*& up, const char*& down)
{
    if (style == 0) {
        up = "tab_off.bmp";
        down = "tab_on.bmp";
    } else if (style == 2) {
        up = "go_off.bmp";
        down = "go_on.bmp";
    } else if (latching) {
        up = "lower_button_off_led.bmp";
        down = "lower_button_on_led.bmp";
    } else {
        up = "lower_button_on.bmp";
        down = "lower_button_off.bmp";
    }
}

void ZENTVQControlDialog::createButton(std::int32_t settingIndex, const ZENTSize2& size,
    ZENTVQCustomerDialogEntry entry, bool latching, bool newColumn, bool switchSetting, std::int32_t style,
    std::int32_t spacerHeight, ZENTVQButtonSuggester** out, bool releasesOnSecondClick)
{
    if (out != nullptr) {
        *out = nullptr;
    }
    if (entry.access == accessLeftOut) {
        return;
    }
    std::unique_ptr<ZENTVQButtonSuggester> button(createFromClassFactory<ZENTVQButtonSuggester>(globalClassFactory));
    bool buttonNewColumn = newColumn;
    // The spacer has no width and only moves the position down. It has already opened the new
    // column if one was asked for; asking again for the button would set y back to 0 and lose the
    // gap. A spacer of 1000 in a new column puts the button at y 1000.
    if (spacerHeight != 0) {
        placeControl(ZENTSize2(0, spacerHeight), newColumn);
        buttonNewColumn = false;
    }
    // setUnitDomain passes over both units, so a button keeps its binding when the unit domain
    // changes.
    placeAndBind(
        *button, *button, placeControl(size, buttonNewColumn), size, switchSetting ? 28 : 1, settingIndex, false);
    const char* up = nullptr;
    const char* down = nullptr;
    getButtonSkins(style, latching, up, down);
    button->setSkinsAtSize(skin(up), skin(down), size, true);
    button->setIsLatching(latching);
    button->setCanUnlatch(releasesOnSecondClick);
    button->setTitle(entry.text);
    button->setIsLocked(entry.access == accessLocked);
    button->create();
    ZENTVQButtonSuggester* made = button.release();
    adopt(made);
    if (out != nullptr) {
        *out = made;
    }
}

ZENTVQEditBoxSuggester* ZENTVQControlDialog::createEditBox(std::int32_t settingIndex, ZENTVQCustomerDialogEntry entry,
    std::int32_t unit, const ZENTSize2& size, bool newColumn, std::int32_t fontNumerator, std::int32_t fontDenominator,
    std::int32_t storedValue, std::int32_t decimals, bool titleAbove, std::int32_t titleWidthNumerator,
    std::int32_t titleWidthDenominator)
{
    (void)storedValue; // the value box shows the setting's value, not a stored one
    if (entry.access == accessLeftOut) {
        return nullptr;
    }
    std::unique_ptr<ZENTVQEditBoxSuggester> box(createFromClassFactory<ZENTVQEditBoxSuggester>(globalClassFactory));
    const ZENTPoint2 at = placeControl(size, newColumn);
    box->setDecimals(decimals);
    placeAndBind(*box, *box, at, size, unit, settingIndex, true);
    box->setTitle(entry.text);
    box->setIsLocked(entry.access == accessLocked);
    box->setIsStacked(titleAbove);
    // The ratio shares the width between title and value, so it matters only when they stand side
    // by side.
    if (!titleAbove) {
        box->setTitleWidthRatio(titleWidthNumerator, titleWidthDenominator);
    }
    // A zero in either part leaves the font size as it is, which also keeps a zero denominator out
    // of the ratio.
    if (fontNumerator != 0 && fontDenominator != 0) {
        box->setFontSizeRatio(fontNumerator, fontDenominator);
    }
    box->create();
    ZENTVQEditBoxSuggester* made = box.release();
    adopt(made);
    return made;
}

// A label has no setting, so it is placed directly instead of through placeAndBind and needs no
// state. Only the left-out access kind matters here: the text cannot be edited anyway, so a locked
// label is made like a usable one.
ZENTEditBox* ZENTVQControlDialog::createLabel(ZENTVQCustomerDialogEntry entry, const ZENTSize2& size, bool newColumn,
    std::int32_t fontNumerator, std::int32_t fontDenominator)
{
    if (entry.access == accessLeftOut) {
        return nullptr;
    }
    std::unique_ptr<ZENTEditBox> label(createFromClassFactory<ZENTEditBox>(globalClassFactory));
    label->setParent(this);
    label->setLocationInDesignUnits(placeControl(size, newColumn));
    label->setSizeInDesignUnits(size);
    label->setBackgroundSkin(skin("control_box_title.bmp"));
    label->setMode(1);
    label->setIsEditable(false);
    label->setIsBold(false);
    if (fontNumerator != 0 && fontDenominator != 0) {
        label->setFontSizeRatio(fontNumerator, fontDenominator);
    }
    label->create();
    label->setText(entry.text, false);
    ZENTEditBox* made = label.release();
    adopt(made);
    return made;
}
