#pragma once

// The memory manager of one acquisition card: buffers that the data
// collection library lent out (A-scan rows detached from a raw scan record)
// go back to that card's pools through free. Embedded in the board, which
// gives it the board's card index; the class factory also makes it for
// "ZENTMemoryManager" (card 0).

#include "ZENTMemoryManager.h"

#include <cstdint>

class ZENTTNMemoryManager : public ZENTMemoryManager {
public:
    // Nothing is allocated through this manager: null.
    void* allocate(std::uint32_t size) override;
    void free(void* block) override;
    void purge() override;

    void setCard(std::uint32_t card) { m_card = card; }
    std::uint32_t getCard() const { return m_card; }

private:
    std::uint32_t m_card = 0;
};
