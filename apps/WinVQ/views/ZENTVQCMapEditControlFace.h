#pragma once

// What the colour-map editor's recipient needs of the colour-map editing
// control and of the colour-mapped view linked to it: the locks under which
// they draw, and the first colour-map setting of the linked view. The
// control draws on the render thread under, in this order, the linked
// view's first and second mutex and the editors' first and second drawing
// mutex; an edit of a map takes the program's render-request lock, the
// control's render lock and then the same four mutexes, so a map is never
// drawn half edited.
//
// The control and its view implement these faces; the colour-map sphere
// owns them and hands the control to the recipient. The mutexes belong to
// their objects and live as long as they do.

#include "ZENTMutex.h"

#include <cstdint>

class ZENTVQCMapEditLinkedViewFace {
public:
    virtual ~ZENTVQCMapEditLinkedViewFace() = default;
    virtual ZENTMutex* getFirstMutex() = 0;
    virtual ZENTMutex* getSecondMutex() = 0;
};

class ZENTVQCMapEditControlFace {
public:
    virtual ~ZENTVQCMapEditControlFace() = default;

    // The program-wide render-request lock: while one is held no control
    // renders. Nested holds on one thread count.
    virtual void lockRenderRequests() = 0;
    virtual void unlockRenderRequests() = 0;
    // This control's render lock.
    virtual void lockRender() = 0;
    virtual void unlockRender() = 0;
    // The editors' two drawing mutexes, shared by all editing controls.
    virtual ZENTMutex* getFirstDrawMutex() = 0;
    virtual ZENTMutex* getSecondDrawMutex() = 0;
    // The colour-mapped view the control is linked to; null when none.
    virtual ZENTVQCMapEditLinkedViewFace* getColourMappedScanControl() = 0;
    // The first setting of the colour-map slot the linked view uses
    // (its ColourMap.CMOScheme).
    virtual std::int32_t getColourMapSettingIndex() = 0;
};
