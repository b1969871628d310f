#pragma once

// What a C-scan sphere hands the zoom views through its
// "ZoomImageScanControlParameters" setting (a kind-0 reference): the
// C-scan view's image with the mutex that guards it, the view's colour
// table, the focus sample and the sample pitches.
//
// The record lives on the suggesting sphere's stack for the length of one
// suggestion; a recipient reads it inside accept only and keeps no pointer
// to it or into it. It owns nothing it points to. A plain record: byte
// offsets of the fields are of no concern, since it never leaves the
// process.

#include "ZENTPoint2.h"
#include "ZENTVQSetting.h"

class ZENTImageScan;
class ZENTMutex;
class ZENTVQBoundedColourLUT;

class ZENTVQZoomImageScanControlParameters {
public:
    // Guards image; held by the zoom view while it draws from the record.
    ZENTMutex* mutex = nullptr;
    ZENTImageScan* image = nullptr;
    ZENTVQBoundedColourLUT* colourLUT = nullptr;
    // Image column and row of the sample the window is centred on.
    ZENTPoint2 focusSample { 0, 0 };
    // The horizontal and vertical sample pitch (lengths, any length unit).
    ZENTVQSetting pitchU;
    ZENTVQSetting pitchV;
};
