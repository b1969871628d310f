#pragma once

// A source of A-scans served on request to registered clients. A client
// registers with addClient, passes its handle to every request and gives it
// back with removeClient; a request marks the client served, and new data
// clears every client's served flag. A client starts suspended or not as the
// implementation decides; a suspended one does not hold back the source's
// test that every client has been served.
//
// Implementations: the acquisition board (live A-scans, with the hardware
// gate results) and the data stores (recorded A-scans, with their trigger
// shifts). An unknown handle given to removeClient, or to setClientSuspended
// when suspending, throws ZENTExceptionClientHandlerBadHandle.

#include "ZENTDataSource.h"

#include <cstdint>

class ZENTAScan;
class ZENTGatingScheme;

class ZENTAScanDataSource : public virtual ZENTDataSource {
public:
    // Fills aScan with A-scan aScanIndex of B-scan bScanIndex and marks the
    // client served. gates (may be null) receives the gate results the
    // source has for that A-scan (the board: start, end, peak amplitude and
    // time of flight of each active gate). triggerShift and averageShift
    // (each may be null) receive the trigger shift of that A-scan and the
    // average trigger shift of its B-scan; signed, as a store's shifts are.
    // A source without shifts gives 0.
    virtual void getAScan(std::uint32_t client, std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan* aScan,
        ZENTGatingScheme* gates, std::int32_t* triggerShift, std::int32_t* averageShift)
        = 0;
    // The grid of A-scans the source can give now (each output may be null).
    virtual void getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans) = 0;
    virtual std::uint32_t addClient() = 0;
    virtual void removeClient(std::uint32_t handle) = 0;
    virtual void setClientSuspended(std::uint32_t handle, bool suspended) = 0;
};
