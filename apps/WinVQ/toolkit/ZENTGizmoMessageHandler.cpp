/*
 * Routes platform window events to a gizmo through signals, and stands in for the window when
 * there is none. attach must run before events are fired, since until then no slot leads to the
 * gizmo; listeners are added to the same signals later. Function keys bypass the signals and go
 * straight to the gizmo, with toolkit exceptions stopped here. The base move and resize operations
 * hold no geometry: they fire the requested value back, so the gizmo's own changed operations
 * store it.
 */
#include "ZENTGizmoMessageHandler.h"

#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTException.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTGizmoMouseListener.h"
#include "ZENTRenderRequestLock.h"

#include <memory>

namespace {

// Connects a slot calling target's member operation to the signal, which
// takes ownership.
template <typename T, typename A> void connectSlot(Nods<A>& signal, T* target, void (T::*operation)(A))
{
    // A pointer to a virtual member still dispatches virtually, so the slot reaches the override
    // of a derived class.
    signal.connect(new NodWinkFunction<T, A>(target, operation));
}

} // namespace

ZENTGizmoMessageHandler::~ZENTGizmoMessageHandler()
{
    // The listener is null until an auto-repeat gizmo has been created. This body runs before the
    // signal members are destroyed, so the held events are dropped while their signals still
    // exist.
    if (ZENTAutoRepeatMouseListener* listener = ZENTGizmo::getAutoRepeatListener()) {
        listener->forget(m_gizmo);
    }
}

void ZENTGizmoMessageHandler::attach(ZENTGizmo* gizmo)
{
    // Call once per handler: a second call would replace this pointer but leave the earlier slots
    // connected, so events would arrive twice or at both gizmos.
    m_gizmo = gizmo;
    connectSlot(m_sizeSignal, gizmo, &ZENTGizmo::sizeChanged);
    connectSlot(m_windowSizeSignal, gizmo, &ZENTGizmo::windowSizeChanged);
    connectSlot(m_locationSignal, gizmo, &ZENTGizmo::locationChanged);
    connectSlot(m_positionSignal, gizmo, &ZENTGizmo::positionChanged);
    connectSlot(m_paintSignal, gizmo, &ZENTGizmo::paint);
    connectSlot(m_composeSignal, gizmo, &ZENTGizmo::compose);
    connectSlot(m_keyDownSignal, gizmo, &ZENTGizmo::keyDown);
    connectSlot(m_keyUpSignal, gizmo, &ZENTGizmo::keyUp);
    connectSlot(m_characterSignal, gizmo, &ZENTGizmo::character);
    connectSlot(m_focusSignal, gizmo, &ZENTGizmo::setHasFocus);
    connectSlot(m_mouseMoveSignal, gizmo, &ZENTGizmo::mouseMoved);
    connectSlot(m_mouseButtonSignal, gizmo, &ZENTGizmo::mouseButton);
    connectSlot(m_mouseWheelSignal, gizmo, &ZENTGizmo::mouseWheel);
    connectSlot(m_shownSignal, gizmo, &ZENTGizmo::setIsShown);
}

void ZENTGizmoMessageHandler::addKeyListener(ZENTGizmoKeyListener* listener)
{
    connectSlot(m_keyDownSignal, listener, &ZENTGizmoKeyListener::keyDown);
    connectSlot(m_keyUpSignal, listener, &ZENTGizmoKeyListener::keyUp);
    connectSlot(m_characterSignal, listener, &ZENTGizmoKeyListener::character);
}

void ZENTGizmoMessageHandler::addMouseListener(ZENTGizmoMouseListener* listener)
{
    connectSlot(m_mouseButtonSignal, listener, &ZENTGizmoMouseListener::mouseButton);
    connectSlot(m_mouseMoveSignal, listener, &ZENTGizmoMouseListener::mouseMoved);
    connectSlot(m_mouseWheelSignal, listener, &ZENTGizmoMouseListener::mouseWheel);
}

void ZENTGizmoMessageHandler::dispatchFunctionKey(
    std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    // Both ends are included: 0x7B passes, 0x7C returns.
    if (key < keyF1 || key > keyF12 || m_gizmo == nullptr) {
        return;
    }
    // Only exceptions thrown as ZENTException pointers stop here; others continue to the caller.
    try {
        m_gizmo->functionKey(key, repeatCount, flags, modifiers);
    } catch (ZENTException* exception) {
        // Deleted even when the box itself fails.
        const std::unique_ptr<ZENTException> owned(exception);
        // The render thread draws nothing while the box is up.
        const ZENTRenderRequestLock lock;
        owned->showInternalErrorBox();
    }
}

void ZENTGizmoMessageHandler::setWindowSize(const ZENTSize2& windowSize)
{
    m_windowSizeSignal.fire(windowSize);
}

void ZENTGizmoMessageHandler::setLocation(const ZENTPoint2& location)
{
    m_locationSignal.fire(location);
}

// The focus signal is not fired, so the gizmo's focus flag stays unchanged.
void ZENTGizmoMessageHandler::setFocus() { }

void ZENTGizmoMessageHandler::notifyGizmo()
{
    if (m_gizmo != nullptr) {
        m_gizmo->handlerNotification();
    }
}

void ZENTGizmoMessageHandler::create() { }

void ZENTGizmoMessageHandler::destroy() { }

void ZENTGizmoMessageHandler::setRectangleInDesignUnits(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { }

void ZENTGizmoMessageHandler::show(bool) { }

void ZENTGizmoMessageHandler::raise() { }
