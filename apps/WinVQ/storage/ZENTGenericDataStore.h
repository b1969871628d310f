#pragma once

// A data store: a source of A-, B- and C-scans (served to views, writers and
// the T-scan composition) that is at the same time the sink they were put
// into. It is never live. The concrete store (ZENTVQGenericDataStore) holds
// the fields behind the operations declared here.

#include "ZENTGenericDataSink.h"
#include "ZENTGenericDataSource.h"

#include <cstdint>

class ZENTGenericDataStore : public ZENTGenericDataSource, public ZENTGenericDataSink {
public:
    ZENTGenericDataStore() = default;
    ~ZENTGenericDataStore() override = default;

    bool getIsLive() const override { return false; }

    // The sample count of new B-scans and new A-scan rows.
    virtual std::uint32_t getNumberOfSamplesPerAScan() = 0;
    // The number of B-scans the store was configured for.
    virtual std::uint32_t getConfiguredNumberOfBScans() = 0;
    // The row count of new B-scans.
    virtual std::uint32_t getAScansPerBScan() = 0;
    virtual std::uint32_t getBScanHeight() = 0;
    // Hands every B-scan held to other's B-scan sink (putBScan) and then
    // every C-scan held to its C-scan sink (putCScan), by index.
    virtual void copyPointersTo(ZENTGenericDataStore& other) = 0;
};
