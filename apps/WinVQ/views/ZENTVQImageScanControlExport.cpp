// The image view's export: the bare image to a bitmap file and the report
// picture to the printer or a file. Not written yet: the keys already
// reach these operations, which do nothing so far.
#include "ZENTVQImageScanControl.h"

#include "ZENTPrinterEvent.h"

void ZENTVQImageScanControl::saveImage(const ZENTString&, bool, bool) { }

void ZENTVQImageScanControl::print(const ZENTPrinterEvent&) { }

void ZENTVQImageScanControl::saveImageToChosenFile() { }
