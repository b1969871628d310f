/*
 * Builds a dial with an edit box below it and, when linked, lets the dial drive the box. The
 * getters find the children by position, so create must adopt the dial first and the box second.
 * The layout is worked out once, from the size at create.
 */
#include "ZENTTextDial.h"

#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTTextDialComposite.h"
#include "ZENTTextDialMessageHandler.h"

using ZENTTextDialComposite::fraction;

ZENTTextDial::ZENTTextDial()
{
    setIsTransparent(true);
}

ZENTDial* ZENTTextDial::getDial() const
{
    return dynamic_cast<ZENTDial*>(getChild(0));
}

ZENTEditBox* ZENTTextDial::getEditBox() const
{
    return dynamic_cast<ZENTEditBox*>(getChild(1));
}

void ZENTTextDial::create()
{
    ZENTGizmo::create();
    setBackgroundSkin(ZENTString(u"skins\\dial_skin_background.bmp"));
    setIsBuffered(true);
    createMessageHandler();

    const std::int32_t w = getSize().getdX();
    const std::int32_t h = getSize().getdY();
    // One tenth of the width in, eight tenths wide.
    const std::int32_t x = fraction(w, 0x199A);
    // Factors are in 65536ths: 0xCCCD is 52429, or 0.8, so a width of 200 gives a column of 160
    // starting at 20.
    const std::int32_t columnWidth = fraction(w, 0xCCCD);

    // Offset and height add up to the box's offset, 0x1084 + 0xB5AD = 0xC631, so the box starts
    // where the dial ends, give or take rounding.
    auto dial = ZENTTextDialComposite::place<ZENTDial>(
        *this, ZENTPoint2(x, fraction(h, 0x1084)), ZENTSize2(columnWidth, fraction(h, 0xB5AD)));
    dial->create();
    ZENTDial* dialKept = ZENTTextDialComposite::adopt(*this, std::move(dial), nullptr);

    auto box = ZENTTextDialComposite::place<ZENTEditBox>(
        *this, ZENTPoint2(x, fraction(h, 0xC631)), ZENTSize2(columnWidth, fraction(h, 0x318C)));
    box->create();
    ZENTEditBox* valueBox = ZENTTextDialComposite::adopt(*this, std::move(box), nullptr);

    if (m_isLinked) {
        ZENTTextDialComposite::link(*dialKept, *valueBox);
    }
}

void ZENTTextDial::createMessageHandler()
{
    makeMessageHandler<ZENTTextDialMessageHandler>();
}
