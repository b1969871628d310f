#pragma once

#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT {

// Receives status texts, percentages and named values from a long geometry
// operation. Called synchronously on the thread that runs the operation, in
// the middle of its work. The library holds listeners by raw pointer and
// never deletes them; null means nobody listens. Texts are owned by the
// caller and valid only during the call.
class ZENT_GEOMETRY_API ProgressListener {
public:
    ProgressListener() = default;
    ProgressListener(const ProgressListener&) = default;
    ProgressListener& operator=(const ProgressListener&) = default;
    virtual ~ProgressListener();

    virtual void setStatusText(const char* text) = 0;
    // Progress of the current step in percent.
    virtual void setPercentage(std::uint32_t percent) = 0;
    // A labelled measurement of the current step (for example a residual).
    virtual void setNamedValue(const char* label, double value) = 0;
    // A number of iterations done (no operation of the library sends it).
    virtual void setIterationCount(std::uint32_t count) = 0;
};

} // namespace ZENT
