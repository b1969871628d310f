#pragma once

// What a C-scan view asks of the C-scan sphere that owns it. The views lie
// below the spheres and cannot name the sphere's class, so the sphere
// implements this small interface and hands itself to each of its views
// with ZENTVQCScanControl::setSphere.
//
// Mouse events: the view passes every press, release, move and wheel turn
// to the sphere first, with the view's number among the sphere's C-scan
// views, the image sample under the pointer (8 fraction bits), whether the
// pointer is on the image, whether the view draws 3-D-mapped, the event and
// the view's two image mappings (adapter 0 and 1: where the image was last
// drawn). The sphere gives the event to its defect tools and, in 2-D, pans
// the image; it answers true when it used the event, and the view then does
// nothing more with it.
//
// Threads: all calls come on the user-interface thread, under the view's
// per-control lock and the C-scan views' shared view lock, except the
// defect-shape queries, which the render thread makes too (holding the
// mutex that getDefectPrimitivesMutex gives, 5000 ms) and the sphere answers
// without taking the render lock.
//
// Ownership: the sphere owns its views and outlives them; the view keeps a
// plain pointer.

#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQImageViewport.h"

#include <array>
#include <cstdint>

class ZENTMouseEvent;
class ZENTMutex;
class ZENTPoint2M;
class ZENTVQDefectPrimitive;
template <typename T> class ZENTSequence;

class ZENTVQCScanSphereNotices {
public:
    // A view's image mappings: index 0 the first display adapter, 1 the
    // second.
    using ImageMappings = std::array<ZENTVQImageViewport, 2>;

    // One of the sphere's two shape editing states: mode 0 none, 1 one
    // handle, 2 all handles; the shape and the handle (a value index / 4).
    struct DefectEditing {
        std::int32_t mode = 0;
        std::uint32_t shapeIndex = 0;
        std::uint32_t handleIndex = 0;
    };

    virtual ~ZENTVQCScanSphereNotices() = default;

    // The colour-mapped sphere's notices of the same sphere (the view's base
    // reports table changes and focus there).
    virtual ZENTVQColourMappedScanControl::SphereNotices* getColourMappedSphereNotices() = 0;

    virtual bool handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings)
        = 0;
    // Also posts CScan.FocusScanSampleU and CScan.FocusScanSampleV.
    virtual bool handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings)
        = 0;
    virtual bool handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings& mappings)
        = 0;

    // The sphere's defect shapes (null when it has none), how many of them
    // are in use, and the mutex that guards them.
    virtual ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() = 0;
    virtual std::uint32_t getNumberOfDefectPrimitives() = 0;
    virtual ZENTMutex* getDefectPrimitivesMutex() = 0;
    // Editing state 0 or 1.
    virtual DefectEditing getDefectEditing(std::uint32_t which) = 0;
};
