/*
 * Steps one button through a list of titles. The first addOption makes the button and connects it
 * to rotate; every call appends a title, so an option's index is also its title's position. A
 * click goes through rotate, which works out the next index and hands it to selectFromEvent, while
 * select puts the standing option's title on the button.
 */
#include "ZENTRotatingButtonSelector.h"

void ZENTRotatingButtonSelector::create()
{
    ZENTGizmo::create();
    setBackgroundSkin(ZENTString(backgroundSkin));
    setIsBuffered(true);
    createMessageHandler();
}

void ZENTRotatingButtonSelector::addOption(const ZENTString* title, const ZENTString& upSkin,
    const ZENTString& downSkin, const ZENTSize2& size, bool sizeInDesignUnits, bool disabled, bool locked)
{
    if (m_button == nullptr) {
        const ZENTSize2 s = toPixelSize(size, sizeInDesignUnits);
        std::unique_ptr<ZENTButton> button = makeOptionButton(
            ZENTPoint2(getHorizontalSpacing(), getVerticalSpacing()), s, upSkin, downSkin, disabled, locked);
        button->setIdentifier(0);
        button->create();
        m_button = button.release();
        addChild(m_button);
        // Connected only when the button is made, so one click stays one step however many options
        // follow.
        m_button->getButtonSignal().connect(new NodWinkFunction<ZENTRotatingButtonSelector, const ZENTButtonEvent&>(
            this, &ZENTRotatingButtonSelector::rotate));
    }
    m_titles.append(title != nullptr ? *title : ZENTString());
    ++m_numberOfOptions;
}

void ZENTRotatingButtonSelector::rotate(const ZENTButtonEvent& e)
{
    // The count is the divisor below, so an empty selector must leave here.
    if (e.getState() != 1 || m_numberOfOptions == 0) {
        return;
    }
    // Unsigned: no selection (-1) steps to the first option.
    const std::uint32_t next = (static_cast<std::uint32_t>(getSelectedIndex()) + 1u) % m_numberOfOptions;
    // With 3 options, index 2 gives 3 % 3 = 0, and -1 wraps to 0 when 1 is added.
    selectFromEvent(ZENTButtonEvent(static_cast<std::int32_t>(next), 1));
}

void ZENTRotatingButtonSelector::select(std::uint32_t index)
{
    ZENTButtonSelector::select(index);
    // A listener may select another option from inside the selection (a
    // refused choice springs back); the title follows the option that stands.
    const std::int32_t selected = getSelectedIndex();
    if (m_button != nullptr && selected >= 0) {
        m_button->setTitle(m_titles.getAt(static_cast<std::uint32_t>(selected)));
        m_button->repaint(ZENTPaintEvent(true, true, false));
    }
}
