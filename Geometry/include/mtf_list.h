#pragma once

// A doubly linked list that can move an entry to its front, so that the
// member that answered last is tried first next time. Plain value; one
// thread at a time.

#include <cstdint>
#include <list>
#include <memory>

namespace ZENT {

template <class T, class Allocator = std::allocator<T>> class mtf_list : public std::list<T, Allocator> {
public:
    using std::list<T, Allocator>::list;
    mtf_list() = default;
    mtf_list(const mtf_list&) = default;
    mtf_list& operator=(const mtf_list&) = default;
    virtual ~mtf_list() = default;

    // Removes the first entry equal to value, if any, and inserts value at
    // the front. Returns the position the entry had (0 for the front), or
    // the number of entries when none was equal.
    std::uint32_t moveToFront(const T& value)
    {
        std::uint32_t position = 0;
        auto it = this->begin();
        while (it != this->end() && !(*it == value)) {
            ++it;
            ++position;
        }
        if (it != this->end())
            this->erase(it);
        this->push_front(value);
        return position;
    }
};

} // namespace ZENT
