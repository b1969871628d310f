#pragma once

// The program's growable array: an owned element array and its count.
//
// There is no spare capacity: every change of size reallocates the array to
// exactly the new size, so references to elements are invalid after a
// resize. Containers that want amortised growth keep their own "used" count
// and double the sequence with setSize(doubleSize).
//
// Traps kept on purpose, because callers rely on them:
// - a default-constructed sequence holds ONE element; call setSize(0) for an
//   empty one;
// - removeAt shifts the later elements down but does NOT reduce the count
//   (the last position keeps a duplicate); call decrementCount afterwards or
//   keep a count of used elements.
//
// Index-checked access and removeAt throw ZENTExceptionSequenceInvalidIndex
// (as a heap pointer) for an index at or beyond the count, leaving the
// sequence unchanged. New elements are value-initialised (zero for plain
// types, null for pointers).
//
// Copies are deep: a copy owns its own array. No operation locks; a shared
// sequence is guarded by its owner.

#include <cstdint>
#include <utility>

// Throws a new ZENTExceptionSequenceInvalidIndex (kept out of line so that
// this header does not need the exception family).
[[noreturn]] void zentThrowSequenceInvalidIndex();

template <typename T> class ZENTSequence {
public:
    // The size value that means "twice the count, or 1 when empty".
    static constexpr std::uint32_t doubleSize = 0xFFFFFFFFu;

    ZENTSequence()
        : m_elements(new T[1]())
        , m_count(1)
    {
    }
    explicit ZENTSequence(std::uint32_t count)
        : m_elements(new T[count]())
        , m_count(count)
    {
    }
    ZENTSequence(const T& value, std::uint32_t count)
        : m_elements(new T[count]())
        , m_count(count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            m_elements[i] = value;
        }
    }
    ZENTSequence(const ZENTSequence& other)
        : m_elements(new T[other.m_count]())
        , m_count(other.m_count)
    {
        for (std::uint32_t i = 0; i < m_count; ++i) {
            m_elements[i] = other.m_elements[i];
        }
    }
    ZENTSequence& operator=(const ZENTSequence& other)
    {
        if (this != &other) {
            assign(other);
        }
        return *this;
    }

    virtual ~ZENTSequence() { delete[] m_elements; }

    // Resizes to exactly n elements (doubleSize doubles), keeping the first
    // min(count, n) elements.
    virtual void setSize(std::uint32_t n)
    {
        if (n == m_count) {
            return;
        }
        if (n == doubleSize) {
            n = m_count == 0 ? 1 : m_count * 2;
        }
        T* replacement = new T[n]();
        const std::uint32_t kept = n < m_count ? n : m_count;
        for (std::uint32_t i = 0; i < kept; ++i) {
            replacement[i] = m_elements[i];
        }
        delete[] m_elements;
        m_elements = replacement;
        m_count = n;
    }

    // Takes the other's size (through the virtual resize) and its elements.
    virtual void assign(const ZENTSequence& other)
    {
        if (this == &other) {
            return;
        }
        setSize(other.getSize());
        // Element to element, without the copy that getAt returns: a
        // sequence of records that own strings is copied on every C-scan
        // update.
        const std::uint32_t n = other.getSize();
        for (std::uint32_t i = 0; i < n; ++i) {
            m_elements[i] = other.elementAt(i);
        }
    }

    virtual void assignArray(std::uint32_t n, const T* items)
    {
        setSize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            m_elements[i] = items[i];
        }
    }

    // Inserts value before position index (0 to the count). An index beyond
    // the count throws before anything changes.
    virtual void insertAt(std::uint32_t index, T value)
    {
        const std::uint32_t oldCount = m_count;
        if (index > oldCount) {
            zentThrowSequenceInvalidIndex();
        }
        setSize(oldCount + 1);
        for (std::int64_t i = std::int64_t(oldCount) - 1; i >= std::int64_t(index); --i) {
            m_elements[i + 1] = m_elements[i];
        }
        m_elements[index] = std::move(value);
    }

    virtual void append(T value)
    {
        setSize(m_count + 1);
        m_elements[m_count - 1] = std::move(value);
    }

    // Shifts the elements after index down one place; the count stays.
    virtual void removeAt(std::uint32_t index)
    {
        if (index >= m_count) {
            zentThrowSequenceInvalidIndex();
        }
        for (std::uint32_t i = index; i + 1 < m_count; ++i) {
            m_elements[i] = m_elements[i + 1];
        }
    }

    // Count minus one; the array is not touched. Does nothing at 0.
    virtual void decrementCount()
    {
        if (m_count != 0) {
            --m_count;
        }
    }

    virtual std::uint32_t getSize() const { return m_count; }

    T& operator[](std::uint32_t index)
    {
        if (index >= m_count) {
            zentThrowSequenceInvalidIndex();
        }
        return m_elements[index];
    }

    T getAt(std::uint32_t index) const { return elementAt(index); }

    // Frees the array and allocates exactly n new elements; the old contents
    // are not kept.
    void reallocDiscard(std::uint32_t n)
    {
        T* replacement = new T[n]();
        delete[] m_elements;
        m_elements = replacement;
        m_count = n;
    }

    // Exchanges arrays and counts.
    void swap(ZENTSequence& other) noexcept
    {
        std::swap(m_elements, other.m_elements);
        std::swap(m_count, other.m_count);
    }

protected:
    // getAt's check, by reference.
    const T& elementAt(std::uint32_t index) const
    {
        if (index >= m_count) {
            zentThrowSequenceInvalidIndex();
        }
        return m_elements[index];
    }

    T* m_elements;
    std::uint32_t m_count;
};
