#pragma once

// Which modifier keys are held, as far as the user-interface thread's
// messages have got; made through the class factory
// ("ZENTKeyModifierListener"). Views use it for mouse handling.
//
// getModifiers: 0 none, 1 Ctrl (without Shift), 2 Shift (without Ctrl),
// 3 Ctrl and Shift, 4 Alt with neither; Alt together with Ctrl or Shift
// answers 1, 2 or 3.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTKeyModifierListener : public ZENTObject {
public:
    static constexpr int modifierNone = 0;
    static constexpr int modifierCtrl = 1;
    static constexpr int modifierShift = 2;
    static constexpr int modifierCtrlShift = 3;
    static constexpr int modifierAlt = 4;

    virtual int getModifiers() = 0;
};
ZENT_CLASS_KEY(ZENTKeyModifierListener)
