#pragma once

// A ZENTSequence whose element access skips the index check, for tables
// that are read per pixel or per cell (the colour and alpha look-up
// tables): staying below getSize is the caller's duty. It always holds at
// least one element (a resize to 0 keeps one), and it can fill every
// element with one value. Everything else, including the deep copies and
// the absence of locking, is ZENTSequence's.

#include "ZENTSequence.h"

#include <cassert>
#include <cstdint>

template <typename T> class ZENTUnsafeSequence : public ZENTSequence<T> {
public:
    ZENTUnsafeSequence() = default;
    explicit ZENTUnsafeSequence(std::uint32_t count)
        : ZENTSequence<T>(count == 0 ? 1 : count)
    {
    }

    void setSize(std::uint32_t n) override { ZENTSequence<T>::setSize(n == 0 ? 1 : n); }

    T& operator[](std::uint32_t index)
    {
        assert(index < this->m_count);
        return this->m_elements[index];
    }
    const T& operator[](std::uint32_t index) const
    {
        assert(index < this->m_count);
        return this->m_elements[index];
    }

    // The first element; the rest follow contiguously up to getSize.
    T* getData() { return this->m_elements; }
    const T* getData() const { return this->m_elements; }

    void fill(const T& value)
    {
        for (std::uint32_t i = 0; i < this->m_count; ++i) {
            this->m_elements[i] = value;
        }
    }
};
