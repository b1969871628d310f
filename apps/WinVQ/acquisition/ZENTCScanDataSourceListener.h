#pragma once

// What a source hands its C-scans to, and from where it takes the C-scans
// it writes gate values into directly. Called on the thread on which the
// source produces data.

#include <cstdint>

class ZENTCScan;
class ZENTCScanDataSink;

class ZENTCScanDataSourceListener {
public:
    virtual ~ZENTCScanDataSourceListener() = default;
    virtual void putCScan(std::uint32_t index, const ZENTCScan& cScan) = 0;
    virtual void setCScanDataSink(ZENTCScanDataSink* sink) = 0;
    virtual void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) = 0;

protected:
    ZENTCScanDataSourceListener() = default;
    ZENTCScanDataSourceListener(const ZENTCScanDataSourceListener&) = default;
    ZENTCScanDataSourceListener& operator=(const ZENTCScanDataSourceListener&) = default;
};
