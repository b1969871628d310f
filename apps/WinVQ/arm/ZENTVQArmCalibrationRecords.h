#pragma once

// In-memory forms of the arm's calibration sections (ZENTVQArmSectionNames):
// angles in radians (degrees in the files), lengths in millimetres.

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"

// One [PartLocalToArmGlobal<a><c><p>] section: a part-local point x lies at
// origin + R(x - origin) + translation in arm coordinates, with R rotating
// about x first, then y, then z.
struct PartToArmTransform {
    ZENT::Geometry::ThreeDimensional::Vector rotationAngles { 0.0, 0.0, 0.0 };
    ZENT::Geometry::ThreeDimensional::Vector translation { 0.0, 0.0, 0.0 };
    // Single-precision coordinates, as the point keeps them.
    ZENT::Geometry::ThreeDimensional::Point rotationOrigin { 0.0, 0.0, 0.0 };
};

// One tool-file tip transform: from the arm tip's frame to the centre of the
// probe's active face.
struct ArmTipTransform {
    ZENT::Geometry::ThreeDimensional::Vector rotationAngles { 0.0, 0.0, 0.0 };
    ZENT::Geometry::ThreeDimensional::Vector translation { 0.0, 0.0, 0.0 };
};

// The same three quantities as a placement, in the order the part
// calibration's rigid-body fit gives them.
struct RigidBodyFit {
    ZENT::Geometry::ThreeDimensional::Point rotationOrigin { 0.0, 0.0, 0.0 };
    ZENT::Geometry::ThreeDimensional::Vector rotationAngles { 0.0, 0.0, 0.0 };
    ZENT::Geometry::ThreeDimensional::Vector translation { 0.0, 0.0, 0.0 };
};
