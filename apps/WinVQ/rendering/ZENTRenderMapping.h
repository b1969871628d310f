#pragma once

// How the render objects' logical space (4096 x 4096 units) lands on the
// pixels of a view: destination is the pixel rectangle the space is drawn
// onto, source the logical rectangle mapped onto it (the views give origin
// (0, 0) and extent (4096, 4096)), flipArea the pixel rectangle inside which
// points are mirrored vertically (the views give the clip rectangle of the
// drawing context). Only each rectangle's corner and size are read.
//
// A plain copyable value; a default mapping has every corner and size
// (0, 0). Not locked.

#include "ZENTRect2.h"

class ZENTRenderMapping {
public:
    ZENTRenderMapping() = default;
    ZENTRenderMapping(const ZENTRect2& destinationArea, const ZENTRect2& sourceArea, const ZENTRect2& flip)
        : destination(destinationArea)
        , source(sourceArea)
        , flipArea(flip)
    {
    }

    ZENTRect2 destination;
    ZENTRect2 source;
    ZENTRect2 flipArea;
};
