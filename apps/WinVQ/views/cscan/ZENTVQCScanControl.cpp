// The C-scan view's construction, creation and destruction, the links to
// its sphere and data source, its shared mutexes and calibration timer, the
// settings it reads, and the scoped locks it declares.

#include "ZENTVQCScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTLogEntryHook.h"
#include "ZENTMutex.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer3D.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTexture3D.h"
#include "ZENTTimer.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQPositionArrow.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <typeinfo>

namespace {

// The four mutexes of every C-scan view, in the order ViewLock takes them;
// made by the first view and kept while the program runs.
struct SharedMutexes {
    // Held while a constructor fills empty slots. A filled slot is not replaced there, so the raw
    // pointers that getFirstMutex and getSecondMutex hand out outlast the view that made them.
    std::mutex guard;
    std::array<std::unique_ptr<ZENTMutex>, 4> mutexes;
};

SharedMutexes& sharedMutexes()
{
    // A function-local static is built on the first call, safely even when two threads arrive
    // together, and does not depend on the initialisation order of other globals.
    static SharedMutexes shared;
    return shared;
}

// The calibration timer: each view constructed makes a new one; a reader
// holds its own reference, so replacing it never frees a timer in use.
struct SharedCalibrationTimer {
    // Covers both the replacement of the pointer and the copy made by getCalibrationTimer, because
    // one shared_ptr object may not be read and assigned at the same time.
    std::mutex guard;
    std::shared_ptr<ZENTTimer> timer;
};

SharedCalibrationTimer& sharedCalibrationTimer()
{
    static SharedCalibrationTimer shared;
    return shared;
}

} // namespace

std::atomic<bool> ZENTVQCScanControl::s_isLowMemoryStopPosted { false };
std::atomic<std::int32_t> ZENTVQCScanControl::s_positionDeviceState { 0 };

// Scoped locks -----------------------------------------------------------------------

ZENTVQCScanControl::ViewLock::ViewLock(std::int32_t timeoutMs)
{
    SharedMutexes& shared = sharedMutexes();
    for (std::size_t i = 0; i < m_locks.size(); ++i) {
        // The time-out applies to each mutex separately: with 5000 ms the four waits can add up to
        // 20000 ms. If one of them throws, the destructor below does not run, but the array member
        // is still destroyed and gives back the locks already taken.
        m_locks[i] = std::make_unique<ZENTMutexLock>(shared.mutexes[i].get(), timeoutMs);
    }
}

std::unique_ptr<ZENTVQCScanControl::ViewLock> ZENTVQCScanControl::takeFrameViewLock()
{
    try {
        return std::make_unique<ViewLock>(dataMutexTimeoutMs);
    } catch (ZENTException* e) {
        // This call also deletes the exception, so e must not be used after it.
        logOncePerKind(e);
        return nullptr;
    }
}

ZENTVQCScanControl::ViewLock::~ViewLock()
{
    // The test reads i before the decrement, so the body sees 3, 2, 1, 0 and the unsigned index
    // never wraps below zero while in use.
    for (std::size_t i = m_locks.size(); i-- > 0;) {
        m_locks[i].reset();
    }
}

ZENTVQCScanControl::TextureLock::TextureLock(ZENTTexture3D* texture)
    : m_texture(texture)
{
    if (m_texture == nullptr) {
        return;
    }
    void* bits = nullptr;
    std::uint32_t pitch = 0;
    // The results go into locals first and reach the members only on success, so get keeps
    // reporting null and 0 after a failed lock, whatever the call left in the locals.
    m_isLocked = m_texture->lock(bits, pitch);
    if (m_isLocked) {
        m_bits = bits;
        m_pitch = static_cast<std::int32_t>(pitch);
    }
}

ZENTVQCScanControl::TextureLock::~TextureLock()
{
    if (m_texture != nullptr) {
        m_texture->unlock();
    }
}

bool ZENTVQCScanControl::TextureLock::get(void*& bits, std::int32_t& pitch) const
{
    // Both outputs are overwritten even when the result is false.
    bits = m_bits;
    pitch = m_pitch;
    return m_isLocked;
}

// Construction ------------------------------------------------------------------------

ZENTVQCScanControl::ZENTVQCScanControl()
    : m_image(ZENTCScanParameter())
{
    m_image.allocate(imageCapacityU, imageCapacityV, false);
    m_image.setNumberOfUSamples(imageCapacityU);
    m_image.setNumberOfVSamples(imageCapacityV);
    m_image.clear();
    {
        // Made before the guard is taken, so the guard is held just for the exchange of pointers.
        std::shared_ptr<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
        SharedCalibrationTimer& shared = sharedCalibrationTimer();
        std::lock_guard<std::mutex> guard(shared.guard);
        shared.timer = std::move(timer);
    }
    {
        // This block must come before runDeviceChecks, which can take a ViewLock and needs all
        // four mutexes to exist.
        SharedMutexes& shared = sharedMutexes();
        std::lock_guard<std::mutex> guard(shared.guard);
        for (std::unique_ptr<ZENTMutex>& mutex : shared.mutexes) {
            // Later views find the slots filled and share the same mutexes. Making new ones would
            // destroy mutexes that another view may be holding.
            if (!mutex) {
                mutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
            }
        }
    }
    setFillsParent(true);
    setCapturesMouse(true);
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("CScan");
    std::uint32_t readoutValues = 0;
    std::uint32_t calibrationValues = 0;
    ini->getUnsignedLong(section, ZENTString("NumMeanCScanValues"), readoutValues);
    ini->getUnsignedLong(section, ZENTString("NumCalAmpNumValues"), calibrationValues);
    m_readoutMean = std::make_unique<ZENTMeanValueStream<float>>(readoutValues);
    m_calibrationMean = std::make_unique<ZENTMeanValueStream<float>>(calibrationValues);
    runDeviceChecks();
    m_positionArrow = std::make_unique<ZENTVQPositionArrow>();
    m_positionArrow->setSize(positionArrowSide);
}

// Finds out which 3-D displays are usable and, once for all views, whether a measuring arm
// answers. On a system that is not 3-D the device flags stay false and the arm is not tried.
void ZENTVQCScanControl::runDeviceChecks()
{
    const bool is3D = ZENTVQSystemInfo::getSystemType() == 1;
    {
        // The renderer serves just these two queries; the inner block releases it before any lock
        // is taken.
        std::unique_ptr<ZENTRenderer3D> renderer(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
        const std::uint32_t first = 0;
        const std::uint32_t second = 1;
        m_has3DDevice = is3D && renderer->hasDevice(first);
        m_has3DDeviceOnSecondDisplay = is3D && renderer->hasDevice(second);
    }
    bool enabled = false;
    ZENTVQSystemINIFile::getInstance()->getBool(
        ZENTString("Graphics"), ZENTString("EnableMappedScan3DRendering"), enabled);
    // The INI switch alone is not enough: it needs a device on the first display, and one on the
    // second display does not count here.
    m_isMappedRenderingEnabled = enabled && m_has3DDevice;
    if (!is3D) {
        return;
    }
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // Tested under the shared view lock, so two views cannot both try to connect. Once the state
    // is 1 or 2, later views return here.
    if (s_positionDeviceState.load() != 0) {
        return;
    }
    // Starting from 2 means that a null device, a refused connection and an exception all end up
    // stored as "none", and the connection is not tried again by the next view.
    std::int32_t state = 2;
    try {
        if (ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()) {
            state = device->connect(nullptr) ? 1 : 2;
        }
    } catch (ZENTException* e) {
        zentLogWarningAndDelete(e);
    }
    s_positionDeviceState.store(state);
}

ZENTVQCScanControl::~ZENTVQCScanControl()
{
    // Inside a destructor the virtual call resolves to this class's own destroy, so an override in
    // a derived class is not reached from here.
    destroy();
}

std::shared_ptr<ZENTTimer> ZENTVQCScanControl::getCalibrationTimer()
{
    SharedCalibrationTimer& shared = sharedCalibrationTimer();
    std::lock_guard<std::mutex> guard(shared.guard);
    return shared.timer;
}

ZENTMutex* ZENTVQCScanControl::getFirstMutex()
{
    return sharedMutexes().mutexes[0].get();
}

ZENTMutex* ZENTVQCScanControl::getSecondMutex()
{
    return sharedMutexes().mutexes[1].get();
}

void ZENTVQCScanControl::create()
{
    // Checked first, so a failed create has changed nothing yet.
    if (m_sphere == nullptr) {
        throw new ZENTExceptionVQCScanControlMissingSphere();
    }
    setColourMapSettingBase(colourMapSetting);
    setViewPointerSettingIndex(viewPointerSetting);
    ZENTVQImageScanControl::create();
    // The metric -1 is neither percent (0) nor millimetres (1), so the remembered parameter cannot
    // equal one with a supported metric and the first comparison sees a change.
    m_lastColourMapParameter.setMetric(-1);
    m_labelFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 512, 0xFFFEFEFEu, 0, false, false, 0xFF000001u);
    m_systemInfo.reset(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    m_blinkTimer.reset(createFromClassFactory<ZENTTimer>(globalClassFactory));
    m_blinkTimer->unit = 1;
    m_blinkTimer->reset();
    m_positionArrow->load();
    readFrameSettings();
}

void ZENTVQCScanControl::destroy()
{
    ZENTVQImageScanControl::destroy();
    // The toolkit may destroy the view before its destructor does it again:
    // the client leaves the source once.
    if (ZENTCScanDataSource* source = m_dataSource.exchange(nullptr)) {
        try {
            source->removeClient(m_dataSourceClient);
        } catch (ZENTException* e) {
            // The exception must not travel on: the steps below still have to run, and the
            // destructor calls this method, where an escaping exception would end the program.
            zentLogWarningAndDelete(e);
        }
    }
    m_systemInfo.reset();
    m_blinkTimer.reset();
    // The scene is common to every C-scan view, so destroying one view empties the file names and
    // the part model for all of them.
    ZENTVQCScanControlScene& scene = getScene();
    scene.scanConfigurationFileName = ZENTString();
    scene.partFileName = ZENTString();
    scene.toolFileName = ZENTString();
    clearPartModel();
    m_surfaceTexture.reset();
}

// Links set by the sphere -----------------------------------------------------------------

void ZENTVQCScanControl::setSphere(ZENTVQCScanSphereNotices* sphere)
{
    m_sphere = sphere;
    setColourMappedSphere(sphere != nullptr ? sphere->getColourMappedSphereNotices() : nullptr);
}

void ZENTVQCScanControl::setDataSource(ZENTCScanDataSource* source)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // The source reads as null until the new one has been joined. If removeClient throws, it stays
    // null and the new source is not attached.
    if (ZENTCScanDataSource* old = m_dataSource.exchange(nullptr)) {
        old->removeClient(m_dataSourceClient);
        m_dataSourceClient = 0;
    }
    if (source != nullptr) {
        m_dataSourceClient = source->addClient();
        // Stored after the client number, so a thread that loads the new pointer without the locks
        // also sees the number that belongs to it.
        m_dataSource.store(source);
    }
}

void ZENTVQCScanControl::setLabelColourIndex(std::uint32_t index)
{
    ZENTVQImageScanControl::setLabelColourIndex(index);
    if (m_sphere == nullptr) {
        return;
    }
    ZENTSequence<ZENTVQDefectPrimitive*>* shapes = m_sphere->getDefectPrimitives();
    if (shapes == nullptr) {
        return;
    }
    // The count and the sequence are obtained separately and may differ: with a count of 5 and 3
    // entries the loop stops after 3. Null entries are skipped as well.
    const std::uint32_t count = std::min(getNumberOfDefectPrimitives(), shapes->getSize());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (ZENTVQDefectPrimitive* shape = (*shapes)[i]) {
            shape->setLabelColourIndex(index);
        }
    }
}

void ZENTVQCScanControl::setIsFrozen(bool frozen)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // The conditions are recorded only on unfreezing, and they need a state to read from; freezing
    // leaves the last record as it was.
    if (!frozen && getState() != nullptr) {
        const std::int64_t applicationState = readLong(applicationStateSetting);
        m_recorded.isLiveIdle = applicationState == 0;
        m_recorded.isReviewing = applicationState == 1;
        m_recorded.isScanning = applicationState == 2;
        const ZENTVQSetting context(getInstance());
        // The short-circuit matters: the mirror setting is read only if the context has it,
        // otherwise the condition is false.
        m_recorded.isWizardCalibrating
            = context.hasState(wizardIsCalibMirrorSetting) && readBool(wizardIsCalibMirrorSetting);
        m_recorded.isTestPart = context.hasState(testPartMirrorSetting) && readBool(testPartMirrorSetting);
        // The index depends on the view: view 0 reads 9943, view 2 reads 9943 + 5 x 2 = 9953.
        m_recorded.isDimension3D = readLong(perViewSetting(dimensionViewSetting)) == 1;
        // An image of one column counts as no image.
        m_recorded.hasImage = m_image.getNumberOfUSamples() > 1;
        m_recorded.isDevice1 = readLong(deviceSetting) == 1;
        m_textureRebuildRequested.store(true);
    }
    ZENTControlRR::setIsFrozen(frozen);
    if (ZENTCScanDataSource* source = m_dataSource.load()) {
        // Freezing suspends this view's client at the source and unfreezing resumes it; the client
        // stays registered throughout.
        source->setClientSuspended(m_dataSourceClient, frozen);
    }
}

void ZENTVQCScanControl::notifyColourLUTChanged()
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQImageScanControl::notifyColourLUTChanged();
    // The texture holds colours already looked up in the old table, so a changed table means
    // building it again.
    m_textureRebuildRequested.store(true);
}

ZENTVQCScanControl::ImageMappings ZENTVQCScanControl::getImageMappings() const
{
    return ImageMappings { getCurrentImage(0), getCurrentImage(1) };
}

void ZENTVQCScanControl::setContextRectangle(std::uint32_t adapter, const ZENTRect2& rectangle)
{
    // The mask keeps the index within the two slots: adapter 2 lands in slot 0, adapter 3 in slot
    // 1.
    m_contextRectangles[adapter & 1u] = rectangle;
}

// Settings --------------------------------------------------------------------------------

std::int32_t ZENTVQCScanControl::getInstance() const
{
    const ZENTVQState* state = getState();
    // Without a state, instance 0 is used, so callers that must not read settings then test
    // getState themselves.
    return state != nullptr ? state->getInstanceSphereIndex() : 0;
}

ZENTVQSetting ZENTVQCScanControl::readSetting(std::int32_t index) const
{
    return ZENTVQSetting(getInstance()).getCurrentSetting(index);
}

std::int64_t ZENTVQCScanControl::readLong(std::int32_t index) const
{
    return zentSettingAsLong(readSetting(index));
}

bool ZENTVQCScanControl::readBool(std::int32_t index) const
{
    return readLong(index) != 0;
}

double ZENTVQCScanControl::readDouble(std::int32_t index, std::int32_t unit) const
{
    // The setting is converted to the requested unit first, so the number returned is in that unit
    // and not in the stored one.
    return zentSettingAsDouble(readSetting(index).convert(unit, false));
}

void ZENTVQCScanControl::post(const ZENTVQSetting& setting)
{
    getSettingPoster()->post(setting);
}

void ZENTVQCScanControl::logOncePerKind(ZENTException* e)
{
    // The kind is the exception's class, not its text: a second exception of the same class with
    // another message is deleted without a log entry.
    const std::string kind = typeid(*e).name();
    if (std::find(m_loggedKinds.begin(), m_loggedKinds.end(), kind) != m_loggedKinds.end()) {
        delete e;
        return;
    }
    m_loggedKinds.push_back(kind);
    // The text is copied into the entry before the exception is deleted.
    const std::u16string entry = std::u16string(u"ZENTVQCScanControl ") + e->getText() + u"\n";
    delete e;
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, entry.c_str());
}

bool ZENTVQCScanControl::getAreRulersShown()
{
    // Application state 0, live and idle, hides the rulers; reviewing (1) and scanning (2) show
    // them. The state test comes first so that no setting is read without one.
    return getState() != nullptr && readLong(applicationStateSetting) != 0;
}

const ZENTVQSetting& ZENTVQCScanControl::getHorizontalAxisSetting()
{
    // Kept in a member because the method returns a reference. Each call reads the setting afresh
    // and overwrites what an earlier reference shows.
    m_horizontalAxisSetting = readSetting(pitchUSetting);
    return m_horizontalAxisSetting;
}

const ZENTVQSetting& ZENTVQCScanControl::getVerticalAxisSetting()
{
    m_verticalAxisSetting = readSetting(pitchVSetting);
    return m_verticalAxisSetting;
}

ZENTString ZENTVQCScanControl::getViewName()
{
    ZENTString name;
    name.format(u"CScan%d", getViewNumber());
    return name;
}
