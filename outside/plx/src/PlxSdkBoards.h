#pragma once

// What both SDK interfaces of the stand-in share: which generation this copy
// of the library is (fixed when it is built), the boards it sees, and the
// fault switches. Holds no state of its own; the boards live in simboard.

#include "PlxSdkStatus.h"
#include "SimBoardRegistry.h"

#include <cstdint>
#include <vector>

#ifndef PLX_GENERATION
#error "PLX_GENERATION must name the SDK generation (40, 44, 51 or 522)"
#endif

namespace plxsim {

constexpr simboard::SdkGeneration kGeneration = PLX_GENERATION == 40 ? simboard::SdkGeneration::V40
    : PLX_GENERATION == 44                                           ? simboard::SdkGeneration::V44
    : PLX_GENERATION == 51                                           ? simboard::SdkGeneration::V51
                                                                     : simboard::SdkGeneration::V522;

// The version the library reports: 4.0.0, 4.4.0, 5.1.0, 5.2.2.
constexpr std::uint8_t kMajor = PLX_GENERATION < 50 ? 4 : 5;
constexpr std::uint8_t kMinor = PLX_GENERATION == 522 ? 2 : PLX_GENERATION % 10;
constexpr std::uint8_t kRevision = PLX_GENERATION == 522 ? 2 : 0;

inline simboard::SimBoardRegistry& registry()
{
    return simboard::SimBoardRegistry::getInstance();
}

// The status a fault switch makes `function` answer, or 0.
inline std::uint32_t fault(const char* function)
{
    return registry().takeFault(function);
}

inline bool driverActive()
{
    return registry().getIsDriverActive(kGeneration);
}

inline std::vector<simboard::SimBoard*> visibleBoards()
{
    return registry().getBoardsVisibleTo(kGeneration);
}

// The board of a handle, when this generation sees it and it is open.
inline simboard::SimBoard* boardOf(std::uint64_t handle)
{
    simboard::SimBoard* board = registry().findByHandle(handle);
    return board != nullptr && board->getIsVisibleTo(kGeneration) && board->getOpenCount() > 0 ? board : nullptr;
}

inline bool matches(unsigned wanted, unsigned actual, unsigned any)
{
    return wanted == any || wanted == actual;
}

} // namespace plxsim
