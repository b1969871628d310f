#pragma once

// Where an image view draws a scan image and where the samples come from:
// the drawn data area of a scan view (screen corner and size, data origin
// and size, in the base record, which the ruler drawing receives as it is)
// plus the image, the surface drawn on and the colour table that maps a
// sample to a colour. A negative screen width draws the image mirrored left
// to right. A plain record, copied by value; it owns none of the three.

#include "ZENTVQScanViewport.h"

class ZENTImageScan;
class ZENTRenderSurface;
class ZENTVQBoundedColourLUT;

class ZENTVQImageViewport : public ZENTVQScanViewport {
public:
    // Zeros everywhere and no image, surface or table.
    ZENTVQImageViewport() = default;
    ZENTVQImageViewport(const ZENTVQScanViewport& area, ZENTImageScan* samples, ZENTRenderSurface* target,
        ZENTVQBoundedColourLUT* table)
        : ZENTVQScanViewport(area)
        , image(samples)
        , surface(target)
        , colourLUT(table)
    {
    }
    ZENTVQImageViewport(const ZENTVQImageViewport&) = default;
    ZENTVQImageViewport& operator=(const ZENTVQImageViewport&) = default;

    // The drawn area alone.
    const ZENTVQScanViewport& getArea() const { return *this; }

    ZENTImageScan* image = nullptr; // not owned
    ZENTRenderSurface* surface = nullptr; // not owned
    ZENTVQBoundedColourLUT* colourLUT = nullptr; // not owned
};
