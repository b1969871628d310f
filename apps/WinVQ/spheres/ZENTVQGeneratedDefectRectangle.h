#pragma once

// A rectangle the defect detection found, handed to the image-scan sphere
// through the GenRect setting (a reference of kind 13): four corners in
// samples with 8 fraction bits, unrotated and in the rectangle shape's
// corner order, the rotation about their centre in 1/8192 of a turn, and
// the label the shape gets. It lives only for the duration of the pulse;
// the receiver copies what it keeps.

#include "ZENTPoint2M.h"
#include "ZENTString.h"

#include <cstdint>

struct ZENTVQPointGroupBox;

class ZENTVQGeneratedDefectRectangle {
public:
    static constexpr int fractionBits = 8;

    // Corners at (0, 0), angle 0, no label.
    ZENTVQGeneratedDefectRectangle();
    // The box's corners in order, its angle and the label.
    ZENTVQGeneratedDefectRectangle(const ZENTVQPointGroupBox& box, const ZENTString& label);

    ZENTPoint2M corners[4];
    std::int32_t angle = 0;
    ZENTString label;
};
