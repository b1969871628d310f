#pragma once

// A taker of A-scans placed on the scan grid (B-scan index, A-scan index):
// a data store, fed by the acquisition board through its listener. The
// caller runs on the thread that produces the data; the sink must accept
// calls from it.

#include "ZENTDataSinkRequirements.h"

#include <cstdint>

class ZENTAScan;

class ZENTAScanDataSink {
public:
    using Requirements = ZENTDataSinkRequirements<4>;

    // The sink's own A-scan at that place, for the caller to fill; a sink
    // that keeps none leaves *aScan unchanged.
    virtual void getAScanForWriting(std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan** aScan) = 0;
    virtual ~ZENTAScanDataSink() = default;
    // The sink takes the A-scan for that place (a data store takes over its
    // samples without copying them).
    virtual void putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan) = 0;
    virtual Requirements getRequirements() const = 0;

protected:
    ZENTAScanDataSink() = default;
    ZENTAScanDataSink(const ZENTAScanDataSink&) = default;
    ZENTAScanDataSink& operator=(const ZENTAScanDataSink&) = default;
};
