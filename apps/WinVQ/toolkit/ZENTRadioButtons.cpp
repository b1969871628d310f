/*
 * Lays option buttons out in rows and keeps their down states matched to the one selected index.
 * create puts the layout cursor m_x, m_y at the first row's start, so options are added after it;
 * each addOption reads the cursor, places a button and moves the cursor past it. A click reaches
 * selectFromEvent through the button's signal, and select then sets the buttons' down states from
 * the index that stands.
 */
#include "ZENTRadioButtons.h"

#include <algorithm>

ZENTRadioButtons::ZENTRadioButtons()
    : m_options(initialOptionRoom)
{
}

void ZENTRadioButtons::create()
{
    ZENTGizmo::create();
    setIsBuffered(true);
    m_x = getRowStart();
    m_y = getVerticalSpacing();
    createMessageHandler();
}

void ZENTRadioButtons::addOption(const ZENTString* title, const ZENTString& upSkin, const ZENTString& downSkin,
    const ZENTSize2& size, bool sizeInDesignUnits, bool disabled, bool locked)
{
    const ZENTSize2 s = toPixelSize(size, sizeInDesignUnits);
    const ZENTSize2 room = getSize();
    // The cursor moves only once the option is in: a refused option leaves
    // the layout for the next one as it was.
    std::int32_t x = m_x;
    std::int32_t y = m_y;
    std::int32_t rowHeight = std::max(m_rowHeight, s.getdY());
    // With row start and spacing both 5, width 100 and buttons 40 wide, the first needs 5 + 40 + 5
    // = 50 and the second 50 + 45 = 95; the third would need 140 and opens a new row. There the
    // row height starts again from this button alone.
    if (static_cast<std::uint32_t>(x + s.getdX() + getHorizontalSpacing()) > static_cast<std::uint32_t>(room.getdX())) {
        x = getRowStart();
        y = y + rowHeight + getVerticalSpacing();
        rowHeight = s.getdY();
    }
    if (y + rowHeight > room.getdY()) {
        throw new ZENTExceptionRadioButtonsInsufficientSpaceForControl;
    }

    std::unique_ptr<ZENTButton> button = makeOptionButton(ZENTPoint2(x, y), s, upSkin, downSkin, disabled, locked);
    button->setIsLatching(true);
    button->setCanUnlatch(false);
    button->setIdentifier(static_cast<std::int32_t>(m_numberOfOptions));
    if (title != nullptr) {
        button->setTitle(*title);
    }
    button->create();
    // create may throw, so the unique_ptr keeps the button until it has returned.
    ZENTButton* added = button.release();
    addChild(added);

    m_x = x + s.getdX() + getHorizontalSpacing();
    m_y = y;
    m_rowHeight = rowHeight;
    // Room doubles, from 4 to 8 at the fifth option; the floor of 1 lets an empty list grow too.
    if (m_numberOfOptions == m_options.getSize()) {
        m_options.setSize(std::max(2 * m_options.getSize(), 1u));
    }
    m_options[m_numberOfOptions] = added;
    ++m_numberOfOptions;
    added->getButtonSignal().connect(
        new NodWinkFunction<ZENTButtonSelector, const ZENTButtonEvent&>(this, &ZENTButtonSelector::selectFromEvent));
}

void ZENTRadioButtons::select(std::uint32_t index)
{
    const std::int32_t previous = getSelectedIndex();
    // The base may leave the index as it was, so the outcome is read back instead of trusting the
    // argument.
    ZENTButtonSelector::select(index);
    if (getSelectedIndex() == previous) {
        return;
    }
    for (std::uint32_t i = 0; i < m_numberOfOptions; ++i) {
        m_options[i]->setIsDown(m_options[i]->getIdentifier() == getSelectedIndex());
    }
}

ZENTButton* ZENTRadioButtons::getOption(std::uint32_t index) const
{
    if (index >= m_numberOfOptions) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    return m_options.getAt(index);
}

void ZENTRadioButtons::setOptionsDisabled(const ZENTSequence<bool>& flags)
{
    const std::uint32_t reach = std::min(flags.getSize(), m_numberOfOptions);
    for (std::uint32_t i = 0; i < reach; ++i) {
        m_options[i]->setIsDisabled(flags.getAt(i));
    }
}
