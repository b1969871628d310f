#pragma once

// The lock of the render-request controls: held while the user-interface
// thread reports an internal error before the program aborts, so that the
// render-request thread draws nothing meanwhile. One process-wide lock,
// re-entrant for the thread that holds it; the widget toolkit's
// render-request arbitrator takes it around its drawing.
//
// Held for a scope by constructing a ZENTRenderRequestLock. Any thread.

class ZENTRenderRequestLock {
public:
    ZENTRenderRequestLock();
    ~ZENTRenderRequestLock();
    ZENTRenderRequestLock(const ZENTRenderRequestLock&) = delete;
    ZENTRenderRequestLock& operator=(const ZENTRenderRequestLock&) = delete;

    // Whether the calling thread holds the lock.
    static bool getIsHeldByThisThread();
};
