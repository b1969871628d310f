#pragma once

// Holds a render surface locked for the lifetime of a scope: pixel work on
// a surface (glyph drawing, blits, views) keeps one for its duration, so
// that the surface is unlocked again whatever leaves the scope. A null
// surface makes a guard that does nothing. The surface is not owned.

class ZENTRenderSurface;

class ZENTRenderSurfaceLock {
public:
    // Locks the surface when it is not null (a failing lock throws, and the
    // guard then holds nothing).
    explicit ZENTRenderSurfaceLock(ZENTRenderSurface* surface);
    // Unlocks the surface when this guard locked it; never throws.
    virtual ~ZENTRenderSurfaceLock();

    ZENTRenderSurfaceLock(const ZENTRenderSurfaceLock&) = delete;
    ZENTRenderSurfaceLock& operator=(const ZENTRenderSurfaceLock&) = delete;

    bool getIsLocked() const { return m_isLocked; }

private:
    ZENTRenderSurface* m_surface; // not owned
    bool m_isLocked = false;
};
