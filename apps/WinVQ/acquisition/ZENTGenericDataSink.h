#pragma once

// A taker of all three kinds of scan data: the data stores.
//
// The three sink interfaces share names whose answers differ by kind (each
// kind's getRequirements; the B-scan sink's getNumberOfBScans, which counts
// the B-scans held, and the C-scan sink's, which gives the columns it
// expects of a C-scan). So that one class can answer each, the kind parts
// below answer those operations with operations named after the kind, which
// an implementation provides; the shared names themselves are final here.
// Through a kind's interface pointer the interface's own name reaches the
// kind's answer. The B-scan sink's getNumberOfBScans is its getBScanCount,
// which a data store shares with its B-scan source (ZENTGenericDataSource).

#include "ZENTAScanDataSink.h"
#include "ZENTBScanDataSink.h"
#include "ZENTCScanDataSink.h"

#include <cstdint>

namespace ZENTGenericDataSinkParts {

class AScan : public ZENTAScanDataSink {
public:
    ZENTAScanDataSink::Requirements getRequirements() const final { return getAScanRequirements(); }

    virtual ZENTAScanDataSink::Requirements getAScanRequirements() const = 0;
};

class BScan : public ZENTBScanDataSink {
public:
    ZENTBScanDataSink::Requirements getRequirements() const final { return getBScanRequirements(); }
    std::uint32_t getNumberOfBScans() final { return getBScanCount(); }

    virtual ZENTBScanDataSink::Requirements getBScanRequirements() const = 0;
};

class CScan : public ZENTCScanDataSink {
public:
    ZENTCScanDataSink::Requirements getRequirements() const final { return getCScanRequirements(); }
    std::uint32_t getNumberOfBScans() final { return getExpectedCScanNumberOfBScans(); }

    virtual ZENTCScanDataSink::Requirements getCScanRequirements() const = 0;
    // The C-scan sink's getNumberOfBScans: the U extent it expects.
    virtual std::uint32_t getExpectedCScanNumberOfBScans() = 0;
};

} // namespace ZENTGenericDataSinkParts

class ZENTGenericDataSink : public ZENTGenericDataSinkParts::AScan,
                            public ZENTGenericDataSinkParts::BScan,
                            public ZENTGenericDataSinkParts::CScan {
public:
    ZENTGenericDataSink() = default;
    ~ZENTGenericDataSink() override = default;

    ZENTGenericDataSink(const ZENTGenericDataSink&) = delete;
    ZENTGenericDataSink& operator=(const ZENTGenericDataSink&) = delete;
};
