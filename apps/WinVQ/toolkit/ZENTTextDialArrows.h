#pragma once

// A value-entry widget: a title box at the top, a dial with two arrow
// buttons beside it, and a value box at the bottom, all made in create
// (child order: the dial, the value box, the upper arrow, the lower arrow,
// the title box). Linked (the default), every value the dial signals is
// shown in the value box. A held arrow repeats its press. Typing anywhere
// in the widget goes into the value box (see character).
//
// The composite listens to its children's keys (it is connected after
// their own handlers' slots, so it hears each key before the child does).
// What a key down means is the deriving class's: keyDown is left to it, so
// this class is only ever the base of a setting-bound wrapper. The title
// box starts empty; the owner sets its text.
//
// Transparent and skinned; the children are owned through the child list
// (the pointers only point to them) and go with destroy. User-interface
// thread only.

#include "ZENTControl.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTString.h"

class ZENTButton;
class ZENTDial;
class ZENTEditBox;

class ZENTTextDialArrows : public ZENTControl, public ZENTGizmoKeyListener {
public:
    // Transparent, linked, no children yet.
    ZENTTextDialArrows();
    ~ZENTTextDialArrows() override = default;

    // The children as their classes (see ZENTTextDial::getDial).
    ZENTDial* getDial() const; // child 0
    ZENTEditBox* getEditBox() const; // child 1, the value box
    ZENTButton* getUpperArrow() const; // child 2
    ZENTButton* getLowerArrow() const; // child 3
    ZENTEditBox* getTitleBox() const; // child 4

    // The arrow's up and down skin files (ZENTButton::setSkins); nothing
    // before create.
    void setUpperArrowSkins(const ZENTString& upFile, const ZENTString& downFile);
    void setLowerArrowSkins(const ZENTString& upFile, const ZENTString& downFile);

    // Matters only before create.
    void setIsLinked(bool linked) { m_isLinked = linked; }
    bool getIsLinked() const { return m_isLinked; }

    // The gizmo's create, the background skin, buffering and the window;
    // then the children, each made through the class factory, placed,
    // created and listened to; then the link. A child that cannot be made
    // or created throws out of here.
    void create() override;
    // The control's destroy; the child pointers are cleared with it.
    void destroy() override;
    void mouseButton(const ZENTMouseEvent& e) override { ZENTControl::mouseButton(e); }
    void paint(const ZENTPaintEvent& e) override { ZENTControl::paint(e); }
    // Nothing, for the composite's and the children's keys alike.
    void keyUp(const ZENTKeyEvent& e) override;
    // A character typed on the composite or on a child other than the
    // value box, unless Tab or while the value box edits: the value box
    // takes the focus and the character.
    void character(const ZENTKeyEvent& e) override;
    void createMessageHandler() override;

private:
    bool m_isLinked = true;
    ZENTEditBox* m_titleBox = nullptr;
    ZENTEditBox* m_valueBox = nullptr;
    ZENTButton* m_upperArrow = nullptr;
    ZENTButton* m_lowerArrow = nullptr;
    ZENTDial* m_dial = nullptr;
};
