/*
 * Takes the requested blocks one by one at construction and gives all of them back, through the
 * same release step, when one cannot be had or the object ends.
 */
#include "ZENTDummyBuffer.h"

#include "ZENTClassFactory.h"
#include "ZENTSleeper.h"
#include "ZENTVQGenericDataStore.h"

#include <memory>
#include <new>

ZENTDummyBuffer::ZENTDummyBuffer(const unsigned& megabytes)
    : m_numberOfBlocks(megabytes)
{
    try {
        // The parentheses set every pointer to null. If the third of five allocations fails,
        // release() deletes two blocks and three null pointers, which is harmless.
        m_blocks = new char*[m_numberOfBlocks]();
        for (std::uint32_t i = 0; i < m_numberOfBlocks; ++i) {
            m_blocks[i] = new char[blockSize];
        }
    } catch (const std::bad_alloc&) {
        release();
        m_numberOfBlocks = 0;
        throw new ZENTExceptionGenericDataStoreOutOfMemory;
    }
}

ZENTDummyBuffer::~ZENTDummyBuffer()
{
    release();
    // Destructors never throw: a sleeper that cannot be made only skips the
    // wait.
    try {
        std::unique_ptr<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
        sleeper->sleep(waitAfterReleaseMs);
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTDummyBuffer::release() noexcept
{
    // Null when the table itself could not be allocated.
    if (m_blocks == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < m_numberOfBlocks; ++i) {
        delete[] m_blocks[i];
    }
    delete[] m_blocks;
    m_blocks = nullptr;
}
