#pragma once

// An acquisition board as portable code sees it: a live source of A-scans,
// B-scans and C-scan values (ZENTGenericDataSource) that can be set up, shut
// down and monitored. Made through the class factory
// ("ZENTGenericAcquisitionBoard", the registry's concrete board) by the board
// enumerator, which owns it. User-interface thread, except where a data
// request says otherwise.

#include "ZENTClassKey.h"
#include "ZENTGenericDataSource.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTGenericAcquisitionBoardCallBack;
class ZENTMemoryManager;

class ZENTGenericAcquisitionBoard : public ZENTGenericDataSource {
public:
    // What the driver reports while it checks the card, one call per step:
    // the step's text and its status (0, 1 or 2).
    using SelfCheckCallback = void (*)(const ZENTString& text, int status);

    ~ZENTGenericAcquisitionBoard() override = default;

    // The card's fixed set-up; runs once, when the enumerator makes the board.
    virtual void setUp() = 0;
    // Releases the card; the board may then only be deleted.
    virtual void shutDown() = 0;
    virtual void setCardIndex(std::uint32_t card) = 0;
    // The scan speed now and the most the set-up allows; both untouched
    // while the board has no position map.
    virtual void getSpeeds(double* measured, double* maximum) = 0;
    // The receiver of the water-pump button's events (not owned); only
    // while the board is monitoring.
    using ZENTGenericDataSource::setListener;
    virtual void setListener(ZENTGenericAcquisitionBoardCallBack* listener) = 0;
    // The scan set-up whose settings the board reads and proposes.
    virtual void setInstanceIndex(std::int32_t instance) = 0;
    virtual void setDIBoardState(bool on) = 0;
    virtual void getZeroOffset(std::int32_t* zeroOffset) = 0;
    virtual void stopMonitoring() = 0;
    virtual void startMonitoring() = 0;
    virtual void setWaterPumpState(bool on) = 0;
    // The manager through which buffers detached from the board's records
    // go back to the data collection library.
    virtual ZENTMemoryManager& getMemoryManager() = 0;
    // Replaces the one process-wide receiver of the self-check steps (null
    // for none) for every board.
    virtual void setSelfCheckCallback(SelfCheckCallback callback) = 0;
};
ZENT_CLASS_KEY(ZENTGenericAcquisitionBoard)
