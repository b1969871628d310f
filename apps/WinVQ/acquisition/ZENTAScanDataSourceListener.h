#pragma once

// What a source hands its A-scans to as it produces them, and where they go
// on from there. Called on the thread on which the source produces data.

#include <cstdint>

class ZENTAScan;
class ZENTAScanDataSink;

class ZENTAScanDataSourceListener {
public:
    virtual ~ZENTAScanDataSourceListener() = default;
    virtual void putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan) = 0;
    virtual void setAScanDataSink(ZENTAScanDataSink* sink) = 0;

protected:
    ZENTAScanDataSourceListener() = default;
    ZENTAScanDataSourceListener(const ZENTAScanDataSourceListener&) = default;
    ZENTAScanDataSourceListener& operator=(const ZENTAScanDataSourceListener&) = default;
};
