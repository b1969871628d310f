#pragma once

// The class-wide origin offset of the defect primitives: the cell offset
// that a scan cropped to its data applies to the positions of the
// measurement shapes drawn on it, one value for every shape of the program.
//
// The shape base ZENTVQDefectPrimitive derives from this class, so the
// offset is ZENTVQDefectPrimitive::getOriginOffset there; it lives here,
// beside the scan storage, because the settings directory saves and loads
// it and sits below the spheres and views that own the shapes.
//
// Written by the image-scan sphere and the settings directory on the
// user-interface thread and read by the views; the pair is kept in one
// atomic word, so a reader on any thread sees a whole pair.

#include "ZENTPoint2.h"

#include <atomic>
#include <cstdint>

class ZENTVQDefectPrimitiveOrigin {
public:
    // (0, 0) until set.
    static ZENTPoint2 getOriginOffset();
    static void setOriginOffset(const ZENTPoint2& offset);

protected:
    ZENTVQDefectPrimitiveOrigin() = default;
    ~ZENTVQDefectPrimitiveOrigin() = default;

private:
    static std::atomic<std::uint64_t> s_originOffset;
};
