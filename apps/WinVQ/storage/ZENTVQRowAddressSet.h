#pragma once

// A set of row addresses, for a record of A-scan rows (tens of thousands
// of them in a store read from a file) asked about one by one as each is
// released; an open-addressing table (linear probing, removal by shifting
// the run back, no tombstones) keeps that to a multiply and a probe or two,
// without an allocation per row.
//
// The null address is never held (inserting it does nothing). Not thread
// safe: it belongs to its owner and follows the owner's locking.

#include <cstddef>
#include <cstdint>
#include <vector>

class ZENTVQRowAddressSet {
public:
    bool isEmpty() const { return m_count == 0; }
    std::size_t getCount() const { return m_count; }

    // Adds address (nothing when it is held already or null).
    void insert(const void* address)
    {
        const auto key = reinterpret_cast<std::uintptr_t>(address);
        if (key == 0) {
            return;
        }
        if (2 * (m_count + 1) > m_slots.size()) {
            grow();
        }
        std::size_t i = slotFor(key);
        while (m_slots[i] != 0) {
            if (m_slots[i] == key) {
                return;
            }
            i = (i + 1) & m_mask;
        }
        m_slots[i] = key;
        ++m_count;
    }

    // Removes address; whether it was held.
    bool erase(const void* address)
    {
        const auto key = reinterpret_cast<std::uintptr_t>(address);
        if (key == 0 || m_count == 0) {
            return false;
        }
        std::size_t i = slotFor(key);
        while (m_slots[i] != key) {
            if (m_slots[i] == 0) {
                return false;
            }
            i = (i + 1) & m_mask;
        }
        // Entries after the hole that probed past it move back into it, so
        // that every run stays unbroken.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & m_mask; m_slots[j] != 0; j = (j + 1) & m_mask) {
            const std::size_t home = slotFor(m_slots[j]);
            // Whether home lies cyclically outside (hole, j]: then the entry
            // may fill the hole.
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = 0;
        --m_count;
        return true;
    }

    void clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_mask = 0;
        m_shift = 64;
        m_count = 0;
    }

private:
    std::size_t slotFor(std::uintptr_t key) const
    {
        // Fibonacci hashing: the high bits of the product spread addresses
        // that differ only in their low bits.
        return m_shift >= 64 ? 0 : std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void grow()
    {
        const std::size_t size = m_slots.empty() ? 64 : 2 * m_slots.size();
        std::vector<std::uintptr_t> old(size, 0);
        old.swap(m_slots);
        m_mask = size - 1;
        m_shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) {
            --m_shift;
        }
        m_count = 0;
        for (const std::uintptr_t key : old) {
            if (key != 0) {
                std::size_t i = slotFor(key);
                while (m_slots[i] != 0) {
                    i = (i + 1) & m_mask;
                }
                m_slots[i] = key;
                ++m_count;
            }
        }
    }

    std::vector<std::uintptr_t> m_slots; // 0: empty
    std::size_t m_mask = 0;
    unsigned m_shift = 64;
    std::size_t m_count = 0;
};
