/*
 * Builds a dial with two arrow buttons beside it, a title box above and a value box below, and
 * passes typed characters to the value box. create computes the whole layout first, then places,
 * creates and adopts the five children in the order the index-based getters expect. The member
 * pointers refer to the same children for quick use and are valid only between create and destroy.
 */
#include "ZENTTextDialArrows.h"

#include "ZENTButton.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialComposite.h"

using ZENTTextDialComposite::fraction;

ZENTTextDialArrows::ZENTTextDialArrows()
{
    setIsTransparent(true);
}

ZENTDial* ZENTTextDialArrows::getDial() const
{
    return dynamic_cast<ZENTDial*>(getChild(0));
}

ZENTEditBox* ZENTTextDialArrows::getEditBox() const
{
    return dynamic_cast<ZENTEditBox*>(getChild(1));
}

ZENTButton* ZENTTextDialArrows::getUpperArrow() const
{
    return dynamic_cast<ZENTButton*>(getChild(2));
}

ZENTButton* ZENTTextDialArrows::getLowerArrow() const
{
    return dynamic_cast<ZENTButton*>(getChild(3));
}

ZENTEditBox* ZENTTextDialArrows::getTitleBox() const
{
    return dynamic_cast<ZENTEditBox*>(getChild(4));
}

void ZENTTextDialArrows::setUpperArrowSkins(const ZENTString& upFile, const ZENTString& downFile)
{
    // Before create and after destroy there is no arrow, and the names passed in are dropped, not
    // kept for later: skins have to be set after create.
    if (m_upperArrow != nullptr) {
        m_upperArrow->setSkins(upFile, downFile);
    }
}

void ZENTTextDialArrows::setLowerArrowSkins(const ZENTString& upFile, const ZENTString& downFile)
{
    if (m_lowerArrow != nullptr) {
        m_lowerArrow->setSkins(upFile, downFile);
    }
}

void ZENTTextDialArrows::create()
{
    ZENTGizmo::create();
    setBackgroundSkin(ZENTString(u"skins\\control_box.bmp"));
    setIsBuffered(true);
    createMessageHandler();

    const std::int32_t w = getSize().getdX();
    const std::int32_t h = getSize().getdY();
    // Fractions are in 65536ths. For a 256 by 256 control x is 9, the box width 256 * 15 / 16 =
    // 240, the value box's top 192 and the gap between the arrows 1.
    const std::int32_t x = fraction(w, 0x900);
    const std::int32_t boxWidth = (w * 15) >> 4;
    const std::int32_t titleY = fraction(h, 0xEA1);
    // Taken from the screen's height, not the control's, so both text boxes keep their line height
    // whatever size the control has; the dial and the arrows start below the title by that amount.
    const std::int32_t lh = ZENTTextDialComposite::lineHeight(getScreenSize().getdY());
    const std::int32_t valueY = fraction(h, 0xC000);
    const std::int32_t dialY = titleY + lh;
    // Both sides of the dial come from the width, which keeps it square; the height plays no part
    // in its size. The arrows are made square in the same way.
    const std::int32_t dialSide = fraction(w, 45000);
    const std::int32_t arrowX = fraction(w, 47000);
    const std::int32_t arrowSide = fraction(w, 16000);
    const std::int32_t gap = fraction(h, 256);
    const std::int32_t upperY = fraction(h, 2048) + dialY;
    const ZENTSize2 boxSize(boxWidth, lh);
    const ZENTSize2 arrowSize(arrowSide, arrowSide);

    auto dial = ZENTTextDialComposite::place<ZENTDial>(*this, ZENTPoint2(x, dialY), ZENTSize2(dialSide, dialSide));
    dial->create();
    // Adoption order fixes the child numbers: dial 0, value box 1, upper arrow 2, lower arrow 3,
    // title box 4. Moving a block changes what the getters return, so the title comes last
    // although it sits at the top.
    m_dial = ZENTTextDialComposite::adopt(*this, std::move(dial), this);

    auto value = ZENTTextDialComposite::place<ZENTEditBox>(*this, ZENTPoint2(x, valueY), boxSize);
    value->setBackgroundSkin(ZENTString(u"skins\\value_display_background.bmp"));
    value->setFontStyle(false);
    value->create();
    m_valueBox = ZENTTextDialComposite::adopt(*this, std::move(value), this);

    auto upper = ZENTTextDialComposite::place<ZENTButton>(*this, ZENTPoint2(arrowX, upperY), arrowSize);
    upper->setAutoRepeat(true);
    upper->create();
    m_upperArrow = ZENTTextDialComposite::adopt(*this, std::move(upper), this);

    // Directly under the upper arrow: its top, plus one arrow side, plus the gap.
    auto lower
        = ZENTTextDialComposite::place<ZENTButton>(*this, ZENTPoint2(arrowX, upperY + arrowSide + gap), arrowSize);
    lower->setAutoRepeat(true);
    lower->create();
    m_lowerArrow = ZENTTextDialComposite::adopt(*this, std::move(lower), this);

    auto title = ZENTTextDialComposite::place<ZENTEditBox>(*this, ZENTPoint2(x, titleY), boxSize);
    ZENTTextDialComposite::setUpTitleBox(*title);
    title->create();
    m_titleBox = ZENTTextDialComposite::adopt(*this, std::move(title), this);

    // The link takes both children by reference, so it waits until they are in place.
    if (m_isLinked) {
        ZENTTextDialComposite::link(*m_dial, *m_valueBox);
    }
}

void ZENTTextDialArrows::destroy()
{
    ZENTControl::destroy();
    // The children went with the base's destroy.
    m_titleBox = nullptr;
    // Cleared so that no pointer outlives its child; the skin setters test the arrow pointers for
    // null.
    m_valueBox = nullptr;
    m_upperArrow = nullptr;
    m_lowerArrow = nullptr;
    m_dial = nullptr;
}

// Key ups stop here: the override is empty, so the base's handling does not run.
void ZENTTextDialArrows::keyUp(const ZENTKeyEvent&) { }

void ZENTTextDialArrows::character(const ZENTKeyEvent& e)
{
    // Lets the user type a value while the composite itself receives the characters.
    ZENTTextDialComposite::forwardCharacter(m_valueBox, e);
}

void ZENTTextDialArrows::createMessageHandler()
{
    makeMessageHandler<ZENTTextDialArrowsMessageHandler>();
}
