#pragma once

// The platform window of the program's top-level frame (ZENTParentWindow):
// a multiple-document frame of the window stand-in, inside which the child
// windows and dialogs live. It turns the frame's messages into the signals
// of its handler, and it carries the program's window timers: every timer
// listener gets one window timer of the frame, and each tick calls the
// listener on the user-interface thread.
//
// The frame shows nothing of its own: it has no system frame, paints
// nothing and swallows the non-client paint and the non-client mouse moves
// and left-button messages of every window inside it before they are
// dispatched. Its client area starts 8 pixels below its top edge. A
// secondary frame (setIsSecondary) has no gizmo, covers the work area of the
// second monitor, shows at once and keeps the pointer out: a move into it
// puts the pointer back just inside monitor 0's right edge.
//
// While a frame exists, the system information finds the frames' client
// areas through this class (ZENTSystemInfoMFC::setParentWindowLookup); the
// lookup goes again when the last frame is deleted.
//
// Closing the native window (WM_CLOSE) destroys the frame by the default
// processing: the destroy message kills the timers and tells the gizmo.
// The object itself is never deleted by its window; its owner deletes it.
//
// It is the main frame of the platform application object: that object
// finds a gizmo's frame through the lookup each frame installs, makes it
// the platform's main window, repaints its gizmo when idle and keeps the
// timer factory's listeners in its timer table. A deleted frame is no
// longer anybody's main window.
//
// User-interface thread only.

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTException.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTSequence.h"

#include "MfcFrame.h"

#include <cstdint>

class ZENTTimerListener;

class ZENTParentWindowMessageHandlerMFC : public outside::mfc::CMDIFrameWnd,
                                          public ZENTParentWindowMessageHandler,
                                          public ZENTApplicationMessageHandlerMFC::MainFrame {
public:
    static constexpr const char16_t* windowText = u"ZENTWinVQ";
    static constexpr outside::mfc::DWORD windowStyle = 0x00010000;
    // How far the client area starts below the window's top edge.
    static constexpr int clientTopInset = 8;

    ZENTParentWindowMessageHandlerMFC();
    // Destroys the window and repaints every window of the screen.
    ~ZENTParentWindowMessageHandlerMFC() override;

    // Resizes without moving or changing the z-order.
    void setWindowSize(const ZENTSize2& windowSize) override;
    // Not supported: throws the ZENTException "ParentWindowMessageHandler
    // setWindowLocation not implemented".
    void setLocation(const ZENTPoint2& location) override;
    void setFocus() override;
    // Enters the frame table and makes the window at the gizmo's location
    // and window size (the secondary frame: over the second monitor's work
    // area). Throws ZENTExceptionParentWindowMessageHandlerCreateFail when
    // the window cannot be made.
    void create() override;
    // Kills every window timer (identifiers start at 1 again) and destroys
    // the window, unless it is being destroyed already.
    void destroy() override;
    void show(bool visible) override;

    // Gives the listener a window timer of its period under the next
    // identifier (identifiers are not reused until destroy). Throws
    // ZENTExceptionTimerFactoryAddListenerFail when the timer does not start
    // under that identifier.
    void addTimerListener(ZENTTimerListener* listener) override;
    // Kills the listener's timer and moves the last entry into its place.
    // Throws ZENTExceptionTimerFactoryRemoveListenerFail when the timer
    // cannot be killed (the listener stays). An unknown listener is ignored.
    void removeTimerListener(ZENTTimerListener* listener) override;

    outside::mfc::CWnd* getFrameWindow() override { return this; }
    // Repaints the gizmo with its children, presented, not cleared first.
    void repaintMainWindow() override;

    // The timer table.
    std::uint32_t getNumberOfTimers() const { return m_numberOfTimers; }
    std::uint32_t getNextTimerIdentifier() const { return m_nextTimerIdentifier; }
    std::uint32_t getTimerListenerSlots() const { return m_timerListeners.getSize(); }
    std::uint32_t getTimerIdentifierSlots() const { return m_timerIdentifiers.getSize(); }
    // Entry index of the table (below getNumberOfTimers).
    ZENTTimerListener* getTimerListener(std::uint32_t index) const { return m_timerListeners.getAt(index); }
    std::uint32_t getTimerIdentifier(std::uint32_t index) const { return m_timerIdentifiers.getAt(index); }

    // The modifiers of a mouse event from a mouse message's key state: Ctrl
    // gives 1, Shift 2.
    static std::uint32_t mouseModifiers(outside::mfc::UINT keyState);

    // Holds back the non-client paint, mouse moves and left-button messages
    // of every window inside the frame; a secondary frame keeps the pointer
    // out on a mouse move of any window inside it.
    outside::mfc::BOOL PreTranslateMessage(outside::mfc::MSG* msg) override;
    outside::mfc::LRESULT WindowProc(
        outside::mfc::UINT message, outside::mfc::WPARAM wParam, outside::mfc::LPARAM lParam) override;

protected:
    int OnCreate(outside::mfc::CREATESTRUCT* createStruct) override;
    void OnDestroy() override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;
    void OnActivateApp(outside::mfc::BOOL active, outside::mfc::DWORD threadId) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnPaint() override;
    void OnNcCalcSize(outside::mfc::BOOL calcValidRects, outside::mfc::NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    outside::mfc::BOOL OnNcActivate(outside::mfc::BOOL active) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnTimer(outside::mfc::UINT_PTR id) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    outside::mfc::UINT OnPowerBroadcast(outside::mfc::UINT event, outside::mfc::LPARAM data) override;

private:
    // A press on the frame gives a gizmo without the focus the focus.
    void takeFocusForPress();
    // A secondary frame puts the pointer back just inside monitor 0.
    void keepPointerOut();
    void fireMouseButton(std::int32_t action, std::uint32_t modifiers, int x, int y);

    ZENTSequence<ZENTTimerListener*> m_timerListeners; // not owned
    ZENTSequence<std::uint32_t> m_timerIdentifiers;
    std::uint32_t m_numberOfTimers = 0;
    std::uint32_t m_nextTimerIdentifier = 1;
    std::int32_t m_monitor0Width = 0;
    bool m_destroying = false;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionParentWindowMessageHandlerCreateFail, ZENTException,
    "ZENTExceptionParentWindowMessageHandlerCreateFail")
