/*
 * Reduces the state of Ctrl, Shift and Alt to one modifier code, in which Alt counts only when
 * neither of the others is down.
 */
#include "ZENTKeyModifierListenerMFC.h"

#include "WinKeyState.h"

namespace win = outside::win;

int ZENTKeyModifierListenerMFC::getModifiers()
{
    const bool ctrl = (win::getKeyState(win::vkControl) & win::keyDownBit) != 0;
    const bool shift = (win::getKeyState(win::vkShift) & win::keyDownBit) != 0;
    const bool alt = (win::getKeyState(win::vkMenu) & win::keyDownBit) != 0;
    // The pair is tested first, since either single test below would also match it.
    if (ctrl && shift) {
        return modifierCtrlShift;
    }
    if (ctrl) {
        return modifierCtrl;
    }
    if (shift) {
        return modifierShift;
    }
    return alt ? modifierAlt : modifierNone;
}
