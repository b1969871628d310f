#pragma once

// A taker of B-scans by index: a data store, fed by the acquisition board
// through its listener, by the file readers and by other stores. Called on
// the thread that produces the data.

#include "ZENTDataSinkRequirements.h"

#include <cstdint>

class ZENTBScan;

class ZENTBScanDataSink {
public:
    using Requirements = ZENTDataSinkRequirements<2>;

    // The sink's B-scan index, created when the sink holds fewer (the count
    // grows to index + 1); the caller writes into it directly.
    virtual void getBScanForWriting(std::uint32_t index, ZENTBScan** bScan) = 0;
    virtual ~ZENTBScanDataSink() = default;
    // The sink keeps bScan as its B-scan index (created as above).
    virtual void putBScan(std::uint32_t index, const ZENTBScan& bScan) = 0;
    // Both: how many B-scans the sink holds.
    virtual std::uint32_t getNumberOfBScans() = 0;
    virtual std::uint32_t getBScanCount() = 0;
    virtual Requirements getRequirements() const = 0;

protected:
    ZENTBScanDataSink() = default;
    ZENTBScanDataSink(const ZENTBScanDataSink&) = default;
    ZENTBScanDataSink& operator=(const ZENTBScanDataSink&) = default;
};
