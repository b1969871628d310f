/*
 * Fills one instance's settings block through the shared sphere steps begin, copyFromMaster and
 * finish, in that order, with Mode defined from setMode's value in place of a copy of the
 * master's.
 */
#include "ZENTVQInstanceState.h"

#include "ZENTString.h"

ZENTVQInstanceState::~ZENTVQInstanceState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQInstanceState::init()
{
    setName(ZENTString(block.name));
    if (m_mode == 0) {
        throw new ZENTExceptionVQInstanceStateUnspecifiedMode;
    }
    ZENTVQSphereStateInit::begin(*this, block);
    ZENTVQSphereStateInit::copyFromMaster(*this, block, modeIndex,
        [this] { define(modeIndex, ZENTString("Mode"), 1, m_mode, std::int32_t(0), std::int32_t(4)); });
    ZENTVQSphereStateInit::finish(*this, ZENTVQSphereStateInit::Finish::registerThenMakeUnitsConsistent);
}
