/*
 * Installs the global registry with its lock and turns a key into a new object. The walk uses an
 * iterator kept inside the registry, so lookups share state and depend on the caller's lock.
 */
#include "ZENTClassFactory.h"

#include <cstring>

// Both are constant-initialised, so they exist before any static object of
// another file could make a request, whatever the order of construction.
constinit ZENTGlobalClassFactory* globalClassFactory = nullptr;
constinit ZENTSmartPointer<ZENTCriticalSection> globalClassFactoryLock;

void setGlobalClassFactory(ZENTGlobalClassFactory* registry)
{
    globalClassFactory = registry;
    // An existing section is kept because other threads may already be using it for their lookups.
    if (globalClassFactoryLock.get() != nullptr) {
        return;
    }
    globalClassFactoryLock.smartPointerSet(createFromClassFactory<ZENTCriticalSection>(registry));
    globalClassFactoryLock.smartPointerAddReference();
}

ZENTObject* ZENTClassFactoryDetail::findAndCreate(ZENTGlobalClassFactory* registry, const char* key)
{
    if (registry == nullptr) {
        throw new ZENTExceptionClassFactoryInvalidClass;
    }
    registry->resetIterator();
    const std::uint32_t count = registry->getFactoryCount();
    std::uint32_t passedOver = 0;
    ZENTObject* object = nullptr;
    bool found = false;
    // Counting the entries passed over ends the walk after one round even if the iterator never
    // returns null.
    while (!found && passedOver < count) {
        ZENTAbstractClassFactory* factory = registry->getNextFactory();
        if (factory == nullptr) {
            break;
        }
        if (std::strcmp(factory->getName(), key) == 0) {
            object = factory->create();
            found = true;
        } else {
            ++passedOver;
        }
    }
    if (!found) {
        throw new ZENTExceptionClassFactoryInvalidClass;
    }
    registry->moveLastFactoryToFront();
    // Checked after the move, so an entry that matched but made nothing still goes to the front.
    if (object == nullptr) {
        throw new ZENTExceptionClassFactoryInvalidClass;
    }
    return object;
}
