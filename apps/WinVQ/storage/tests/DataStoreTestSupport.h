#pragma once

// Helpers of the data store tests: a memory manager standing in for the
// acquisition board's (it hands out sample blocks as the board's buffers
// would, and counts every block given back), the store's registry row, and
// stores filled with such blocks.

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTClassFactory.h"
#include "ZENTMemoryManager.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQGenericDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Blocks made here are the "board's"; free records each one given back and
// fails the test for a block given back twice or never handed out.
class CountingMemoryManager : public ZENTMemoryManager {
public:
    ~CountingMemoryManager() override
    {
        for (auto& [block, freed] : m_blocks) {
            if (freed == 0) {
                std::free(block);
            }
        }
    }

    // A block of n samples, each set to fill.
    std::int16_t* block(std::uint32_t n, std::int16_t fill)
    {
        auto* samples = static_cast<std::int16_t*>(std::malloc(std::size_t(n) * sizeof(std::int16_t)));
        for (std::uint32_t i = 0; i < n; ++i) {
            samples[i] = fill;
        }
        m_blocks[samples] = 0;
        return samples;
    }

    void* allocate(std::uint32_t) override { return nullptr; }
    void free(void* block) override
    {
        auto found = m_blocks.find(block);
        ASSERT_NE(found, m_blocks.end()) << "a block the manager never handed out";
        EXPECT_EQ(found->second, 0) << "a block given back twice";
        ++found->second;
        freedOrder.push_back(block);
        if (onFree) {
            onFree(block);
        }
        std::free(block);
    }
    void purge() override { }

    std::uint32_t getTimesFreed(const void* block) const
    {
        auto found = m_blocks.find(const_cast<void*>(block));
        return found == m_blocks.end() ? 0 : found->second;
    }
    std::size_t getHandedOut() const { return m_blocks.size(); }

    std::vector<void*> freedOrder;
    std::function<void(void*)> onFree;

private:
    std::map<void*, std::uint32_t> m_blocks;
};

// The store's row over the platform rows, for a test's scope.
class DataStoreRegistry {
public:
    DataStoreRegistry() { m_registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>(); }

private:
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

// Sizes as the live set-up gives them, allocated, every B-scan made.
inline void configureStore(ZENTVQGenericDataStore& store, std::uint32_t bScans, std::uint32_t aScans,
    std::uint32_t samples, std::uint32_t cScans = 0)
{
    store.setNumberOfSamplesPerAScan(samples);
    store.setNumberOfAScansPerBScan(aScans);
    store.setNumberOfBScans(bScans);
    store.setNumberOfCScans(cScans);
    store.setDataExtentU(bScans);
    store.setDataExtentV(aScans);
    store.allocate();
    store.resizeBScans(bScans);
}

// Puts a block at (u, v) as the board does: by a non-owning A-scan.
inline std::int16_t* putBlock(
    ZENTVQGenericDataStore& store, CountingMemoryManager& manager, std::uint32_t u, std::uint32_t v, std::int16_t fill)
{
    std::int16_t* samples = manager.block(store.getNumberOfSamplesPerAScan(), fill);
    ZENTAScan aScan(false);
    aScan.setNumberOfSamples(store.getNumberOfSamplesPerAScan());
    aScan.setSamples16(samples);
    store.putAScan(u, v, &aScan);
    return samples;
}

// The row at (u, v) as the store holds it.
inline const std::int16_t* rowAt(ZENTVQGenericDataStore& store, std::uint32_t u, std::uint32_t v)
{
    ZENTBScan* bScan = nullptr;
    store.getBScanForWriting(u, &bScan);
    return bScan->getSamples16()[v];
}

// Fill value of a block at (u, v), so that copies can be traced back.
inline std::int16_t fillOf(std::uint32_t u, std::uint32_t v)
{
    return std::int16_t((u * 64 + v) % 2000);
}
