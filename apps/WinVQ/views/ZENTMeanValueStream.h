#pragma once

// The running mean of the last N values: a ring of N slots (the sequence's
// elements, all 0 at first, never resized), how many values it holds (at
// most N), the slot the next value overwrites and the running sum, which is
// kept by subtracting the value that leaves and adding the one that comes
// (never summed again from the slots). The C-scan view's read-out and its
// amplitude calibration each own one.
//
// A stream of N = 0 has no slot: push throws
// ZENTExceptionSequenceInvalidIndex. The mean of an empty stream is 0.
// No lock of its own: the owner's locks guard it.

#include "ZENTSequence.h"

#include <cstdint>

template <typename T> class ZENTMeanValueStream : public ZENTSequence<T> {
public:
    explicit ZENTMeanValueStream(std::uint32_t n)
        : ZENTSequence<T>(T(0), n)
    {
    }
    ~ZENTMeanValueStream() override = default;

    void push(const T& value)
    {
        T& slot = (*this)[m_nextSlot];
        m_sum = m_sum - slot;
        slot = value;
        if (m_count < this->getSize()) {
            ++m_count;
        }
        m_sum = m_sum + value;
        if (++m_nextSlot >= this->getSize()) {
            m_nextSlot = 0;
        }
    }

    T getMean() const { return m_count == 0 ? T(0) : m_sum / static_cast<T>(m_count); }
    bool getIsFull() const { return m_count == this->getSize(); }
    void reset()
    {
        m_count = 0;
        m_nextSlot = 0;
        m_sum = T(0);
        for (std::uint32_t i = 0; i < this->getSize(); ++i) {
            (*this)[i] = T(0);
        }
    }

    std::uint32_t getCount() const { return m_count; }
    std::uint32_t getNextSlot() const { return m_nextSlot; }
    T getSum() const { return m_sum; }

private:
    std::uint32_t m_count = 0;
    std::uint32_t m_nextSlot = 0;
    T m_sum = T(0);
};
