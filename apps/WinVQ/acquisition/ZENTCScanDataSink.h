#pragma once

// A taker of C-scans (gate-value images) by parameter or by index: a data
// store, into whose C-scans the acquisition board writes gate values
// directly (taking them once through getCScanForWritingByIndex), and which
// the file readers and other stores fill. Called on the thread that
// produces the data.

#include "ZENTDataSinkRequirements.h"

#include <cstdint>

class ZENTCScan;
class ZENTCScanParameter;

class ZENTCScanDataSink {
public:
    using Requirements = ZENTDataSinkRequirements<2>;

    // The sink's C-scan of that parameter (a data store appends one when it
    // has none).
    virtual void getCScanForWriting(const ZENTCScanParameter& parameter, ZENTCScan** cScan) = 0;
    // The sink's C-scan number index (the count grows to index + 1 when
    // needed).
    virtual void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) = 0;
    virtual ~ZENTCScanDataSink() = default;
    // The sink assigns a copy of cScan to its C-scan index.
    virtual void putCScan(std::uint32_t index, const ZENTCScan& cScan) = 0;
    // Cell (u, v) of every C-scan k the sink holds becomes values[k].
    virtual void putSampleOfAllCScans(std::uint32_t u, std::uint32_t v, const std::int32_t* values) = 0;
    // C-scan index is reallocated to that size, without keeping data, and
    // cleared to its empty value.
    virtual void allocateCScan(std::uint32_t index, std::uint32_t uCapacity, std::uint32_t vCapacity) = 0;
    // Both: the columns in use of C-scan index (0 beyond the sink's C-scans).
    virtual std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) = 0;
    virtual std::uint32_t getCScanNumberOfBScans(std::uint32_t index) = 0;
    virtual Requirements getRequirements() const = 0;
    // The U extent (columns) and the V extent (rows) the sink expects of a
    // C-scan.
    virtual std::uint32_t getNumberOfBScans() = 0;
    virtual std::uint32_t getNumberOfAScansPerBScan() = 0;

protected:
    ZENTCScanDataSink() = default;
    ZENTCScanDataSink(const ZENTCScanDataSink&) = default;
    ZENTCScanDataSink& operator=(const ZENTCScanDataSink&) = default;
};
