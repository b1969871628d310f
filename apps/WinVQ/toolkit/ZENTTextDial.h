#pragma once

// A dial with an edit box under it that shows its value: a transparent,
// skinned container that makes both children in create (the dial child 0,
// the box child 1), in the middle eight tenths of its width. Linked (the
// default), every value the dial signals is shown in the box as a decimal
// number, and the box then fires its change and text signals; owners that
// show values their own way switch the link off before create. The
// composite has no signals of its own: owners connect to the children's.
//
// The children are owned through the child list and go with destroy. The
// text dial's window sits only directly on a dialog. User-interface thread
// only.

#include "ZENTClassKey.h"
#include "ZENTControl.h"

class ZENTDial;
class ZENTEditBox;

class ZENTTextDial : public ZENTControl {
public:
    // Transparent, linked, no children yet.
    ZENTTextDial();
    ~ZENTTextDial() override = default;

    // Child 0 and child 1 as their classes: null when there is no such
    // child yet or it is of another class; an index beyond the child list's
    // capacity throws as getChild does.
    ZENTDial* getDial() const;
    ZENTEditBox* getEditBox() const;

    // Matters only before create.
    void setIsLinked(bool linked) { m_isLinked = linked; }
    bool getIsLinked() const { return m_isLinked; }

    // The gizmo's create, the background skin, buffering and the window;
    // then the dial and the box, each made through the class factory,
    // placed and created, and, when linked, the dial's value signal
    // connected to the box's setValue. A child that cannot be made or
    // created throws out of here.
    void create() override;
    void destroy() override { ZENTControl::destroy(); }
    void paint(const ZENTPaintEvent& e) override { ZENTControl::paint(e); }
    void createMessageHandler() override;

private:
    bool m_isLinked = true;
};

ZENT_CLASS_KEY(ZENTTextDial)
