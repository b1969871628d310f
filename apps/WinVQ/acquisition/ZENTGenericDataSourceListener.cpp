/*
 * Passes scan data straight on to one sink per kind, each checked for null by itself, so a
 * listener with only some sinks set still serves those.
 */
#include "ZENTGenericDataSourceListener.h"

#include "ZENTAScanDataSink.h"
#include "ZENTBScanDataSink.h"
#include "ZENTCScanDataSink.h"

void ZENTGenericDataSourceListener::putAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, const ZENTAScan* aScan)
{
    if (m_aScanSink != nullptr) {
        m_aScanSink->putAScan(bScanIndex, aScanIndex, aScan);
    }
}

void ZENTGenericDataSourceListener::putBScan(std::uint32_t index, const ZENTBScan& bScan)
{
    if (m_bScanSink != nullptr) {
        m_bScanSink->putBScan(index, bScan);
    }
}

void ZENTGenericDataSourceListener::putCScan(std::uint32_t index, const ZENTCScan& cScan)
{
    if (m_cScanSink != nullptr) {
        m_cScanSink->putCScan(index, cScan);
    }
}

void ZENTGenericDataSourceListener::getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan)
{
    // With no sink the caller's pointer keeps its old value, so the caller should set it before
    // asking.
    if (m_cScanSink != nullptr) {
        m_cScanSink->getCScanForWritingByIndex(index, cScan);
    }
}
