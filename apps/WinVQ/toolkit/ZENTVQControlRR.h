#pragma once

// The base of every control of the scan views: a render-request control
// with the view number its sphere gives it, and the counted render lock.
//
// View number: the window layout of the owning sphere calls setViewNumber
// with the view's place in the layout, counted from 0, every time it lays
// its views out; a view names itself by it where it has no fixed name. Set
// on the user-interface thread, read on any.
//
// Lock is the scoped counted render lock: its constructor takes the
// arbitrator's counted lock (ZENTControlRR::lockArbitrator with true), its
// destructor releases it; while it is held the render thread draws nothing
// and getIsArbitratorLocked is true, so a view's drawing that runs meanwhile
// returns at once. Only the outermost of nested locks on a thread takes and
// leaves the render lock itself. User-interface thread.

#include "ZENTControlRR.h"
#include "ZENTException.h"

#include <atomic>
#include <cstdint>

class ZENTVQControlRR : public ZENTControlRR {
public:
    class Lock {
    public:
        Lock() { ZENTControlRR::lockArbitrator(true); }
        // The count cannot be 0 here, as this lock raised it.
        virtual ~Lock()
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

    ZENTVQControlRR();
    ~ZENTVQControlRR() override;

    void setViewNumber(std::uint32_t number) { m_viewNumber.store(number); }
    std::uint32_t getViewNumber() const { return m_viewNumber.load(); }

private:
    std::atomic<std::uint32_t> m_viewNumber { 0 };
};
