#pragma once

// What the T-scan view needs of its T-scan sphere, which lies above the
// views: the colour-map notices of every colour-mapped view's sphere, the
// C-scan set groups and names it draws, the defect primitives it shows, and
// the four input handlers the view hands its mouse and keys to. The sphere
// implements it; the view does not own it. User-interface thread, except
// the group, name and primitive queries, which the render thread makes while
// it draws (with the view's data mutex held).

#include "ZENTVQColourMappedScanControl.h"

#include <cstdint>

class ZENTKeyEvent;
class ZENTMouseEvent;
class ZENTMutex;
class ZENTPoint2M;
class ZENTVQDefectPrimitive;
class ZENTVQImageViewport;
template <typename T> class ZENTSequence;

class ZENTVQTScanViewSphere : public ZENTVQColourMappedScanControl::SphereNotices {
public:
    ~ZENTVQTScanViewSphere() override = default;

    // The groups of C-scan sets and their members' set numbers (0 to 1023).
    virtual std::uint32_t getNumberOfCScanGroups() = 0;
    virtual std::uint32_t getNumberOfCScanSetsInGroup(std::uint32_t group) = 0;
    virtual std::uint32_t getCScanSetNumber(std::uint32_t group, std::uint32_t member) = 0;
    // The name shown for C-scan set setNumber.
    virtual ZENTString getCScanSetName(std::uint32_t setNumber) = 0;

    // The defect primitives drawn over the T-scan (null when none) and their
    // mutex.
    virtual ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() = 0;
    virtual std::uint32_t getNumberOfDefectPrimitives() = 0;
    virtual ZENTMutex* getDefectPrimitivesMutex() = 0;

    // The gate shown at position of the focus gate dial, whose list holds
    // only the gates the T-scan has C-scans of. A sphere that offers no such
    // list shows the eight gates in order, so the position is the gate.
    // Any thread.
    virtual std::uint32_t getOfferedGate(std::uint32_t position) { return position; }

    // The view's input: first and fourth arguments are the constants 0;
    // sample has 8 fraction bits, inside tells whether the pointer is over
    // the image, viewport is where the composite was drawn on adapter 0.
    virtual void handleMouseButton(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& viewport)
        = 0;
    virtual void handleMouseMove(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& viewport)
        = 0;
    virtual void handleMouseWheel(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent& event, const ZENTVQImageViewport& viewport)
        = 0;
    virtual void handleKeyDown(std::int32_t first, const ZENTKeyEvent& event) = 0;
};
