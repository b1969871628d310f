#pragma once

// A memory reserve held while a T-scan loads: n blocks of 1 MB, taken at
// construction and never touched, so that the memory is there again for the
// failure message when the load runs out. Its destruction frees the blocks
// and then waits 2000 ms on the calling thread (a ZENTSleeper made through
// the class factory), also after a load that went well.
//
// When the blocks cannot all be had, the constructor frees those it took
// and throws ZENTExceptionGenericDataStoreOutOfMemory, the same exception
// as a load that runs out, so the caller reports both alike. Owns its
// blocks. User-interface thread.

#include <cstdint>

class ZENTDummyBuffer {
public:
    static constexpr std::uint32_t blockSize = 1048576;
    static constexpr std::uint32_t waitAfterReleaseMs = 2000;

    explicit ZENTDummyBuffer(const unsigned& megabytes);
    virtual ~ZENTDummyBuffer();
    ZENTDummyBuffer(const ZENTDummyBuffer&) = delete;
    ZENTDummyBuffer& operator=(const ZENTDummyBuffer&) = delete;

    std::uint32_t getNumberOfBlocks() const { return m_numberOfBlocks; }
    // Whether the blocks are held.
    bool getIsHeld() const { return m_blocks != nullptr; }

private:
    void release() noexcept;

    char** m_blocks = nullptr; // owned, with every block
    std::uint32_t m_numberOfBlocks = 0;
};
