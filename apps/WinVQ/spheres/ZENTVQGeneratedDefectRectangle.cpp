/*
 * Turns a detection's point-group box into a labelled rectangle, copying its four corners in order
 * with whole and fraction parts kept apart.
 */
#include "ZENTVQGeneratedDefectRectangle.h"

#include "ZENTVQPointGroupBox.h"

ZENTVQGeneratedDefectRectangle::ZENTVQGeneratedDefectRectangle()
    : corners { ZENTPoint2M(fractionBits), ZENTPoint2M(fractionBits), ZENTPoint2M(fractionBits),
        ZENTPoint2M(fractionBits) }
{
}

// Delegating first gives the corners their fraction bits before the loop replaces them.
ZENTVQGeneratedDefectRectangle::ZENTVQGeneratedDefectRectangle(const ZENTVQPointGroupBox& box, const ZENTString& label)
    : ZENTVQGeneratedDefectRectangle()
{
    for (int k = 0; k < 4; ++k) {
        const std::int32_t* c = box.corners[k];
        corners[k] = ZENTPoint2M(c[ZENTVQPointGroupBox::cornerX], c[ZENTVQPointGroupBox::cornerFractionX],
            c[ZENTVQPointGroupBox::cornerY], c[ZENTVQPointGroupBox::cornerFractionY], fractionBits);
    }
    angle = box.angle;
    this->label = label;
}
