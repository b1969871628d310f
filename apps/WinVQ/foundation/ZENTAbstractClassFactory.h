#pragma once

// The factory of one registered name in the class factory's registry: it
// keeps its own copy of the name and makes new objects of one concrete
// class. The caller of create owns what it makes; the factory keeps no
// reference to it.

#include "ZENTObject.h"

class ZENTAbstractClassFactory : public ZENTObject {
public:
    explicit ZENTAbstractClassFactory(const char* name);
    ~ZENTAbstractClassFactory() override;

    ZENTAbstractClassFactory(const ZENTAbstractClassFactory&) = delete;
    ZENTAbstractClassFactory& operator=(const ZENTAbstractClassFactory&) = delete;

    // A new object of the concrete class, owned by the caller.
    virtual ZENTObject* create() = 0;

    const char* getName() const { return m_name; }

private:
    char* m_name; // owned copy
};

// The factory of concrete class X: create makes `new X(arguments...)`. The
// arguments are compile-time constants (only the timer takes one).
template <typename X, auto... Arguments> class ZENTAbstractClassFactoryT : public ZENTAbstractClassFactory {
public:
    explicit ZENTAbstractClassFactoryT(const char* name)
        : ZENTAbstractClassFactory(name)
    {
    }

    ZENTObject* create() override { return new X(Arguments...); }
};
