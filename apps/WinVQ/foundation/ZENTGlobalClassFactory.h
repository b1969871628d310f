#pragma once

// The class factory's registry: a list of factories, one per registered
// name, filled once by the registering constructor of a derived class (the
// product table, or a test's own table) and never changed afterwards except
// for its order: a lookup moves the entry it used to the front, so that the
// names requested most often are found early.
//
// The registry owns its factories and deletes each exactly once when it
// goes; objects the factories made are not affected.
//
// The cursor and the last returned item are shared by every lookup: callers
// hold globalClassFactoryLock around a walk (see ZENTClassFactory.h).

#include "ZENTAbstractClassFactory.h"
#include "ZENTClassKey.h"
#include "ZENTLinkedList.h"
#include "ZENTObject.h"

#include <cstdint>
#include <type_traits>

class ZENTGlobalClassFactory : public ZENTObject {
public:
    ZENTGlobalClassFactory() = default;
    ~ZENTGlobalClassFactory() override;

    ZENTGlobalClassFactory(const ZENTGlobalClassFactory&) = delete;
    ZENTGlobalClassFactory& operator=(const ZENTGlobalClassFactory&) = delete;

    // Appends a factory; the registry takes ownership.
    void addFactory(ZENTAbstractClassFactory* factory);

    // Walking: the cursor to the first item; then each entry in list order,
    // and null at the end.
    void resetIterator();
    ZENTAbstractClassFactory* getNextFactory();
    // Moves the item that getNextFactory returned last to the front.
    void moveLastFactoryToFront();

    std::uint32_t getFactoryCount() const { return m_count; }

protected:
    // For the registering constructors: requests for Requested make
    // `new X(Arguments...)`; the row's name is Requested's key.
    template <typename Requested, typename X, auto... Arguments> void registerClass()
    {
        static_assert(std::is_base_of_v<ZENTObject, X>, "registered classes derive from ZENTObject");
        static_assert(std::is_base_of_v<Requested, X>, "a row makes the requested type");
        registerName<X, Arguments...>(ZENTClassKey<Requested>::value);
    }

    // Registers concrete class X under any name, unchecked.
    template <typename X, auto... Arguments> void registerName(const char* name)
    {
        addFactory(new ZENTAbstractClassFactoryT<X, Arguments...>(name));
    }

private:
    using List = ZENTLinkedList<ZENTAbstractClassFactory*>;

    List m_list;
    List::Item* m_cursor = nullptr;
    List::Item* m_lastReturned = nullptr;
    std::uint32_t m_count = 0;
};
