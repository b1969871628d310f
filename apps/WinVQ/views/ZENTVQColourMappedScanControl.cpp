#include "ZENTVQColourMappedScanControl.h"

#include "ZENTApplicationMessage.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace {

constexpr std::int32_t offsetScheme = 0;
constexpr std::int32_t offsetLowThreshold = 1;
constexpr std::int32_t offsetHighThreshold = 2;
constexpr std::int32_t offsetReversed = 4;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t metricTimeOfFlight = 1;

// The colour-mapped views alive now. A rebuild message carries a bare view
// pointer and is handled later; only a view still in this table is touched.
std::mutex& liveViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<const void*>& liveViews()
{
    static std::unordered_set<const void*> views;
    return views;
}

// A table bound in raw sample values: truncated toward zero, held to the
// 32-bit range (a threshold far beyond it would not convert).
std::int32_t toRawBound(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace

ZENTVQColourMappedScanControl::ZENTVQColourMappedScanControl()
    : m_settingPoster(std::make_unique<ZENTVQSettingPoster>())
    , m_colourLUTFactory(getProgrammableColourLUTFactory())
{
    std::lock_guard<std::mutex> guard(liveViewsMutex());
    liveViews().insert(static_cast<const void*>(this));
}

ZENTVQColourMappedScanControl::~ZENTVQColourMappedScanControl()
{
    std::lock_guard<std::mutex> guard(liveViewsMutex());
    liveViews().erase(static_cast<const void*>(this));
}

std::int32_t ZENTVQColourMappedScanControl::getInstance() const
{
    const ZENTVQState* state = getState();
    return state != nullptr ? state->getInstanceSphereIndex() : 0;
}

std::int32_t ZENTVQColourMappedScanControl::getColourMapBlockIndex()
{
    ZENTVQColourMapParameter parameter;
    parameter.setCScanParameter(getColourMapParameter());
    return m_colourMapSettingBase + std::int32_t(ZENTVQColourMapParameter::settingsPerBlock * parameter.getIndex(true));
}

// Focus ---------------------------------------------------------------------------------

void ZENTVQColourMappedScanControl::setHasFocus(bool focus)
{
    ZENTVQScanControl::setHasFocus(focus);
    if (m_colourMappedSphere != nullptr) {
        m_colourMappedSphere->viewFocusChanged(getSphereViewPosition(), this, focus);
    }
}

void ZENTVQColourMappedScanControl::notifyColourLUTChanging()
{
    if (m_colourMappedSphere != nullptr) {
        m_colourMappedSphere->viewColourLUTChanged(getSphereViewPosition(), this, true);
    }
}

void ZENTVQColourMappedScanControl::notifyColourLUTChanged()
{
    if (m_colourMappedSphere != nullptr) {
        m_colourMappedSphere->viewColourLUTChanged(getSphereViewPosition(), this, false);
    }
}

// Table ---------------------------------------------------------------------------------

ZENTVQBoundedColourLUT* ZENTVQColourMappedScanControl::getColourLUT()
{
    ZENTVQBoundedColourLUT* table = m_colourLUT.get();
    if (table == nullptr) {
        return nullptr;
    }
    // Drawing goes on with the old table until the rebuild has run.
    if (table->getId() != m_colourLUTFactory->getChangeCounterByName(m_colourMapName)) {
        requestColourLUTRebuild();
    }
    return table;
}

void ZENTVQColourMappedScanControl::requestColourLUTRebuild()
{
    bool expected = false;
    if (!m_rebuildPending.compare_exchange_strong(expected, true)) {
        return; // merged into the message already on its way
    }
    auto message = std::make_unique<ZENTVQApplicationMessage>();
    message->setObject(static_cast<void*>(this));
    bool sent = false;
    {
        ZENTSmartPointer2<ZENTApplicationMessageSender> sender(
            createFromClassFactory<ZENTApplicationMessageSender>(globalClassFactory));
        sent = sender->send(message.get());
    }
    if (sent) {
        message.release(); // the user-interface thread's now
    } else {
        // Nobody will handle it: a later request may try again.
        m_rebuildPending.store(false);
    }
}

bool ZENTVQColourMappedScanControl::getIsLiveView(const void* view)
{
    std::lock_guard<std::mutex> guard(liveViewsMutex());
    return liveViews().count(view) != 0;
}

ZENTVQColourMappedScanControl* ZENTVQColourMappedScanControl::findLiveView(std::int32_t instance, std::int32_t n)
{
    std::lock_guard<std::mutex> guard(liveViewsMutex());
    for (const void* entry : liveViews()) {
        // Only constructed views are in the table, and they leave it in
        // their destructor: the cast is sound while the lock is held.
        auto* view
            = const_cast<ZENTVQColourMappedScanControl*>(static_cast<const ZENTVQColourMappedScanControl*>(entry));
        if (view->m_colourMappedSphere != nullptr && view->getInstance() == instance
            && view->getSphereViewPosition() == n) {
            return view;
        }
    }
    return nullptr;
}

bool ZENTVQColourMappedScanControl::rebuildColourLUTOfPostedView(void* view)
{
    // Views are made and destroyed on this thread, so a view found here
    // stays alive through its rebuild.
    if (!getIsLiveView(view)) {
        return false;
    }
    static_cast<ZENTVQColourMappedScanControl*>(view)->rebuildColourLUT();
    return true;
}

void ZENTVQColourMappedScanControl::rebuildColourLUT()
{
    const std::int32_t instance = getInstance();
    if (instance == 0) {
        m_rebuildPending.store(false);
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    m_rebuildPending.store(false);
    notifyColourLUTChanging();
    // The sphere hears "changed" on every way out, so that it never keeps
    // the null table "changing" gave it.
    try {
        const ZENTVQSetting context(instance);
        const std::int32_t block = getColourMapBlockIndex();
        std::uint32_t map = context.getCurrentSetting(block + offsetScheme).getUnsignedLong();
        if (map >= m_colourLUTFactory->getNumberOfColourMaps()) {
            // A view that has never had a table draws nothing, and so never
            // reports ready to a starting scan: it takes the library's
            // built-in default map instead, and keeps following its block's
            // range on it. A view drawing with another map keeps that table.
            if (m_colourLUT.get() != nullptr && !(m_colourMapName == m_colourLUTFactory->getColourMapName(0))) {
                throw new ZENTVQColourMappedScanControlMissingColourMap;
            }
            map = 0;
        }
        // Made before the old table goes, so a failure keeps the old one.
        std::unique_ptr<ZENTVQBoundedColourLUT> table(m_colourLUTFactory->createColourLUT(map));
        const ZENTString name = m_colourLUTFactory->getColourMapName(map);

        const ZENTCMapData& data = m_colourLUTFactory->getColourMapData(map);
        const ZENTVQSetting lowSetting = context.getCurrentSetting(block + offsetLowThreshold);
        double low = data.scaleMinimum;
        double high = data.scaleMaximum;
        bool reversed = false;
        if (!data.isFixedRange) {
            low = lowSetting.getDouble();
            high = context.getCurrentSetting(block + offsetHighThreshold).getDouble();
            reversed = context.getCurrentSetting(block + offsetReversed).getBool();
        }
        if (low <= high) {
            const double full = std::ldexp(1.0, getSampleBitDepth());
            const double scale = lowSetting.getUnit() == unitMillimetres ? full / 1000.0 : (full + 1.0) / 100.0;
            table->setLowerBound(toRawBound(low * scale));
            table->setUpperBound(toRawBound(high * scale));
            table->setIsReversed(reversed);
        }
        m_colourLUT = std::move(table);
        m_colourMapName = name;
    } catch (...) {
        notifyColourLUTChanged();
        throw;
    }
    notifyColourLUTChanged();
}

// Automatic range -----------------------------------------------------------------------

void ZENTVQColourMappedScanControl::autoRange()
{
    const std::int32_t instance = getInstance();
    if (instance == 0) {
        return;
    }
    std::int64_t minimum = 0;
    std::int64_t maximum = 1;
    {
        ZENTVQControlRR::Lock renderLock;
        std::int32_t low = 0;
        std::int32_t high = 1;
        getDataRange(low, high, false);
        minimum = low;
        maximum = high;
    }
    // In 64 bits: the magnitude of the most negative sample fits there.
    if (minimum < 0 && maximum >= 0) {
        maximum = std::max(maximum, -minimum);
        minimum = 0;
    }
    if (maximum <= minimum) {
        minimum = 0;
        maximum = 1000;
    }

    const ZENTCScanParameter parameter = getColourMapParameter();
    const bool timeOfFlight = parameter.getMetric() == metricTimeOfFlight;
    const std::int32_t block = getColourMapBlockIndex();
    const std::int32_t bits = getSampleBitDepth();
    const std::int32_t unit = timeOfFlight ? unitMillimetres : unitPercent;
    double factor = 1.0;
    if (bits != 0) {
        factor = (timeOfFlight ? 1000.0 : 100.0) / (std::ldexp(1.0, bits) - 1.0);
    }
    m_settingPoster->post(ZENTVQSetting(instance, block + offsetLowThreshold, unit, double(minimum) * factor));
    m_settingPoster->post(ZENTVQSetting(instance, block + offsetHighThreshold, unit, double(maximum) * factor));
    requestColourLUTRebuild();
}
