#pragma once

// The lock of the render-request controls: held while the user-interface
// thread reports an internal error before the program aborts, so that the
// render-request thread draws nothing meanwhile. One process-wide lock,
// re-entrant for the thread that holds it; the widget toolkit's
// render-request arbitrator takes it around its drawing.
//
// Held for a scope by constructing a ZENTRenderRequestLock. Any thread.

#include <cstdint>

class ZENTRenderRequestLock {
public:
    ZENTRenderRequestLock();
    ~ZENTRenderRequestLock();
    ZENTRenderRequestLock(const ZENTRenderRequestLock&) = delete;
    ZENTRenderRequestLock& operator=(const ZENTRenderRequestLock&) = delete;

    // Whether the calling thread holds the lock.
    static bool getIsHeldByThisThread();

    // Asks the render thread to draw every view again, as something they
    // may show as a whole changed; nothing until a render thread has given
    // its way to be asked. Any thread.
    static void requestRenderAll();
    // A setting was stored: the views that read it when they were last
    // drawn are drawn again.
    static void settingStored(std::int32_t index);
    // A setting is read: while the thread draws a view, the view notes it.
    static void settingRead(std::int32_t index);
    struct Requesters {
        void (*all)() = nullptr;
        void (*stored)(std::int32_t index) = nullptr;
        void (*read)(std::int32_t index) = nullptr; // called only while the thread draws
    };
    static void setRequesters(const Requesters& requesters);
    // The calling thread draws a view while it is set (settingRead reaches
    // the requester only then).
    static void setIsDrawing(bool drawing);
};
