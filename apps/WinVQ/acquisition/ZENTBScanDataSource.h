#pragma once

// A source of B-scans served on request to registered clients, with the
// client contract of ZENTAScanDataSource (its own clients, apart from the
// A-scan and C-scan clients of the same source).
//
// Implementations: the acquisition board and the data stores.

#include "ZENTDataSource.h"
#include "ZENTSequence.h"

#include <cstdint>

class ZENTBScan;
class ZENTPoint2;

class ZENTBScanDataSource : public virtual ZENTDataSource {
public:
    // A B-scan sampled along the straight line between two cells of the scan
    // area (x the B-scan index, y the A-scan index). A data store makes
    // bScan refer to its rows; the board answers with getBScan (from.x).
    // profile and average as for getBScan.
    virtual void getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2& to, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average)
        = 0;
    // Fills bScan with B-scan index and marks the client served. profile
    // (may be null) is grown to at least the B-scan's A-scans and receives
    // one trigger position per A-scan; average (may be null) receives their
    // average over the non-zero entries, which then replaces the zero ones.
    virtual void getBScan(std::uint32_t client, std::uint32_t index, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average)
        = 0;
    // The B-scan positions (U extent) of the source.
    virtual std::uint32_t getNumberOfBScans() = 0;
    virtual std::uint32_t addClient() = 0;
    virtual void removeClient(std::uint32_t handle) = 0;
    virtual void setClientSuspended(std::uint32_t handle, bool suspended) = 0;
};
