#pragma once

// Something a 2-D renderer draws into: every widget (ZENTGizmo derives from
// it) and the temporary targets that draw into another object's surface.
// A target either makes and owns its surface (createRenderSurface, sized
// like its gizmo's content) or adopts one that somebody else owns
// (setRenderSurface).
//
// Threads: each target has its own re-entrant mutex (made through the class
// factory), taken without time-out around every access to the surface
// pointer: adopting, making, releasing, reading, locking and unlocking. It
// guards the pointer, not the pixels: the renderer serialises pixel writes.

#include "ZENTException.h"
#include "ZENTMutex.h"

class ZENTGizmo;
class ZENTRenderer;
class ZENTRenderSurface;

// Locking a target that has no surface.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderTargetMissingSurface, ZENTException, "ZENTExceptionRenderTargetMissingSurface")

class ZENTRenderTarget {
public:
    ZENTRenderTarget();
    // Releases the surface (an owned one is deleted), then the mutex.
    virtual ~ZENTRenderTarget();

    ZENTRenderTarget(const ZENTRenderTarget&) = delete;
    ZENTRenderTarget& operator=(const ZENTRenderTarget&) = delete;

    // (Re)makes the target's own surface through the class factory: the
    // gizmo's content size, domain 0 (the main display's screen) when the
    // target renders to the primary surface else 1, the target's quiet
    // clipping, system memory for a transparent gizmo (its pixels are read
    // by software when it is presented) else either. The surface the target
    // owned before is deleted; one it adopted is only forgotten. When
    // making or creating fails, the target has no surface and the exception
    // passes on.
    void createRenderSurface(ZENTGizmo& gizmo);
    // Adopts a surface that somebody else owns (null forgets the surface);
    // a surface the target owned is deleted first.
    void setRenderSurface(ZENTRenderSurface* surface);
    // Deletes an owned surface and forgets it; an adopted surface is
    // neither deleted nor forgotten.
    void releaseRenderSurface();
    // The surface (null when there is none); it may be used after the call.
    ZENTRenderSurface* getRenderSurface();
    // The surface's lock and unlock. Locking without a surface throws
    // ZENTExceptionRenderTargetMissingSurface; unlocking without one does
    // nothing.
    void lockRenderSurface();
    void unlockRenderSurface();

    // Options for the next own surface.
    void setRendersToPrimary(bool rendersToPrimary);
    bool getRendersToPrimary();
    void setClipsQuietly(bool clipsQuietly);
    bool getClipsQuietly();
    bool getOwnsSurface();

    // One drawing pass for the scope: makes a renderer through the class
    // factory, begins the pass on the target and hands the renderer out;
    // at the end of the scope ends the pass and deletes the renderer.
    class Drawing {
    public:
        Drawing(ZENTRenderTarget* target, ZENTRenderer*& renderer);
        // A failure to end the pass is written to the system log.
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        ZENTRenderer* m_renderer;
    };

private:
    void releaseLocked();

    ZENTRenderSurface* m_surface = nullptr;
    bool m_rendersToPrimary = false;
    bool m_clipsQuietly = false;
    bool m_ownsSurface = true;
    ZENTMutex* m_mutex; // owned
};
