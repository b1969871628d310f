#pragma once

// The base widget: every window, dialog and control is a gizmo. A gizmo is
// a render target whose own surface has the size of its content (the
// drawing area, below the title bar when there is one).
//
// So far it holds its content size and its transparency: a transparent
// gizmo is copied onto its parent with black as the see-through colour
// (setting it also sets colour-keyed), and its surface lies in system
// memory.
//
// Threads: the user-interface thread.

#include "ZENTObject.h"
#include "ZENTRenderTarget.h"
#include "ZENTSize2.h"

class ZENTGizmo : public ZENTObject, public ZENTRenderTarget {
public:
    ZENTGizmo();
    ~ZENTGizmo() override;

    // The content size in pixels; set without rebuilding the surface.
    void setSize(const ZENTSize2& size) { m_size = size; }
    const ZENTSize2& getSize() const { return m_size; }

    // True also sets colour-keyed; false leaves colour-keyed as it is.
    void setIsTransparent(bool transparent);
    bool getIsTransparent() const { return m_isTransparent; }
    // Copied onto the parent with black (0xFF000000) left out.
    void setIsColourKeyed(bool colourKeyed) { m_isColourKeyed = colourKeyed; }
    bool getIsColourKeyed() const { return m_isColourKeyed; }

private:
    ZENTSize2 m_size { 2, 2 };
    bool m_isTransparent = false;
    bool m_isColourKeyed = false;
};
