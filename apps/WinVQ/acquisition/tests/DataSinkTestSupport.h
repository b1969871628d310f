/*
 * Turns every get-for-writing, put and allocate call into one line of text in a single list, so a
 * test can check the order of calls across the A-, B- and C-scan interfaces. Count and requirement
 * queries leave no line; they answer with constants or with fields the test sets beforehand. Scan
 * data is never copied: the put calls keep only the address of what they were given.
 */
#pragma once

// A data sink of all three kinds for the listener and interface tests,
// standing in for the data store: it records every call it receives (name
// and arguments, in order) and the objects it was handed, and keeps C-scans
// for the caller to write into.

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTGenericDataSink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DataSinkTest {

class RecordingSink : public ZENTGenericDataSink {
public:
    std::vector<std::string> calls;
    // Borrowed, not owned: each is null until the first matching put, and may be dereferenced only
    // while the caller's object lives.
    const ZENTAScan* lastAScan = nullptr;
    const ZENTBScan* lastBScan = nullptr;
    const ZENTCScan* lastCScan = nullptr;
    std::vector<std::unique_ptr<ZENTCScan>> cScans;
    std::uint32_t bScansHeld = 0;
    std::uint32_t expectedColumns = 0;
    std::uint32_t expectedRows = 0;

    void getAScanForWriting(std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan**) override
    {
        // The output pointer is left untouched, so a caller must initialise it itself.
        record("getAScanForWriting", bScanIndex, aScanIndex);
    }
    void putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan) override
    {
        record("putAScan", bScanIndex, aScanIndex);
        lastAScan = aScan;
    }
    ZENTAScanDataSink::Requirements getAScanRequirements() const override { return { false, true, { 0, 0, 0, 0 } }; }

    void getBScanForWriting(std::uint32_t index, ZENTBScan**) override { record("getBScanForWriting", index); }
    void putBScan(std::uint32_t index, const ZENTBScan& bScan) override
    {
        record("putBScan", index);
        lastBScan = &bScan;
    }
    std::uint32_t getBScanCount() override { return bScansHeld; }
    ZENTBScanDataSink::Requirements getBScanRequirements() const override { return { true, true, { 0, 0 } }; }

    void getCScanForWriting(const ZENTCScanParameter& parameter, ZENTCScan**) override
    {
        // Logs the gate, not an index; a negative gate would appear as a large unsigned number.
        record("getCScanForWriting", std::uint32_t(parameter.getGate()));
    }
    void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) override
    {
        record("getCScanForWritingByIndex", index);
        // Fills the gaps up to the index: asking an empty sink for 2 makes C-scans 0, 1 and 2.
        // Growing the vector moves only the owning pointers, so addresses handed out earlier stay
        // valid.
        while (cScans.size() <= index) {
            cScans.push_back(std::make_unique<ZENTCScan>(ZENTCScanParameter()));
        }
        *cScan = cScans[index].get();
    }
    void putCScan(std::uint32_t index, const ZENTCScan& cScan) override
    {
        record("putCScan", index);
        lastCScan = &cScan;
    }
    void putSampleOfAllCScans(std::uint32_t u, std::uint32_t v, const std::int32_t*) override
    {
        // Only the position is logged; the sample values are dropped.
        record("putSampleOfAllCScans", u, v);
    }
    void allocateCScan(std::uint32_t index, std::uint32_t uCapacity, std::uint32_t) override
    {
        record("allocateCScan", index, uCapacity);
    }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t) override { return 0; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t) override { return 0; }
    ZENTCScanDataSink::Requirements getCScanRequirements() const override { return { true, false, { 64, 32 } }; }
    std::uint32_t getExpectedCScanNumberOfBScans() override { return expectedColumns; }
    std::uint32_t getNumberOfAScansPerBScan() override { return expectedRows; }

private:
    void record(const char* name, std::uint32_t a) { calls.push_back(std::string(name) + " " + std::to_string(a)); }
    void record(const char* name, std::uint32_t a, std::uint32_t b)
    {
        // Gives "putAScan 3 7" for B-scan 3, A-scan 7; expected strings must match this spacing
        // exactly.
        calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

} // namespace DataSinkTest
