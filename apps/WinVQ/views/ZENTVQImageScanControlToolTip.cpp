// The image view's cursor tool tip and colour bar, which the overlay pass
// and the export draw on top of the image. Neither draws anything yet: the
// overlay pass already calls both at their places.
#include "ZENTVQImageScanControl.h"

void ZENTVQImageScanControl::drawToolTip(ZENTRenderer&, ZENTRenderSurface*, const ZENTVQImageViewport&) { }

void ZENTVQImageScanControl::drawColourBar(ZENTRenderer&, ZENTRenderSurface*, const ZENTVQImageViewport&) { }
