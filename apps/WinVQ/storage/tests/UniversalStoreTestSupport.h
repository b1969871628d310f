#pragma once

// The registry rows the store manager and the universal data store make
// their stores through, for a test's scope, and small builders of placed
// scans.

#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQUniversalDataStore.h"

#include <cstdint>

class UniversalStoreRegistry {
public:
    UniversalStoreRegistry()
    {
        m_registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        m_registry.add<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    }

private:
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// Gives store u x v cells and one C-scan per parameter, every cell of
// C-scan c holding value(c, column, row).
template <typename Value>
void fillScan(ZENTVQGenericDataStore& store, std::uint32_t u, std::uint32_t v,
    std::initializer_list<ZENTCScanParameter> parameters, Value value)
{
    store.setDataExtentU(u);
    store.setDataExtentV(v);
    std::uint32_t c = 0;
    for (const ZENTCScanParameter& parameter : parameters) {
        ZENTCScan cScan(u, v, parameter);
        for (std::uint32_t y = 0; y < v; ++y) {
            for (std::uint32_t x = 0; x < u; ++x) {
                cScan.setSample(x, y, value(c, x, y));
            }
        }
        store.putCScan(c++, cScan);
    }
}
