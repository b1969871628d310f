/*
 * Defines the constructor and destructor out of line, both defaulted.
 */
#include "ZENTVQColourMapZoomImageScanControl.h"

ZENTVQColourMapZoomImageScanControl::ZENTVQColourMapZoomImageScanControl() = default;

ZENTVQColourMapZoomImageScanControl::~ZENTVQColourMapZoomImageScanControl() = default;
