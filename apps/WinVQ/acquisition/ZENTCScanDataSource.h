#pragma once

// A source of C-scans (gate-value images) served on request to registered
// clients, with the client contract of ZENTAScanDataSource (its own clients,
// apart from the A-scan and B-scan clients of the same source).
//
// A source filled on one thread and read on another guards its data with a
// critical section: a client holds it across its accesses through getLock.
// The images themselves carry their own mutex.
//
// Implementations: the acquisition board and the data stores.

#include "ZENTCriticalSection.h"
#include "ZENTDataSource.h"
#include "ZENTPoint2.h"
#include "ZENTSequence.h"

#include <cstdint>

class ZENTCScan;
class ZENTCScanParameter;

class ZENTCScanDataSource : public virtual ZENTDataSource {
public:
    // A cell of the C-scan grid and the value written to it: what a live
    // request reports of the cells it changed.
    struct CoordinateSamplePair {
        ZENTPoint2 coordinate;
        std::int32_t sample = 0;
    };

    // Fills cScan with the source's C-scan of that parameter and marks the
    // client served. flag is the implementation's (a data store ignores it;
    // the board too). changes (may be null) receives the cells that a live
    // request filled, changeCount (may be null, 0 first) how many of them.
    virtual void getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan,
        std::uint32_t flag, ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount)
        = 0;
    // Fills cScan with the source's C-scan number index.
    virtual void getCScanByIndex(std::uint32_t client, std::uint32_t index, ZENTCScan* cScan, bool flag) = 0;
    virtual bool getIsScanning() = 0;
    // How many C-scans the source offers now.
    virtual std::uint32_t getNumberOfCScans() = 0;
    // Both: the columns of C-scan index.
    virtual std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) = 0;
    virtual std::uint32_t getCScanNumberOfBScans(std::uint32_t index) = 0;
    virtual std::uint32_t addClient() = 0;
    virtual void removeClient(std::uint32_t handle) = 0;
    virtual void setClientSuspended(std::uint32_t handle, bool suspended) = 0;
    // The rows (V extent) of the source's C-scans.
    virtual std::uint32_t getNumberOfAScansPerBScan() = 0;
    // A lock, already held, on the critical section that guards the source's
    // data; released when the caller's lock object goes.
    virtual ZENTCriticalSectionLock getLock() = 0;
};
