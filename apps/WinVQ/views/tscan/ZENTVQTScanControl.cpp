// The T-scan view: construction, create and destroy, the sphere's calls
// (sphere, data sources, drawing area), and the answers it gives its bases
// from the T-scan settings.
#include "ZENTVQTScanControl.h"

#include "ZENTCScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTColourLUT.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTMutex.h"
#include "ZENTUniversalDataStore.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanControlSettings.h"
#include "ZENTVQTScanViewSphere.h"

#include <memory>

namespace S = ZENTVQTScanControlSettings;

namespace {

// A viewport of zeros but for a screen size of 1 x 1.
ZENTVQImageViewport unitViewport()
{
    ZENTVQImageViewport v;
    v.screenSize = ZENTSize2(1, 1);
    return v;
}

// The first-made holder of a shared object gets it from the class factory.
template <typename T> void shareFromFactory(ZENTSmartPointer<T>& holder)
{
    if (holder.get() == nullptr) {
        holder.smartPointerSet(createFromClassFactory<T>(globalClassFactory));
    }
    holder.smartPointerAddReference();
}

} // namespace

// Guards m_imageViewports; the readers of the region's origin, centre and size below copy their
// values out while they hold it.
ZENTSmartPointer<ZENTMutex> ZENTVQTScanControl::s_viewportMutex;
// Guards the T-scan source, the list of C-scan sources with their client numbers, and m_tscan's
// dimensions.
ZENTSmartPointer<ZENTMutex> ZENTVQTScanControl::s_dataMutex;
ZENTSmartPointer<ZENTGaussianAlphaLUT> ZENTVQTScanControl::s_lineProfile;
std::int32_t ZENTVQTScanControl::s_verboseRenderInfoLevel = 0;
std::int32_t ZENTVQTScanControl::s_nonVerboseRenderInfoLevel = 0;
bool ZENTVQTScanControl::s_levelsRead = false;

// Prepares the view's own state and, in the first view made, the objects all T-scan views share:
// two mutexes, the line profile and the two render info levels. The sphere and the data sources
// come later through their setters, and create() must wait for the sphere.
ZENTVQTScanControl::ZENTVQTScanControl()
    : m_tscan(ZENTCScanParameter(), 0)
    , m_cscan(ZENTCScanParameter())
    , m_imageViewports { unitViewport(), unitViewport() }
    , m_drawingRectangles { ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)) }
{
    m_cscanSources[0] = nullptr;
    m_cscanSetNumbers[0] = 0;
    m_cscanClients[0] = 0;
    m_lastCScanParameter.setGate(-1);
    // Made once and kept for the run: every T-scan view of every instance
    // draws under the same two mutexes.
    shareFromFactory(s_viewportMutex);
    shareFromFactory(s_dataMutex);
    setFillsParent(true);
    if (s_lineProfile.get() == nullptr) {
        // The unique_ptr frees the table if a building step throws, so only a finished profile is
        // ever handed to the shared pointer.
        std::unique_ptr<ZENTGaussianAlphaLUT> profile(createFromClassFactory<ZENTGaussianAlphaLUT>(globalClassFactory));
        profile->setNumberOfEntries(lineProfileEntries);
        profile->setStandardDeviation(lineProfileDeviation);
        profile->buildEntries();
        s_lineProfile.smartPointerSet(profile.release());
    }
    s_lineProfile.smartPointerAddReference();
    if (!s_levelsRead) {
        // Read into locals first: if either read throws, the shared levels stay unchanged and
        // s_levelsRead stays false, so the next view tries again.
        std::int32_t verbose = 0;
        std::int32_t nonVerbose = 0;
        try {
            ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
            ini->getInt(ZENTString("TScan"), ZENTString("VerboseRenderInfoLevel"), verbose);
            ini->getInt(ZENTString("TScan"), ZENTString("NonVerboseRenderInfoLevel"), nonVerbose);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the reference
            // added above is given back here.
            s_lineProfile.smartPointerRelease();
            throw;
        }
        s_verboseRenderInfoLevel = verbose;
        s_nonVerboseRenderInfoLevel = nonVerbose;
        s_levelsRead = true;
    }
    setCapturesMouse(true);
}

ZENTVQTScanControl::~ZENTVQTScanControl()
{
    // Pairs with the reference added in the constructor. The two mutexes get no such release,
    // which keeps s_dataMutex usable for the lock below.
    s_lineProfile.smartPointerRelease();
    // An exception that leaves a destructor ends the program, so it stops here. ZENTException is
    // thrown as a pointer, and the catcher has to delete it.
    try {
        ZENTMutexLock lock(s_dataMutex.get(), -1);
        releaseSourceClients();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQTScanControl::create()
{
    // The sphere must be set before create(); this is checked before any base class work starts,
    // so a refused call changes nothing.
    if (m_sphere == nullptr) {
        throw new ZENTExceptionVQTScanControlMissingSphere;
    }
    setColourMapSettingBase(S::colourMapSettings);
    setViewPointerSettingIndex(S::colourMapParameter);
    ZENTVQImageScanControl::create();
    // Equally wide ruler margins left and right.
    setRightMargin(getLeftMargin());
}

void ZENTVQTScanControl::destroy()
{
    ZENTVQImageScanControl::destroy();
}

// The sphere's calls ------------------------------------------------------------------

void ZENTVQTScanControl::setSphere(ZENTVQTScanViewSphere* sphere)
{
    setColourMappedSphere(sphere);
    // Null is allowed here: the focus, label colour and defect primitive methods check for it, and
    // only create() insists on a sphere.
    m_sphere = sphere;
}

// Takes no lock itself, so the caller must hold the data mutex. It leaves the pointers and counts
// as they are, which suits the destructor but would let a second call remove the same clients
// again.
void ZENTVQTScanControl::releaseSourceClients()
{
    if (m_tscanSource != nullptr) {
        m_tscanSource->removeClient(m_tscanClient);
    }
    for (std::uint32_t i = 0; i < m_numberOfSources; ++i) {
        if (ZENTCScanDataSource* source = m_cscanSources[i]) {
            source->removeClient(m_cscanClients[i]);
        }
    }
}

void ZENTVQTScanControl::setTScanDataSource(ZENTTScanDataSource* source)
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    // A client that is never served again would make the source copy its
    // composite for every other client on every frame.
    if (m_tscanSource != nullptr) {
        m_tscanSource->removeClient(m_tscanClient);
    }
    m_tscanSource = source;
    // The client number belongs to this one source and is needed to sign off later. With no source
    // it is 0, and the null pointer keeps that 0 from being used.
    m_tscanClient = source != nullptr ? source->addClient() : 0;
}

// Replaces the whole list of C-scan sources under one lock, signing off from the old sources
// before signing on to the new ones. Both sequences must hold at least count entries. A null
// source keeps its place, so index i means the same in all three arrays.
void ZENTVQTScanControl::setDataSources(const ZENTSequence<ZENTCScanDataSource*>& sources,
    const ZENTSequence<std::uint32_t>& setNumbers, std::uint32_t count)
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    for (std::uint32_t i = 0; i < m_numberOfSources; ++i) {
        if (ZENTCScanDataSource* source = m_cscanSources[i]) {
            source->removeClient(m_cscanClients[i]);
        }
    }
    // Stays 0 until every new entry is filled, so an exception on the way cannot leave a count
    // that covers client numbers already given back.
    m_numberOfSources = 0;
    for (auto* sequence : { &m_cscanSetNumbers, &m_cscanClients }) {
        // The arrays only grow: after 5 sources, a call with 2 keeps room for 5 and uses the first
        // 2. Entries past m_numberOfSources are stale and must not be read.
        if (sequence->getSize() < count) {
            sequence->setSize(count);
        }
    }
    if (m_cscanSources.getSize() < count) {
        m_cscanSources.setSize(count);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        ZENTCScanDataSource* source = sources.getAt(i);
        m_cscanSources[i] = source;
        m_cscanSetNumbers[i] = setNumbers.getAt(i);
        m_cscanClients[i] = source != nullptr ? source->addClient() : 0;
    }
    m_numberOfSources = count;
}

// Signs off from the C-scan sources only; the T-scan source stays connected. Setting the count to
// 0 is enough to empty the list, as the loops over it stop at the count.
void ZENTVQTScanControl::clearDataSources()
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    for (std::uint32_t i = 0; i < m_numberOfSources; ++i) {
        if (ZENTCScanDataSource* source = m_cscanSources[i]) {
            source->removeClient(m_cscanClients[i]);
        }
    }
    m_numberOfSources = 0;
}

void ZENTVQTScanControl::getDrawingAreaSize(double& width, double& height, std::uint32_t adapter)
{
    const double mmU = getHorizontalMillimetresPerPixel(adapter);
    const double mmV = getVerticalMillimetresPerPixel(adapter);
    const ZENTSize2 size = m_drawingRectangles[adapter].getSize();
    // The margins do not count as drawing area, and the division turns millimetres into metres:
    // 500 pixels with margins of 50 on each side at 0.25 mm give 400 * 0.25 / 1000 = 0.1.
    width = double(size.getdX() - (getLeftMargin() + getRightMargin())) * mmU / 1000.0;
    height = double(size.getdY() - 2 * getVerticalMargin()) * mmV / 1000.0;
}

ZENTSize2 ZENTVQTScanControl::getShownDataSize()
{
    ZENTMutexLock lock(s_viewportMutex.get(), -1);
    // The size is copied while the lock is still held, so the caller gets a width and height that
    // belong together.
    return m_imageViewports[0].dataSize;
}

const ZENTVQImageViewport& ZENTVQTScanControl::getImageViewport(std::uint32_t adapter) const
{
    if (adapter >= numberOfAdapters) {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    }
    // This is a reference into the view, not a copy, and no lock is taken here; a caller on
    // another thread than the one changing viewports needs the viewport mutex for as long as it
    // reads.
    return m_imageViewports[adapter];
}

// Settings ---------------------------------------------------------------------------

ZENTVQSetting ZENTVQTScanControl::readSetting(std::int32_t index) const
{
    // Asks the view's state each time and caches nothing, so two reads in a row can differ if a
    // setting changes between them.
    return ZENTVQSetting(getStateInstance()).getCurrentSetting(index);
}

std::uint32_t ZENTVQTScanControl::readUnsigned(std::int32_t index) const
{
    return readSetting(index).getUnsignedLong();
}

bool ZENTVQTScanControl::readBool(std::int32_t index) const
{
    return readSetting(index).getBool();
}

double ZENTVQTScanControl::readMillimetres(std::int32_t index) const
{
    return readSetting(index).convert(S::unitMillimetres, false).getDouble();
}

void ZENTVQTScanControl::post(const ZENTVQSetting& setting)
{
    // A view without a poster drops the setting silently.
    if (ZENTVQSettingPoster* poster = getSettingPoster()) {
        poster->post(setting);
    }
}

const ZENTVQSetting& ZENTVQTScanControl::getHorizontalAxisSetting()
{
    // Kept in a member because the method returns a reference, which a local could not back. The
    // next call overwrites it, so a reference held from before then shows the new value.
    m_pitchU = readSetting(S::pitchU);
    return m_pitchU;
}

const ZENTVQSetting& ZENTVQTScanControl::getVerticalAxisSetting()
{
    m_pitchV = readSetting(S::pitchV);
    return m_pitchV;
}

ZENTMutex* ZENTVQTScanControl::getFirstMutex()
{
    return s_viewportMutex.get();
}

ZENTMutex* ZENTVQTScanControl::getSecondMutex()
{
    return s_dataMutex.get();
}

std::int32_t ZENTVQTScanControl::getSampleBitDepth()
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    return std::int32_t(m_tscan.getNumberOfFractionBits());
}

ZENTCScanParameter ZENTVQTScanControl::getColourMapParameter()
{
    ZENTCScanParameter parameter;
    parameter.setGate(std::int32_t(readUnsigned(S::focusGateIndex)));
    parameter.setMetric(std::int32_t(readUnsigned(S::focusGateMetric)));
    const std::uint32_t relative = readUnsigned(S::focusGateRelativeIndex);
    // A stored 0 becomes 8, and other values move down by one to count gates from 0: 1 gives gate
    // 0 and 3 gives gate 2.
    parameter.setRelativeToGate(relative == 0 ? 8 : std::int32_t(relative) - 1);
    return parameter;
}

// Starts from the gates in the settings and replaces them with the ones the sphere offers for
// them. Without a sphere the settings' own gates are returned.
ZENTCScanParameter ZENTVQTScanControl::getFocusParameter()
{
    ZENTCScanParameter parameter = getColourMapParameter();
    if (m_sphere == nullptr) {
        return parameter;
    }
    parameter.setGate(std::int32_t(m_sphere->getOfferedGate(std::uint32_t(parameter.getGate()))));
    // The reference gate is looked up only for a relative parameter; otherwise the value set by
    // getColourMapParameter stays.
    if (parameter.getIsRelative() != 0) {
        parameter.setRelativeToGate(
            std::int32_t(m_sphere->getOfferedGate(std::uint32_t(parameter.getReferenceGate()))));
    }
    return parameter;
}

void ZENTVQTScanControl::setLabelColourIndex(std::uint32_t index)
{
    ZENTVQImageScanControl::setLabelColourIndex(index);
    if (m_sphere == nullptr) {
        return;
    }
    if (ZENTSequence<ZENTVQDefectPrimitive*>* primitives = m_sphere->getDefectPrimitives()) {
        // The smaller of the two keeps the index inside the sequence and off its unused end: 3
        // primitives in a sequence of 8 visit 3 entries. Null entries are skipped.
        const std::uint32_t count = std::min(m_sphere->getNumberOfDefectPrimitives(), primitives->getSize());
        for (std::uint32_t i = 0; i < count; ++i) {
            if (ZENTVQDefectPrimitive* primitive = (*primitives)[i]) {
                primitive->setLabelColourIndex(index);
            }
        }
    }
}

void ZENTVQTScanControl::getImageSize(ZENTSize2& out)
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    // Both dimensions are read under one lock, so they come from the same scan; U gives the width
    // and V the height.
    out = ZENTSize2(std::int32_t(m_tscan.getNumberOfUSamples()), std::int32_t(m_tscan.getNumberOfVSamples()));
}

bool ZENTVQTScanControl::toolTipSetting(std::int32_t index)
{
    // No source yet: no C-scan sets to read out.
    auto* sets = dynamic_cast<ZENTGenericDataStoreDataSource*>(m_tscanSource);
    // The cast gives null both for no source and for a source that holds no data stores, so this
    // test must come first.
    return sets != nullptr && readBool(index) && sets->getNumberOfGenericDataStores() != 0;
}

bool ZENTVQTScanControl::getIsToolTipEnabled()
{
    return toolTipSetting(S::evaluationToolTipEnabled);
}

bool ZENTVQTScanControl::getIsToolTipFloating()
{
    return toolTipSetting(S::evaluationToolTipFloating);
}

bool ZENTVQTScanControl::getIsCrossHairEnabled()
{
    // Either setting is enough to show the cross hair.
    return readBool(S::evaluationCrossHairEnabled) || readBool(S::groupCScanSet);
}

void ZENTVQTScanControl::getFocusSample(ZENTPoint2& out)
{
    out = ZENTPoint2(std::int32_t(readUnsigned(S::focusScanSampleU)), std::int32_t(readUnsigned(S::focusScanSampleV)));
}

void ZENTVQTScanControl::getRegionCentre(ZENTPoint2& out)
{
    ZENTMutexLock lock(s_viewportMutex.get(), -1);
    const ZENTVQImageViewport& v = m_imageViewports[0];
    // Integer division rounds an odd size down: origin 10 with size 5 gives 12. Origin and size
    // are read under one lock so that they match.
    out = ZENTPoint2(v.dataOrigin.getX() + v.dataSize.getdX() / 2, v.dataOrigin.getY() + v.dataSize.getdY() / 2);
}

ZENTPoint2 ZENTVQTScanControl::getRegionOrigin()
{
    ZENTMutexLock lock(s_viewportMutex.get(), -1);
    return m_imageViewports[0].dataOrigin;
}

ZENTSequence<ZENTVQDefectPrimitive*>* ZENTVQTScanControl::getDefectPrimitives()
{
    return m_sphere != nullptr ? m_sphere->getDefectPrimitives() : nullptr;
}

std::uint32_t ZENTVQTScanControl::getNumberOfDefectPrimitives()
{
    return m_sphere != nullptr ? m_sphere->getNumberOfDefectPrimitives() : 0;
}

// Without a sphere there is no mutex, just as the list is null and the count 0, so a caller has to
// check for null before locking.
ZENTMutex* ZENTVQTScanControl::getDefectPrimitivesMutex()
{
    return m_sphere != nullptr ? m_sphere->getDefectPrimitivesMutex() : nullptr;
}

void ZENTVQTScanControl::getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second)
{
    static constexpr std::array<std::uint32_t, 8> firsts { 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u, 0xFF00C0C0u,
        0xFFC0C000u, 0xFFC000C0u, 0xFFC0C0C0u, 0xFFFFFFFFu };
    static constexpr std::array<std::uint32_t, 8> seconds { 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFF00u,
        0xFF00FFFFu, 0xFFFF00FFu, 0xFF404040u, 0xFF000000u };
    // The mask keeps any stored number inside the eight entries, so 9 picks entry 1. The same
    // index is used in both tables because their colours are chosen as pairs.
    const std::uint32_t i = readUnsigned(S::evaluationDefectPrimitiveColourIndex) & 7u;
    first = firsts[i];
    second = seconds[i];
}

bool ZENTVQTScanControl::getIsVerbose()
{
    return readBool(S::evaluationVerboseEnabled);
}

void ZENTVQTScanControl::applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose)
{
    // Both calls set values of the primitive class itself, so they reach the primitives of other
    // views too.
    ZENTVQDefectPrimitive::setColours(normal, selected);
    ZENTVQDefectPrimitive::setIsVerbose(verbose);
}
