#pragma once

// An instance-leak detector: every counter takes the next instance number
// and marks it released when it goes; the one static helper object reports
// at program exit, to the debugger output, every number never released.
// No class of the program derives from it, so a normal run reports 0.
//
// Its statics take no lock: counters are made on one thread.

#include "ZENTSequence.h"

#include <cstdint>

class ZENTCreationCounter {
public:
    ZENTCreationCounter();
    // A copy is a new instance with a number of its own.
    ZENTCreationCounter(const ZENTCreationCounter&);
    ZENTCreationCounter& operator=(const ZENTCreationCounter&) { return *this; }
    virtual ~ZENTCreationCounter();

    std::uint32_t getInstanceNumber() const { return m_instanceNumber; }

    // One static object of this class, made during static initialisation,
    // turns the detector on; its destructor writes the leak report.
    class ZENTCCStaticHelper {
    public:
        ZENTCCStaticHelper();
        virtual ~ZENTCCStaticHelper();
    };

private:
    std::uint32_t m_instanceNumber;
};
