/*
 * Takes a sphere state through its start: begin sets the block from which the base init sizes the
 * storage, the copy then fills the value indices, and finish registers the state.
 */
#include "ZENTVQSphereBlock.h"

#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQState.h"

namespace ZENTVQSphereStateInit {

void begin(ZENTVQState& state, const ZENTVQSphereBlock& block)
{
    state.setName(ZENTString(block.name));
    state.setBlock(block.first, block.last);
    state.ZENTVQState::init();
}

void copyFromMaster(
    ZENTVQState& state, const ZENTVQSphereBlock& block, std::int32_t ownIndex, const std::function<void()>& defineOwn)
{
    // Only the values third is walked: for Shared, 2430 / 3 gives 1 to 810.
    for (std::int32_t index = block.first; index <= block.getLastValueIndex(); ++index) {
        if (index == ownIndex) {
            defineOwn();
        } else {
            state.copyFromMaster(index);
        }
    }
}

void finish(ZENTVQState& state, Finish steps)
{
    switch (steps) {
    case Finish::registerThenMakeUnitsConsistent:
        // Registering first lets lookups by instance find this state while its units are being
        // made consistent.
        state.registerInInstance();
        state.makePrimaryUnitsConsistent();
        break;
    case Finish::makeUnitsConsistentThenRegister:
        state.makePrimaryUnitsConsistent();
        state.registerInInstance();
        break;
    case Finish::registerOnly:
        state.registerInInstance();
        break;
    }
}

void initByCopying(ZENTVQState& state, const ZENTVQSphereBlock& block, Finish steps)
{
    begin(state, block);
    copyFromMaster(state, block);
    finish(state, steps);
}

void cleanupQuietly(ZENTVQState& state) noexcept
{
    try {
        state.cleanup();
    } catch (ZENTException* e) {
        // Exceptions arrive as pointers, so the catcher frees them.
        delete e;
    }
}

} // namespace ZENTVQSphereStateInit
