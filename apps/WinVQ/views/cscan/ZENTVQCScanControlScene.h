#pragma once

// The 3-D scene every C-scan view of the 3-D edition shares: the part
// surface (the part's quad meshes on the C-scan grid), the transform from
// the measuring arm's coordinates into the part's, the probe's tool
// transform, the names of the files the part model was loaded from, and
// the collections of render objects the 3-D-mapped frame draws.
//
// One object for the program (ZENTVQCScanControl::getScene), made on first
// use and kept until the program ends. Its members are read and changed
// only under a view's ZENTControlRR::Lock and ZENTVQCScanControl::ViewLock.
// The part model's loading fills it; clearing it empties the meshes and the
// object collections and keeps the transforms and the file names.

#include "ZENTQuadMeshCollection.h"
#include "ZENTRenderObject3D.h"
#include "ZENTString.h"

#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"

#include <array>

struct ZENTVQCScanControlScene {
    // An arm point x becomes the part point
    // surfaceScale (rotationOrigin + armToPartMap (x - rotationOrigin) - surfaceOrigin).
    struct ArmToPartTransform {
        ZENT::Geometry::ThreeDimensional::AffineMap armToPartMap;
        ZENT::Geometry::ThreeDimensional::Point rotationOrigin { 0.0, 0.0, 0.0 };
        ZENT::Geometry::ThreeDimensional::Point surfaceOrigin { 0.0, 0.0, 0.0 };
        double surfaceScale = 0.0;
    };

    ZENTQuadMeshCollection partSurface;
    ArmToPartTransform armToPartTransform;
    // The probe's tip-to-active-centre rotation and offset.
    ZENT::Geometry::ThreeDimensional::LinearMap toolRotation;
    ZENT::Geometry::ThreeDimensional::Vector toolOffset { 0.0, 0.0, 0.0 };

    // The scan configuration of the last load, the part file the meshes
    // came from and the probe file whose tool transform is held.
    ZENTString scanConfigurationFileName;
    ZENTString partFileName;
    ZENTString toolFileName;
    // partSurface holds the one mesh the user picked instead of the part.
    bool meshesFromUserFile = false;

    // The render objects, in the order the 3-D-mapped frame draws them.
    ZENTIndexedTriangleRenderObject3DCollection partMeshObjects;
    ZENTIndexedTriangleRenderObject3DCollection probeArrowObjects;
    ZENTIndexedTriangleRenderObject3DCollection shapeOverlayObjects;
    ZENTIndexedTriangleRenderObject3DCollection selectedHandleObjects;
    ZENTIndexedTriangleRenderObject3DCollection shapeHandleObjects;
    ZENTIndexedTriangleRenderObject3DCollection rotationIndicatorObjects;
    ZENTIndexedTriangleRenderObject3DCollection rotationStartIndicatorObjects;
    ZENTIndexedTriangleRenderObject3DCollection cursorArrowObjects;
    ZENTIndexedTriangleRenderObject3DCollection calibrationMarkerObjects;
    ZENTIndexedTriangleRenderObject3DCollection footprintObjects;

    // Every object collection, in drawing order.
    std::array<ZENTIndexedTriangleRenderObject3DCollection*, 10> getObjectCollections()
    {
        return { &partMeshObjects, &probeArrowObjects, &shapeOverlayObjects, &selectedHandleObjects,
            &shapeHandleObjects, &rotationIndicatorObjects, &rotationStartIndicatorObjects, &cursorArrowObjects,
            &calibrationMarkerObjects, &footprintObjects };
    }
};
