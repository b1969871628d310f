#pragma once

// The modifier keys behind "ZENTKeyModifierListener": the keyboard state the
// user-interface thread's messages have reached, from the stand-in.

#include "ZENTKeyModifierListener.h"

class ZENTKeyModifierListenerMFC : public ZENTKeyModifierListener {
public:
    int getModifiers() override;
};
