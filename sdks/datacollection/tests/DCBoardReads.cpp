// Processor reads of the board's memory window (the hardware abstraction's
// byte copy) are plain memory reads that never pass through the simulated
// board, so its read faults could not reach them. This test program puts
// its own SDKUtilities_ByteCopy in front of the library's: it copies as the
// library does and then lets each simulated board corrupt the copy as its
// read faults say (sources outside a board's window are left alone).

#include "SimBoardRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) void SDKUtilities_ByteCopy(
    const void* source, void* destination, std::uint32_t count)
{
    using Copy = void (*)(const void*, void*, std::uint32_t);
    static const Copy library = reinterpret_cast<Copy>(dlsym(RTLD_NEXT, "SDKUtilities_ByteCopy"));
    if (library == nullptr)
        std::abort();
    library(source, destination, count);
    auto& registry = simboard::SimBoardRegistry::getInstance();
    for (std::size_t i = 0; i < registry.getBoardCount(); ++i)
        registry.getBoard(i)->filterProcessorRead(source, destination, count);
}
