#pragma once

// What the composite value widgets (the text dials and the titled edit
// box) share: how a child is made and placed, the line height of their
// title and value boxes, and the forwarding of typed characters to the
// value box. User-interface thread only.

#include "Nods.h"
#include "ZENTClassFactory.h"
#include "ZENTDial.h"
#include "ZENTEditBox.h"
#include "ZENTGizmo.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTKeyEvent.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace ZENTTextDialComposite {

// a x k >> 16 for a 16.16 fraction k, shifted arithmetically (the product
// in 64 bits).
inline std::int32_t fraction(std::int32_t a, std::int32_t k)
{
    return static_cast<std::int32_t>((std::int64_t { a } * k) >> 16);
}

// The height of a line of the toolkit's standard font size (1024) on a
// screen sh pixels high, plus one: the font factory scales 1024 to
// sh / 96 pixels, and a line is twice that.
inline std::int32_t lineHeight(std::int32_t sh)
{
    return static_cast<std::int32_t>((std::int64_t { sh } * 1024) / 49152) + 1;
}

// Places a child in the composite: its parent the composite, at p
// (location and position) with size s (window size and content size).
inline void placeMade(ZENTGizmo& composite, ZENTGizmo& child, const ZENTPoint2& p, const ZENTSize2& s)
{
    child.setParent(&composite);
    child.setLocation(p);
    child.setPosition(p);
    child.setWindowSize(s);
    child.setSize(s);
}

// A child of class C made through the class factory and placed. The caller
// sets it up, creates it and hands it to adopt.
template <typename C> std::unique_ptr<C> place(ZENTGizmo& composite, const ZENTPoint2& p, const ZENTSize2& s)
{
    std::unique_ptr<C> child(createFromClassFactory<C>(globalClassFactory));
    placeMade(composite, *child, p, s);
    return child;
}

// Connects the listener (when there is one) to the created child's keys,
// then makes the composite the child's owner.
template <typename C> C* adopt(ZENTGizmo& composite, std::unique_ptr<C> child, ZENTGizmoKeyListener* listener)
{
    if (listener != nullptr) {
        child->addKeyListener(listener);
    }
    C* kept = child.get();
    composite.addChild(child.release());
    return kept;
}

// The title box's look: centred, not editable, bold, on the title skin.
// Before its create.
inline void setUpTitleBox(ZENTEditBox& title)
{
    title.setJustification(ZENTEditBox::justifyCentre);
    title.setIsEditable(false);
    title.setBackgroundSkin(ZENTString(u"skins\\control_box_title.bmp"));
    title.setFontStyle(false);
    title.setIsBold(true);
    title.setFitsText(true);
}

// Every value the dial signals is shown in the box (ZENTEditBox::setValue).
inline void link(ZENTDial& dial, ZENTEditBox& box)
{
    dial.getValueSignal().connect(new NodWinkFunction<ZENTEditBox, std::int32_t>(&box, &ZENTEditBox::setValue));
}

// A character typed elsewhere in the composite starts a new entry in the
// value box: it takes the focus and gets the character. Tab, a box that is
// editing already, and the box's own characters are left alone; so is a
// composite not created yet.
inline void forwardCharacter(ZENTEditBox* valueBox, const ZENTKeyEvent& e)
{
    if (valueBox == nullptr || e.getKey() == ZENTKeyEvent::keyTab || valueBox->getIsEditing()
        || e.getGizmo() == valueBox) {
        return;
    }
    valueBox->setFocus();
    valueBox->character(e);
}

} // namespace ZENTTextDialComposite
