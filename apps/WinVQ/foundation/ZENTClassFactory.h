#pragma once

// Creation by name. Portable code never names a concrete platform class: it
// asks the one global registry for a new object of an abstract class,
//     ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
// and owns what it gets. The lookup walks the registry for the entry whose
// name is the type's key (ZENTClassKey.h, compared byte for byte), lets it
// make the object, moves the entry to the front and checks the object's type
// with a dynamic_cast. An unknown key, or an object that is not a T, throws
// ZENTExceptionClassFactoryInvalidClass; an object that fails the check is
// deleted, never handed out or leaked.
//
// Start-up: main() constructs the registry, then the application, whose
// constructor calls setGlobalClassFactory. From then on any thread may make
// objects: every lookup holds the registry's re-entrant critical section
// (globalClassFactoryLock) from the start of its walk until the new object has
// been made and checked, so constructors run under it and may make requests
// of their own on the same thread.

#include "ZENTClassKey.h"
#include "ZENTCriticalSection.h"
#include "ZENTException.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTSmartPointer.h"

// The registry every request goes through; null until setGlobalClassFactory.
extern ZENTGlobalClassFactory* globalClassFactory;

// The registry's critical section; empty until setGlobalClassFactory, and
// while it is empty lookups run unlocked.
extern ZENTSmartPointer<ZENTCriticalSection> globalClassFactoryLock;

// Installs the registry: stores it in globalClassFactory and makes its
// critical section through it (that request runs unlocked). Called once, by
// the application's constructor; a later call only changes the registry and
// keeps the section. Exceptions of the request pass to the caller.
void setGlobalClassFactory(ZENTGlobalClassFactory* registry);

namespace ZENTClassFactoryDetail {
// Finds the entry named key, makes its object and moves the entry to the
// front. Throws ZENTExceptionClassFactoryInvalidClass when no entry matches
// or the factory gives nothing. The caller holds the lock.
ZENTObject* findAndCreate(ZENTGlobalClassFactory* registry, const char* key);
} // namespace ZENTClassFactoryDetail

template <typename T> T* createFromClassFactory(ZENTGlobalClassFactory* registry)
{
    ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
    ZENTObject* object = ZENTClassFactoryDetail::findAndCreate(registry, ZENTClassKey<T>::value);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        delete object;
        throw new ZENTExceptionClassFactoryInvalidClass;
    }
    return typed;
}
