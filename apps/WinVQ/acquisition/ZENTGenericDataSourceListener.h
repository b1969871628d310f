#pragma once

// The live path of a scan: set as the acquisition board's listener, it
// forwards each A-scan, B-scan and C-scan the board produces to the A-scan,
// B-scan and C-scan sinks of the scan's data store, and hands the board the
// store's C-scans to write gate values into. The instance sphere makes one
// through the class factory, keeps it, and points it at each new store.
//
// The sinks are not owned; whoever sets them keeps them alive while they
// are set. A kind whose sink is null (no data store) drops what it is given
// and leaves getCScanForWritingByIndex's output unchanged. Forwards on the
// thread on which the source produces data; no lock of its own.

#include "ZENTAScanDataSourceListener.h"
#include "ZENTBScanDataSourceListener.h"
#include "ZENTCScanDataSourceListener.h"
#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTGenericDataSourceListener : public ZENTAScanDataSourceListener,
                                      public ZENTBScanDataSourceListener,
                                      public ZENTCScanDataSourceListener,
                                      public ZENTObject {
public:
    ZENTGenericDataSourceListener() = default;
    ~ZENTGenericDataSourceListener() override = default;

    ZENTGenericDataSourceListener(const ZENTGenericDataSourceListener&) = delete;
    ZENTGenericDataSourceListener& operator=(const ZENTGenericDataSourceListener&) = delete;

    void putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan) override;
    void setAScanDataSink(ZENTAScanDataSink* sink) override { m_aScanSink = sink; }

    void putBScan(std::uint32_t index, const ZENTBScan& bScan) override;
    void setBScanDataSink(ZENTBScanDataSink* sink) override { m_bScanSink = sink; }

    void putCScan(std::uint32_t index, const ZENTCScan& cScan) override;
    void setCScanDataSink(ZENTCScanDataSink* sink) override { m_cScanSink = sink; }
    void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) override;

private:
    ZENTAScanDataSink* m_aScanSink = nullptr; // not owned
    ZENTBScanDataSink* m_bScanSink = nullptr; // not owned
    ZENTCScanDataSink* m_cScanSink = nullptr; // not owned
};
ZENT_CLASS_KEY(ZENTGenericDataSourceListener)
