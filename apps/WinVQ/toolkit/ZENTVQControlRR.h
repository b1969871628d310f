#pragma once

// The base of the scan views. Lock is the scoped counted render lock: its
// constructor takes the arbitrator's counted lock (ZENTControlRR::
// lockArbitrator with true), its destructor releases it; while it is held
// the render thread draws nothing. The thread that holds it may take it
// again. User-interface thread.

#include "ZENTControlRR.h"
#include "ZENTException.h"

class ZENTVQControlRR : public ZENTControlRR {
public:
    class Lock {
    public:
        Lock() { ZENTControlRR::lockArbitrator(true); }
        // The count cannot be 0 here, as this lock raised it.
        ~Lock()
        {
            try {
                ZENTControlRR::lockArbitrator(false);
            } catch (ZENTException* exception) {
                delete exception;
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };
};
