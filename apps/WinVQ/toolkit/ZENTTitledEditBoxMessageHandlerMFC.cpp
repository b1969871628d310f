/*
 * Binds a titled edit box to its platform window and turns mouse and key messages into the
 * toolkit's events. Moves and presses are reported without a disabled test. A key down goes to the
 * platform first, then to the key signal, and last to the function key dispatch, which shares the
 * modifiers computed once for both.
 */
#include "ZENTTitledEditBoxMessageHandlerMFC.h"

#include "ZENTEditBoxMessageHandlerMFC.h"

using namespace outside::mfc;

ZENTTitledEditBoxMessageHandlerMFC::~ZENTTitledEditBoxMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTTitledEditBoxMessageHandlerMFC::create()
{
    if (!createWindowAs(windowText, windowStyle, ZENTWindowBindingMFC::parentWindowOf(getGizmo()), windowIdentifier)) {
        throw new ZENTExceptionEditBoxMessageHandlerCreateFail;
    }
}

void ZENTTitledEditBoxMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    reportMove(flags, point);
}

void ZENTTitledEditBoxMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    reportLeftPress(flags, point);
}

void ZENTTitledEditBoxMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyDown(key, repeatCount, flags);
    const std::uint32_t modifiers = ZENTWindowBindingMFC::keyModifiers(flags);
    // The low byte is taken as signed: key 0x25 fires as 37, but 0xBB (187) fires as -69.
    getKeyDownSignal().fire(ZENTKeyEvent(
        getGizmo(), ZENTKeyEvent::kindDown, ZENTKeyTranslationTable::signExtendLowByte(key), modifiers, false));
    dispatchFunctionKey(key, repeatCount, flags, modifiers);
}

void ZENTTitledEditBoxMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    reportKeyUp(key, repeatCount, flags, true);
}

void ZENTTitledEditBoxMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    reportCharacter(character, repeatCount, flags);
}
