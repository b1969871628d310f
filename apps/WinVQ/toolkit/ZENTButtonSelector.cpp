/*
 * Keeps the index of the chosen option and tells listeners when it changes. A button's event
 * enters at selectFromEvent, which passes a differing index to select; that checks the range,
 * stores the index and fires the signal. setSpacing and makeOptionButton supply the layout values
 * and the buttons that derived selectors build their options from.
 */
#include "ZENTButtonSelector.h"

#include "ZENTClassFactory.h"
#include "ZENTRadioButtonsMessageHandler.h"

ZENTButtonSelector::ZENTButtonSelector()
{
    setIsTransparent(true);
    setIsTabStop(false);
    setSpacing(defaultSpacing, defaultSpacing, false);
}

void ZENTButtonSelector::select(std::uint32_t index)
{
    // With 3 options, 0 to 2 pass and 3 throws; with no options every index throws.
    if (index >= getNumberOfOptions()) {
        throw new ZENTExceptionButttonSelectorInvalidIndex;
    }
    const auto selected = static_cast<std::int32_t>(index);
    if (selected == m_selectedIndex) {
        return;
    }
    // Stored before firing, so a slot that reads getSelectedIndex in either phase sees the new
    // index, and one that selects the same index again returns early instead of recursing.
    m_selectedIndex = selected;
    m_selectorSignal.fire(ZENTButtonSelectorEvent(selected, 0));
    m_selectorSignal.fire(ZENTButtonSelectorEvent(selected, 1));
}

void ZENTButtonSelector::selectFromEvent(const ZENTButtonEvent& e)
{
    if (e.getIdentifier() != m_selectedIndex) {
        select(static_cast<std::uint32_t>(e.getIdentifier()));
    }
}

void ZENTButtonSelector::setSpacing(std::int32_t horizontal, std::int32_t vertical, bool indent)
{
    m_horizontalSpacing = horizontal;
    m_verticalSpacing = vertical;
    m_isIndented = indent;
    m_horizontalSpacingInPixels = static_cast<std::int32_t>(toPixelsX(static_cast<std::uint32_t>(horizontal)));
    m_verticalSpacingInPixels = static_cast<std::int32_t>(toPixelsY(static_cast<std::uint32_t>(vertical)));
}

void ZENTButtonSelector::createMessageHandler()
{
    makeMessageHandler<ZENTRadioButtonsMessageHandler>();
}

std::unique_ptr<ZENTButton> ZENTButtonSelector::makeOptionButton(const ZENTPoint2& at, const ZENTSize2& s,
    const ZENTString& upSkin, const ZENTString& downSkin, bool disabled, bool locked)
{
    std::unique_ptr<ZENTButton> button(createFromClassFactory<ZENTButton>(globalClassFactory));
    button->setParent(this);
    button->setPosition(at);
    button->setLocation(at);
    button->setSize(s);
    button->setWindowSize(s);
    button->setSkinsAtSize(upSkin, downSkin, s, false);
    button->setIsDisabled(disabled);
    button->setIsLocked(locked);
    return button;
}
