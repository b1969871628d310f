#pragma once

// Memory owned by the acquisition hardware's libraries. The only
// implementation belongs to the acquisition board and is made through the
// class factory; whoever receives a buffer from the data collection library
// gives it back through free.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTMemoryManager : public ZENTObject {
public:
    // Nothing is allocated through this interface; the board's manager
    // answers null.
    virtual void* allocate(std::uint32_t size) = 0;
    // Gives one buffer back to the data collection library.
    virtual void free(void* block) = 0;
    // Purges the data collection library's raw-scan pools.
    virtual void purge() = 0;
};

ZENT_CLASS_KEY(ZENTMemoryManager)
