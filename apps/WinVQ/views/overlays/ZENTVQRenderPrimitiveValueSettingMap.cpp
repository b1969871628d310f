/*
 * Ties an overlay to its sphere's negotiator and converts between setting values and logical
 * coordinates. Committed settings arrive in accept, which takes the objects' mutex if there is one
 * and hands them to settingAccepted; changes go out through proposeValue. Reading and proposing
 * both use the sphere instance of the linked negotiator, so setNegotiator has to come first, or
 * instance 0 is used.
 */
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include "ZENTClassFactory.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTMutex.h"
#include "ZENTVQStateNegotiator.h"

#include <memory>
#include <optional>

namespace {

// The shading of the overlays' lines.
constexpr std::uint32_t lineTableColours = 256;
constexpr std::uint32_t lineTableStandardDeviation = 119;

// Whether a span would divide by zero.
bool getIsZero(const ZENTValue& value)
{
    // Floating-point spans are compared in their own type, because getAsLong would truncate a span
    // of 0.5 to 0 and make it look like zero.
    switch (value.getType()) {
    case ZENTValue::typeFloat:
        return value.getFloat() == 0.0f;
    case ZENTValue::typeDouble:
        return value.getDouble() == 0.0;
    case ZENTValue::typeUnsignedInt64:
        return value.getUnsignedInt64() == 0;
    default:
        return value.getAsLong() == 0;
    }
}

} // namespace

ZENTVQRenderPrimitiveValueSettingMap::~ZENTVQRenderPrimitiveValueSettingMap()
{
    unlink();
}

void ZENTVQRenderPrimitiveValueSettingMap::accept(const ZENTVQSetting& setting)
{
    // Declared outside the condition so that the lock, once taken, lasts until settingAccepted has
    // returned.
    std::optional<ZENTMutexLock> lock;
    if (m_objectsMutex != nullptr) {
        lock.emplace(m_objectsMutex, -1);
    }
    settingAccepted(setting);
}

void ZENTVQRenderPrimitiveValueSettingMap::unlink()
{
    if (m_negotiator == nullptr) {
        return;
    }
    m_negotiator->removeProposer(this);
    m_negotiator->removeRecipient(this);
    // Cleared so that a further call, such as the destructor's after setNegotiator(nullptr), does
    // nothing.
    m_negotiator = nullptr;
}

void ZENTVQRenderPrimitiveValueSettingMap::setNegotiator(ZENTVQStateNegotiator* negotiator)
{
    unlink();
    if (negotiator == nullptr) {
        return;
    }
    negotiator->addProposer(this);
    negotiator->addRecipient(this);
    m_negotiator = negotiator;
}

std::int32_t ZENTVQRenderPrimitiveValueSettingMap::getSphereInstanceIndex() const
{
    return m_negotiator != nullptr ? m_negotiator->getSphereInstanceIndex() : 0;
}

bool ZENTVQRenderPrimitiveValueSettingMap::valueToCoordinate(
    const ZENTValue& value, const ZENTValue& origin, const ZENTValue& span, std::int32_t& coordinate)
{
    if (getIsZero(span)) {
        return false;
    }
    // The product is formed before the division so that integer settings keep their precision:
    // value 150, origin 100 and span 200 give 50 x 4096 / 200 = 1024, while 50 / 200 first would
    // give 0.
    coordinate = ((value - origin) * coordinateSpan / span).getAsLong();
    return true;
}

ZENTValue ZENTVQRenderPrimitiveValueSettingMap::coordinateToValue(
    std::int32_t coordinate, const ZENTValue& origin, const ZENTValue& span)
{
    // The inverse, also multiplying first: 100 + 200 x 1024 / 4096 = 150.
    return origin + span * coordinate / coordinateSpan;
}

ZENTVQSetting ZENTVQRenderPrimitiveValueSettingMap::readSetting(std::int32_t index, std::int32_t unit) const
{
    return ZENTVQSetting(getSphereInstanceIndex()).getCurrentSetting(index).convert(unit, false);
}

bool ZENTVQRenderPrimitiveValueSettingMap::proposeValue(std::int32_t index, std::int32_t unit, const ZENTValue& value)
{
    return propose(ZENTVQSetting(getSphereInstanceIndex(), index, unit, value));
}

ZENTGaussianColourLUT* ZENTVQRenderPrimitiveValueSettingMap::createLineColourTable(std::uint32_t centreColour)
{
    // Held by a unique_ptr until release, so the table is freed if a later step throws.
    std::unique_ptr<ZENTGaussianColourLUT> table(createFromClassFactory<ZENTGaussianColourLUT>(globalClassFactory));
    table->setCentreColour(centreColour);
    table->setNumberOfColours(lineTableColours);
    table->setStandardDeviation(lineTableStandardDeviation);
    table->buildEntries();
    return table.release();
}
