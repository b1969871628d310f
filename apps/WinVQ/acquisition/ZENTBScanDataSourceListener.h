#pragma once

// What a source hands its B-scans to as it produces them, and where they go
// on from there. Called on the thread on which the source produces data.

#include <cstdint>

class ZENTBScan;
class ZENTBScanDataSink;

class ZENTBScanDataSourceListener {
public:
    virtual ~ZENTBScanDataSourceListener() = default;
    virtual void putBScan(std::uint32_t index, const ZENTBScan& bScan) = 0;
    virtual void setBScanDataSink(ZENTBScanDataSink* sink) = 0;

protected:
    ZENTBScanDataSourceListener() = default;
    ZENTBScanDataSourceListener(const ZENTBScanDataSourceListener&) = default;
    ZENTBScanDataSourceListener& operator=(const ZENTBScanDataSourceListener&) = default;
};
