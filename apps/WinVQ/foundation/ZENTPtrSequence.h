#pragma once

// A sequence of pointers to T whose new entries are null. It owns only its
// pointer array: destroying or shrinking it never deletes what the entries
// point to; their owners do.

#include "ZENTSequence.h"

template <typename T> class ZENTPtrSequence : public ZENTSequence<T*> {
public:
    ZENTPtrSequence() { setAllNull(); }
    explicit ZENTPtrSequence(std::uint32_t count)
        : ZENTSequence<T*>(count)
    {
        setAllNull();
    }

    // Sets every entry to null; deletes nothing.
    void setAllNull()
    {
        for (std::uint32_t i = 0; i < this->getSize(); ++i) {
            (*this)[i] = nullptr;
        }
    }
};
