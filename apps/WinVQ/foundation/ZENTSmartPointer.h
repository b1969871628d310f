#pragma once

// A shared holder with an explicit use count, kept as a static member of the
// classes whose instances share one object: the first instance finds it
// empty, makes the object and stores it with smartPointerSet; every instance
// adds a reference in its constructor and releases it in its destructor, so
// the last one to go deletes the object.
//
// The count starts at 0. A release at count 0 is a caller error: it deletes
// nothing and leaves the count at 0 (it never wraps round, which would keep
// the object alive for good and let a later release at a wrong count delete
// it under a user). The holder's destructor is one release.
//
// No lock: the sharing class guards it where instances live on several
// threads.

#include <cstdint>

template <typename T> class ZENTSmartPointer {
public:
    ZENTSmartPointer() = default;
    virtual ~ZENTSmartPointer() { smartPointerRelease(); }

    ZENTSmartPointer(const ZENTSmartPointer&) = delete;
    ZENTSmartPointer& operator=(const ZENTSmartPointer&) = delete;

    // Stores the pointer and returns it; releases nothing and leaves the
    // count unchanged.
    T* smartPointerSet(T* object)
    {
        m_object = object;
        return object;
    }

    void smartPointerAddReference() { ++m_useCount; }

    // Count minus one; at 0 the object is deleted and the pointer cleared.
    void smartPointerRelease()
    {
        if (m_useCount == 0) {
            return;
        }
        if (--m_useCount == 0) {
            delete m_object;
            m_object = nullptr;
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    std::uint32_t getUseCount() const { return m_useCount; }

private:
    T* m_object = nullptr;
    std::uint32_t m_useCount = 0;
};
