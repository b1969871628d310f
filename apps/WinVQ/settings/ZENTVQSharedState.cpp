/*
 * Fills the Shared block from the master state in index order, except for the zero offset, which
 * init defines itself from the installed query's answer before the state registers.
 */
#include "ZENTVQSharedState.h"

#include "ZENTString.h"

#include <atomic>

namespace {

std::atomic<ZENTVQSharedState::ZeroOffsetQuery> zeroOffsetQuery { nullptr };

} // namespace

ZENTVQSharedState::~ZENTVQSharedState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQSharedState::setZeroOffsetQuery(ZeroOffsetQuery query)
{
    zeroOffsetQuery.store(query);
}

ZENTVQSharedState::ZeroOffsetQuery ZENTVQSharedState::getZeroOffsetQuery()
{
    return zeroOffsetQuery.load();
}

void ZENTVQSharedState::init()
{
    ZENTVQSphereStateInit::begin(*this, block);
    ZENTVQSphereStateInit::copyFromMaster(*this, block, zeroOffsetIndex, [this] {
        std::int32_t zeroOffset = 0;
        std::int32_t boardOffset = 0;
        const ZeroOffsetQuery query = getZeroOffsetQuery();
        // The offset stays 0 without a source, a query or a board. The pointer is loaded once, so
        // the one tested is the one called.
        if (m_dataSource != nullptr && query != nullptr && query(m_dataSource, boardOffset)) {
            zeroOffset = boardOffset;
        }
        define(zeroOffsetIndex, ZENTString("ZeroOffset"), 1, zeroOffset, std::int32_t(-2048), std::int32_t(2047));
    });
    ZENTVQSphereStateInit::finish(*this, ZENTVQSphereStateInit::Finish::registerThenMakeUnitsConsistent);
}
