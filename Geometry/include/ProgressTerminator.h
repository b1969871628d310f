#pragma once

#include "ZENTGeometryExport.h"

namespace ZENT {

// Lets a client ask a long geometry operation to stop. Held by raw pointer,
// never deleted by the library; null means no terminator.
class ZENT_GEOMETRY_API ProgressTerminator {
public:
    ProgressTerminator() = default;
    ProgressTerminator(const ProgressTerminator&) = default;
    ProgressTerminator& operator=(const ProgressTerminator&) = default;
    virtual ~ProgressTerminator();

    // True asks the running work to stop.
    virtual bool getDoTerminate() = 0;
};

} // namespace ZENT
