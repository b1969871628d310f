#pragma once

// The sole owner of one object, usually one made by the class factory for
// the duration of a call: the holder deletes the object (through its virtual
// destructor) when it goes. Not copyable: a copy would delete the object
// twice.

template <typename T> class ZENTSmartPointer2 {
public:
    explicit ZENTSmartPointer2(T* object = nullptr)
        : m_object(object)
    {
    }
    virtual ~ZENTSmartPointer2() { smartPointer2Release(); }

    ZENTSmartPointer2(const ZENTSmartPointer2&) = delete;
    ZENTSmartPointer2& operator=(const ZENTSmartPointer2&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

    // Deletes the object, if any, and clears the pointer.
    void smartPointer2Release()
    {
        delete m_object;
        m_object = nullptr;
    }

private:
    T* m_object;
};
