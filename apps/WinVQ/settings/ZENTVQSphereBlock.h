#pragma once

// The part of an instance's global index space that one sphere state owns,
// and the steps of initialisation the sphere states share. A block is three
// equal thirds (values, minimums, maximums); a state's name is the first
// part of the full names of its settings ("Shared.Gain"), and its
// suggest-all flag is the bool setting it raises while it suggests all its
// values again.
//
// The states copy their definitions from the instance's master state, which
// must have initialised first; they run on the user-interface thread.

#include <cstdint>
#include <functional>

class ZENTVQState;

struct ZENTVQSphereBlock {
    const char* name;
    std::int32_t first;
    std::int32_t last;
    std::int32_t suggestAllFlagIndex;

    constexpr std::int32_t getValueCount() const { return (last - first + 1) / 3; }
    constexpr std::int32_t getLastValueIndex() const { return first + getValueCount() - 1; }
};

namespace ZENTVQSphereStateInit {

// What a copying state does once its block is filled, in order.
enum class Finish : std::int8_t {
    registerThenMakeUnitsConsistent,
    makeUnitsConsistentThenRegister,
    registerOnly,
};

// Names the state and gives it its block, then runs the base init (which
// checks the instance and the master and makes the block's settings).
void begin(ZENTVQState& state, const ZENTVQSphereBlock& block);

// Copies the master's definition of every value index of the block, in
// ascending order; at ownIndex (0 for none) defineOwn runs instead.
void copyFromMaster(ZENTVQState& state, const ZENTVQSphereBlock& block, std::int32_t ownIndex = 0,
    const std::function<void()>& defineOwn = {});

void finish(ZENTVQState& state, Finish steps);

// The whole init of a state that only copies: begin, copy, finish.
void initByCopying(
    ZENTVQState& state, const ZENTVQSphereBlock& block, Finish steps = Finish::registerThenMakeUnitsConsistent);

// The state's cleanup for its destructor, which must not throw.
void cleanupQuietly(ZENTVQState& state) noexcept;

} // namespace ZENTVQSphereStateInit
