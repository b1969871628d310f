#pragma once

// The instance sphere's state: the settings of one instance (scan set-up)
// as a whole. Its Mode (69968) is not copied from the master: it is the
// instance mode (1 to 4) that the instance sphere decided, bounded 0 to 4.
//
// Made through the class factory by the instance sphere, which sets the
// instance, the master and the mode and calls init. Destroyed with the
// sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceStateUnspecifiedMode, ZENTException, "ZENTExceptionVQInstanceStateUnspecifiedMode")

class ZENTVQInstanceState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Instance", 69940, 70125, 69966 };
    static constexpr std::int32_t modeIndex = 69968;

    ZENTVQInstanceState() = default;
    ~ZENTVQInstanceState() override;

    // Before init.
    void setMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t getMode() const { return m_mode; }

    // Without a mode, throws ZENTExceptionVQInstanceStateUnspecifiedMode
    // once the state is named, before it has a block or registers.
    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }

private:
    std::int32_t m_mode = 0;
};
ZENT_CLASS_KEY(ZENTVQInstanceState)
