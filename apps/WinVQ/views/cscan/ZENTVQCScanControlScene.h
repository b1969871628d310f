#pragma once

// The 3-D scene every C-scan view of the 3-D edition shares: the part
// surface (the part's quad meshes on the C-scan grid), the one camera of
// all 3-D-mapped views and its running flight, the calibration marker's
// cells, the transform from the measuring arm's coordinates into the
// part's, the probe's tool transform, the names of the files the part model
// was loaded from, the collections of render objects the 3-D-mapped frame
// draws, the copy of the sphere's shape editing and the shape objects whose
// removal waits for the next frame.
//
// One object for the program (ZENTVQCScanControl::getScene), made on first
// use and kept until the program ends. Its members are read and changed
// only under a view's ZENTControlRR::Lock and ZENTVQCScanControl::ViewLock.
// The part model's loading fills it; clearing it empties the meshes and the
// object collections and keeps the transforms and the file names.

#include "ZENTQuadMeshCollection.h"
#include "ZENTRenderObject3D.h"
#include "ZENTRenderPipelineTransforms.h"
#include "ZENTString.h"
#include "ZENTVQ3DWorldTransformTransition.h"

#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"

#include "TwoDimensional.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct ZENTVQCScanControlScene {
    // An arm point x becomes the part point
    // surfaceScale (rotationOrigin + armToPartMap (x - rotationOrigin) - surfaceOrigin).
    struct ArmToPartTransform {
        ZENT::Geometry::ThreeDimensional::AffineMap armToPartMap;
        ZENT::Geometry::ThreeDimensional::Point rotationOrigin { 0.0, 0.0, 0.0 };
        ZENT::Geometry::ThreeDimensional::Point surfaceOrigin { 0.0, 0.0, 0.0 };
        double surfaceScale = 0.0;
    };

    // A cell (u, v) of the part surface, which is a cell of the C-scan.
    using Cell = ZENT::Geometry::TwoDimensional::Point<int>;

    // The sphere's shape editing as the last frame copied it: which shape,
    // the modes of its two editing states and the handle.
    struct ShapeSelection {
        std::uint32_t shapeIndex = 0;
        std::int32_t editModeA = 0;
        std::int32_t editModeB = 0;
        std::uint32_t handleIndex = 0;
        bool operator==(const ShapeSelection&) const = default;
        // 1 one handle, 2 every handle, 0 none.
        std::int32_t getMode() const
        {
            return editModeA == 1 || editModeB == 1 ? 1 : (editModeA == 2 || editModeB == 2 ? 2 : 0);
        }
    };

    // A removal of shape objects that waits for the next frame: one index,
    // or all of them.
    struct ShapeRemoval {
        bool all = false;
        std::uint32_t index = 0;
    };

    ZENTQuadMeshCollection partSurface;
    // The camera, world transform, projection and viewport of every
    // 3-D-mapped view.
    ZENTRenderPipelineTransforms sceneTransforms;
    // The running camera flight (null when none) and its mode (0 none).
    std::unique_ptr<ZENTVQ3DWorldTransformTransition> cameraFlight;
    std::int32_t cameraFlightMode = 0;
    // The calibration point last shown (-1 none) and the cells between
    // which the marker moves.
    std::int32_t calibrationPointIndex = -1;
    Cell calibrationMarkerFrom { 0, 0 };
    Cell calibrationMarkerTo { 0, 0 };
    // The cursor cell at which the cursor arrow was last placed.
    Cell lastCursorCell { 0, 0 };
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

    ShapeSelection shapeSelection;

    // Removals asked for by the thread that deletes shapes; the frame takes
    // them under its locks and the shape mutex, in that fixed order. Guarded
    // by its own mutex only, never held while another lock is taken.
    std::mutex shapeRemovalGuard;
    std::vector<ShapeRemoval> shapeRemovals;

    // Every object collection, in drawing order.
    std::array<ZENTIndexedTriangleRenderObject3DCollection*, 10> getObjectCollections()
    {
        return { &partMeshObjects, &probeArrowObjects, &shapeOverlayObjects, &selectedHandleObjects,
            &shapeHandleObjects, &rotationIndicatorObjects, &rotationStartIndicatorObjects, &cursorArrowObjects,
            &calibrationMarkerObjects, &footprintObjects };
    }
};
