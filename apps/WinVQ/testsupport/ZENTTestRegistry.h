#pragma once

// Class registries for tests. Every test program starts with a small
// registry of the platform services' rows (timer, file, critical section,
// mutex, system information, message box, sleeper, debugger) and the gating
// scheme that every Gates state makes, installed by the test main. A test that needs other rows builds a
// ZENTTestRegistry of its own and installs it for its scope with WinVQTest::ScopedRegistry.
//
// Installing only swaps globalClassFactory: the registry's critical section
// is made once, by the first installation, and kept.

#include "ZENTGlobalClassFactory.h"

#include <string>
#include <vector>

class ZENTTestRegistry : public ZENTGlobalClassFactory {
public:
    enum class Rows { PlatformServices, None };

    explicit ZENTTestRegistry(Rows rows = Rows::PlatformServices);

    template <typename Requested, typename X, auto... Arguments> void add()
    {
        registerClass<Requested, X, Arguments...>();
    }
    // A row under any name, with no check that X is what the name asks for.
    template <typename X, auto... Arguments> void addName(const char* name) { registerName<X, Arguments...>(name); }

    // Moves the last row of that name (the one added last) to the front of
    // the list, ahead of any other row of the same name; nothing without one.
    void moveLastRowToFront(const char* name);

    // The names in list order.
    std::vector<std::string> getNames();
};

namespace WinVQTest {

// Makes registry the one every request goes through; returns the previous one.
ZENTGlobalClassFactory* installRegistry(ZENTGlobalClassFactory* registry);

// Installs a registry for its lifetime, then puts the previous one back.
class ScopedRegistry {
public:
    explicit ScopedRegistry(ZENTGlobalClassFactory* registry)
        : m_previous(installRegistry(registry))
    {
    }
    ~ScopedRegistry() { installRegistry(m_previous); }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    ZENTGlobalClassFactory* m_previous;
};

// The test main's set-up and tear-down of the platform: the default registry
// and the headless message box, recording every box and reset before each
// test; likewise the headless print dialog and the printed jobs, whose
// files go to "printed" in the test root.
void setUpTestPlatform();
void tearDownTestPlatform();

} // namespace WinVQTest
