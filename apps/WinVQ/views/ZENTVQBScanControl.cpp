// The B-scan view's model: construction, the shared mutexes, the data
// source, the settings it reads, its data range and histogram.

#include "ZENTVQBScanControl.h"

#include "ZENTBScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTCriticalSection.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTMutex.h"
#include "ZENTRenderWarning.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

// Shared by every B-scan view; made by the first one and kept while the
// program runs.
struct SharedMutexes {
    // Held only while the constructor makes the two mutexes. The getters read the pointers without
    // it, which relies on a view having been constructed first and on neither pointer being
    // replaced once set.
    std::mutex guard;
    std::unique_ptr<ZENTMutex> first;
    std::unique_ptr<ZENTMutex> second;
};

SharedMutexes& sharedMutexes()
{
    // A local static is built on the first call, and the language makes that safe when several
    // threads call at once.
    static SharedMutexes mutexes;
    return mutexes;
}

constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMillimetres = 8;

} // namespace

ZENTVQBScanControl::ZENTVQBScanControl()
{
    SharedMutexes& shared = sharedMutexes();
    {
        std::lock_guard<std::mutex> guard(shared.guard);
        // Each mutex is tested separately, so if making one throws, the next view constructed
        // makes only what is still absent.
        if (!shared.second) {
            shared.second.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
        if (!shared.first) {
            shared.first.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
    }
    m_drawLock.reset(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    m_bScan.allocate(initialAScans, initialSamples);
    m_bScan.setNumberOfAScans(initialAScans);
    m_bScan.setNumberOfSamples(initialSamples);
    m_bScan.clear();
    setFillsParent(true);
    // Both records start as an empty image at the margins, so the first frame has a defined
    // previous rectangle to compare with. The logical size keeps its default of 1 by 1, which
    // makes the data centre (0, 0) until a frame has been drawn.
    SampleMapping first;
    first.screenOrigin = ZENTPoint2(getLeftMargin(), getVerticalMargin());
    m_sampleMappings[0] = first;
    m_sampleMappings[1] = first;
}

ZENTVQBScanControl::~ZENTVQBScanControl()
{
    // A virtual call in a destructor reaches this class's own destroy, so a derived class has to
    // release its own parts itself.
    destroy();
}

ZENTMutex* ZENTVQBScanControl::getFirstMutex()
{
    return sharedMutexes().first.get();
}

ZENTMutex* ZENTVQBScanControl::getSecondMutex()
{
    return sharedMutexes().second.get();
}

void ZENTVQBScanControl::create()
{
    // The setting indices and the label font are in place before the base's create runs.
    setColourMapSettingBase(colourMapSetting);
    setViewPointerSettingIndex(viewPointerSetting);
    m_labelFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 1024, markerColour, 0, 0, 0, 0xFF000001u);
    ZENTVQColourMappedScanControl::create();
    createMessageHandler();
    // One sample expressed in millimetres gives the scale of the horizontal ruler. drawOverlay
    // works it out again each time the rulers are shown, so this is only the starting value.
    m_horizontalAxisSetting
        = ZENTVQSetting(getInstance(), onlineStateSetting, unitSamples, 1u).convert(unitMillimetres, false);
}

void ZENTVQBScanControl::createMessageHandler()
{
    // The centre colour, the number of colours and the deviation are set before buildEntries,
    // which fills the table from them. drawMarkedAScan hands this table to both tick lines.
    m_markerTable = std::make_unique<ZENTGaussianColourLUT>();
    m_markerTable->setCentreColour(markerColour);
    m_markerTable->setNumberOfColours(256);
    m_markerTable->setStandardDeviation(119);
    m_markerTable->buildEntries();
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQBScanControl::destroy()
{
    ZENTVQColourMappedScanControl::destroy();
    // The toolkit may destroy the view before its destructor does it again:
    // the client leaves the source once (a source refuses a handle it no
    // longer holds).
    if (ZENTBScanDataSource* source = m_bScanSource.exchange(nullptr)) {
        // The destructor comes through here, and an exception leaving a destructor ends the
        // program. A ZENTException is therefore logged and deleted, and the marker table below is
        // still released.
        try {
            source->removeClient(m_bScanClient);
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
    }
    m_markerTable.reset();
}

void ZENTVQBScanControl::sizeChanged(const ZENTSize2& size)
{
    {
        ZENTVQControlRR::Lock renderLock;
        // Cleared under the render lock, which is let go before the base handles the new size. The
        // next frame on each adapter then skips its closing fill against the old record.
        m_framed = { false, false };
    }
    ZENTVQColourMappedScanControl::sizeChanged(size);
}

void ZENTVQBScanControl::setBScanDataSource(ZENTBScanDataSource* source)
{
    // A frame holds the draw lock while it uses the source.
    ZENTCriticalSectionLock drawLock(m_drawLock.get());
    // The pointer is emptied before removeClient runs, so if that call throws, the view is left
    // without a source instead of keeping one it may already have left.
    if (ZENTBScanDataSource* old = m_bScanSource.exchange(nullptr)) {
        old->removeClient(m_bScanClient);
        m_bScanClient = 0;
    }
    if (source != nullptr) {
        // The handle is stored before the pointer, so code that sees the new source through the
        // atomic pointer also finds the handle that belongs to it.
        m_bScanClient = source->addClient();
        m_bScanSource.store(source);
    }
}

void ZENTVQBScanControl::setIsFrozen(bool frozen)
{
    ZENTControlRR::setIsFrozen(frozen);
    if (ZENTBScanDataSource* source = m_bScanSource.load()) {
        source->setClientSuspended(m_bScanClient, frozen);
    }
}

ZENTPoint2 ZENTVQBScanControl::getDataCentre()
{
    ZENTMutexLock lock(getFirstMutex(), -1);
    const SampleMapping& mapping = m_sampleMappings[0];
    // Integer halves: a record that starts at sample 200 and shows 600 samples has its centre at
    // 200 + 300 = 500.
    return ZENTPoint2(mapping.logicalOrigin.getX() + mapping.logicalSize.getdX() / 2,
        mapping.logicalOrigin.getY() + mapping.logicalSize.getdY() / 2);
}

ZENTPoint2 ZENTVQBScanControl::getDataOrigin()
{
    ZENTMutexLock lock(getFirstMutex(), -1);
    return m_sampleMappings[0].logicalOrigin;
}

void ZENTVQBScanControl::setSampleMapping(std::uint32_t adapter, const SampleMapping& mapping)
{
    ZENTMutexLock lock(getFirstMutex(), -1);
    // The mask keeps the index inside the two records: adapter 2 would use record 0, adapter 3
    // record 1.
    m_sampleMappings[adapter & 1u] = mapping;
}

// Settings ------------------------------------------------------------------------------

std::int32_t ZENTVQBScanControl::getInstance() const
{
    // Without a state, settings are read for instance 0 instead of failing.
    const ZENTVQState* state = getState();
    return state != nullptr ? state->getInstanceSphereIndex() : 0;
}

ZENTVQSetting ZENTVQBScanControl::readSetting(std::int32_t index) const
{
    return ZENTVQSetting(getInstance()).getCurrentSetting(index);
}

std::int64_t ZENTVQBScanControl::readLong(std::int32_t index) const
{
    return zentSettingAsLong(readSetting(index));
}

double ZENTVQBScanControl::readDouble(std::int32_t index, std::int32_t unit) const
{
    return valueOf(readSetting(index).convert(unit, false));
}

double ZENTVQBScanControl::valueOf(const ZENTVQSetting& setting)
{
    return zentSettingAsDouble(setting);
}

// The choice is made again on each call because the state and the application setting can change.
// The result lives in a member, so the returned reference shows the new value after the next call;
// copy it if the old one is needed.
const ZENTVQSetting& ZENTVQBScanControl::getVerticalAxisSetting()
{
    const ZENTVQSetting context(getInstance());
    if (context.hasState(tScanPitchVSetting)) {
        m_verticalAxisSetting = context.getCurrentSetting(tScanPitchVSetting);
    } else if (context.getCurrentSetting(applicationStateSetting).getAsLong() == 1) {
        m_verticalAxisSetting = context.getCurrentSetting(cScanPitchVSetting);
    } else {
        m_verticalAxisSetting = context.getCurrentSetting(elementPitchSetting);
    }
    return m_verticalAxisSetting;
}

void ZENTVQBScanControl::logOnce(ZENTException* e)
{
    // The exchange returns the old flag, so even with two threads failing together only one logs.
    // Exceptions are thrown as pointers, so the ones that are dropped have to be deleted here.
    if (!m_loggedFailure.exchange(true)) {
        zentLogWarningAndDelete(e);
    } else {
        delete e;
    }
}

// Colour map and data -------------------------------------------------------------------

ZENTCScanParameter ZENTVQBScanControl::getColourMapParameter()
{
    ZENTVQColourMapParameter parameter;
    parameter.setFromIndex(0);
    // The cast copies just the base part of the parameter into the returned value.
    return static_cast<const ZENTCScanParameter&>(parameter);
}

void ZENTVQBScanControl::getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute)
{
    // The range starts inverted, so the first sample replaces both ends. If no row is present it
    // stays inverted, with minimum above maximum, and callers must expect that.
    minimum = 0x7FFFFFFF;
    maximum = -0x7FFFFFFF - 1;
    const std::uint32_t nA = m_bScan.getNumberOfAScans();
    const std::uint32_t nS = m_bScan.getNumberOfSamples();
    if (nA == 0 || nS == 0) {
        return;
    }
    std::int16_t* const* rows = m_bScan.getSamples16();
    std::int32_t low = minimum;
    std::int32_t high = maximum;
    for (std::uint32_t a = 0; a < nA; ++a) {
        const std::int16_t* row = rows[a];
        if (row == nullptr) {
            continue;
        }
        for (std::uint32_t i = 0; i < nS; ++i) {
            // Widened to 32 bits before the magnitude is taken, since 32768, the magnitude of
            // -32768, does not fit 16 bits. Samples -300 and 200 give the range 200 to 300 when
            // absolute, and -300 to 200 otherwise.
            const std::int32_t v = absolute ? std::abs(std::int32_t { row[i] }) : row[i];
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    minimum = low;
    maximum = high;
}

ZENTVQHistogram* ZENTVQBScanControl::updateHistogram()
{
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // Magnitudes are asked for because the loop below adds magnitudes; a signed range would not
    // match the values added.
    getDataRange(minimum, maximum, true);
    ZENTVQHistogram& histogram = getHistogram();
    histogram.setMinimum(minimum);
    histogram.setMaximum(maximum);
    const std::uint32_t nA = m_bScan.getNumberOfAScans();
    const std::uint32_t nS = m_bScan.getNumberOfSamples();
    // Multiplied in 64 bits and then capped, so a large B-scan cannot wrap to a small count. 128
    // A-scans of 16384 samples give 2097152. Missing rows are included in this count although they
    // add no values.
    histogram.prepare(static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t { nA } * nS, 0xFFFFFFFFu)));
    if (nA == 0 || nS == 0) {
        return &histogram;
    }
    std::int16_t* const* rows = m_bScan.getSamples16();
    for (std::uint32_t a = 0; a < nA; ++a) {
        if (const std::int16_t* row = rows[a]) {
            for (std::uint32_t i = 0; i < nS; ++i) {
                histogram.addValue(std::abs(std::int32_t { row[i] }));
            }
        }
    }
    return &histogram;
}
