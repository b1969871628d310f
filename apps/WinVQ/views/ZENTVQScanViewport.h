#pragma once

// One drawn data area of a scan view: where it lies on the surface and
// which data cells it shows. Views keep one per area and hand it to the
// scan view base's ruler drawing and margin erasing. A plain record.

#include "ZENTPoint2.h"
#include "ZENTSize2.h"

class ZENTVQScanViewport {
public:
    ZENTVQScanViewport()
        : screenCorner(0, 0)
        , screenSize(0, 0)
        , dataOrigin(0, 0)
        , dataSize(0, 0)
    {
    }
    ZENTVQScanViewport(
        const ZENTPoint2& corner, const ZENTSize2& size, const ZENTPoint2& origin, const ZENTSize2& cells)
        : screenCorner(corner)
        , screenSize(size)
        , dataOrigin(origin)
        , dataSize(cells)
    {
    }
    ZENTVQScanViewport(const ZENTVQScanViewport&) = default;
    ZENTVQScanViewport& operator=(const ZENTVQScanViewport&) = default;

    // Pixels on the surface; screenSize.dX is negative when the horizontal
    // axis runs right to left.
    ZENTPoint2 screenCorner;
    ZENTSize2 screenSize;
    // Data cells (samples, image columns and rows).
    ZENTPoint2 dataOrigin;
    ZENTSize2 dataSize;
};
