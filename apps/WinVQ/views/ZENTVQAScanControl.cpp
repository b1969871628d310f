/*
 * Runs an A-scan view from construction to teardown. The view registers as a client of a data
 * source, polls it in tick and requests a render when the samples changed, while two arbitrators
 * made by create supply its mouse listeners. Before create and after destroy those arbitrators are
 * null, so accept and setTCGSphere test for that. Settings are read through readSetting, with a
 * fallback value supplied by the callers of readLong and readDouble.
 */
#include "ZENTVQAScanControl.h"

#include "ZENTAScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTCriticalSection.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTMutex.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer.h"
#include "ZENTSleeper.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQGates.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>
#include <mutex>

namespace {

// Shared by every A-scan view; made by the first one and kept while the
// program runs.
struct SharedMutexes {
    // Serialises the constructors that fill the two pointers. Once set, neither is replaced, so
    // getFirstMutex and getSecondMutex read them without it.
    std::mutex guard;
    std::unique_ptr<ZENTMutex> first;
    std::unique_ptr<ZENTMutex> second;
};

SharedMutexes& sharedMutexes()
{
    static SharedMutexes mutexes;
    return mutexes;
}

// Whether the deny flag of an entry of a dialog's list is set for the user
// logged on now.
bool isDenied(const char* dialog, const char* entry)
{
    // Loads a new list on each call, so nothing is cached; any nonzero access value counts as
    // denied.
    std::unique_ptr<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(ZENTString(dialog), true);
    entries->loadAccess();
    return entries->getAccess(ZENTString(entry)) != 0;
}

void setUpTable(ZENTGaussianColourLUT& table, std::uint32_t centre)
{
    table.setNumberOfColours(256);
    table.setStandardDeviation(119);
    table.setCentreColour(centre);
    table.buildEntries();
}

} // namespace

ZENTVQAScanControl::ZENTVQAScanControl()
{
    setFillsParent(true);
    SampleMapping first;
    first.screenOrigin = ZENTPoint2(getLeftMargin(), getVerticalMargin());
    m_sampleMappings[0] = first;
    m_sampleMappings[1] = first;
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("AScanControl");
    m_interfaceGateText = ini->getTextString(section, ZENTString("InterfaceGate"));
    m_gateText = ini->getTextString(section, ZENTString("Gate"));
    m_notTriggeredText = ini->getTextString(section, ZENTString("NotTriggered"));
    SharedMutexes& shared = sharedMutexes();
    {
        std::lock_guard<std::mutex> guard(shared.guard);
        if (!shared.first) {
            shared.first.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
        if (!shared.second) {
            shared.second.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
    }
    m_textColour = 0xFF00FF00u;
    m_offsetArrowColour = 0xFFF0F0F0u;
}

ZENTVQAScanControl::~ZENTVQAScanControl()
{
    if (m_aScanSource != nullptr) {
        try {
            // Destructors are noexcept by default, so an exception escaping here would end the
            // program; it is logged instead and teardown goes on.
            m_aScanSource->removeClient(m_clientHandle);
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
    }
    destroy();
}

ZENTMutex* ZENTVQAScanControl::getFirstMutex()
{
    return sharedMutexes().first.get();
}

ZENTMutex* ZENTVQAScanControl::getSecondMutex()
{
    return sharedMutexes().second.get();
}

void ZENTVQAScanControl::create()
{
    ZENTVQScanControl::create();
    m_generalFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 1024, m_textColour, 0, 0, 0, 0xFF000001u);
    m_gates.reset(createFromClassFactory<ZENTVQGates>(globalClassFactory));
    m_gates->setNumberOfGates(numberOfGates);
    m_drawLock.reset(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    m_sleeper.reset(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    m_renderer.reset(createFromClassFactory<ZENTRenderer>(globalClassFactory));
    setUpTable(m_waveformTable, waveformColour);
    // Must precede setUpTable, which builds the entries as its last step.
    m_extremaWaveformTable.setOuterColour(extremaColour);
    setUpTable(m_extremaWaveformTable, waveformColour);
    setUpTable(m_scaleTable, scaleColour);
    setUpTable(m_offsetArrowTable, m_offsetArrowColour);
    m_verticalAxisSetting = ZENTVQSetting(getInstance(), axisUnitSetting, 8, 1.0);
    createMessageHandler();

    ZENTMutex* first = getFirstMutex();
    m_renderObjectArbitrator = createFromClassFactory<ZENTVQAScanRenderObjectMouseArbitrator>(globalClassFactory);
    m_renderObjectArbitrator->setMutex(first);
    m_renderObjectArbitrator->setAScanControl(this);
    // The user's rights are taken when create runs; accept later changes only suppression, not
    // these flags.
    m_renderObjectArbitrator->setGatesMouseDenied(isDenied("GateDialog", "Mouse"));
    m_renderObjectArbitrator->setTCGMouseDenied(isDenied("TCGDialog", "TCGMouse"));
    m_renderObjectArbitrator->buildRenderObjects();
    addMouseListener(m_renderObjectArbitrator->getMouseListener());

    m_leftBorderArbitrator
        = createFromClassFactory<ZENTVQAScanLeftBorderRenderObjectMouseArbitrator>(globalClassFactory);
    m_leftBorderArbitrator->setMutex(first);
    m_leftBorderArbitrator->setAScanControl(this);
    m_leftBorderArbitrator->buildRenderObjects();
    m_leftBorderArbitrator->setMouseDenied(isDenied("TCGDialog", "GainMouse"));
    addMouseListener(m_leftBorderArbitrator->getMouseListener());
}

void ZENTVQAScanControl::destroy()
{
    ZENTVQScanControl::destroy();
    m_gates.reset();
    m_drawLock.reset();
    m_sleeper.reset();
    m_renderer.reset();
    delete m_renderObjectArbitrator;
    // Null again, so accept and setTCGSphere skip the arbitrator and a second destroy deletes
    // nothing.
    m_renderObjectArbitrator = nullptr;
    delete m_leftBorderArbitrator;
    m_leftBorderArbitrator = nullptr;
}

void ZENTVQAScanControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQAScanControl::setAScanDataSource(ZENTAScanDataSource* source)
{
    if (m_aScanSource != nullptr) {
        ZENTAScanDataSource* old = m_aScanSource;
        // Cleared before removeClient, so if that throws, the view no longer holds the old source
        // and the destructor does not try to remove the client again.
        m_aScanSource = nullptr;
        old->removeClient(m_clientHandle);
        m_clientHandle = 0;
    }
    if (source != nullptr) {
        // The source is stored only after addClient returns, so a throw leaves the view with no
        // source rather than one without a handle.
        m_clientHandle = source->addClient();
        m_aScanSource = source;
    }
}

void ZENTVQAScanControl::setTCGSphere(ZENTVQTCGSphere* sphere, ZENTVQState* sphereState)
{
    m_tcgSphere = sphere;
    m_tcgState = sphereState;
    // Without a sphere there is no custom curve to draw; with one, each
    // frame draws it while the custom points are in use.
    if (sphere == nullptr && m_renderObjectArbitrator != nullptr) {
        m_renderObjectArbitrator->setIsTCGDrawn(false);
    }
}

void ZENTVQAScanControl::setIsFrozen(bool frozen)
{
    ZENTControlRR::setIsFrozen(frozen);
    if (m_aScanSource != nullptr) {
        m_aScanSource->setClientSuspended(m_clientHandle, frozen);
    }
}

// Fetches the A-scan into m_tickAScan and requests a render only when takeChangedSamples, given
// the samples kept in m_tickSamples, returns true. A failed fetch leaves m_tickSamples untouched.
void ZENTVQAScanControl::tick()
{
    if (getIsFrozen() || m_aScanSource == nullptr || !m_aScanSource->getIsLive()) {
        return;
    }
    try {
        m_aScanSource->getAScan(m_clientHandle, m_bScanIndex, m_aScanIndex, &m_tickAScan, nullptr, nullptr, nullptr);
    } catch (ZENTException* e) {
        delete e; // the drawing meets it again and reports it
        return;
    }
    const std::int16_t* row = m_tickAScan.getSamples16();
    if (takeChangedSamples(m_tickSamples, &row, row != nullptr ? 1 : 0, m_tickAScan.getNumberOfSamples())) {
        requestRender();
    }
}

void ZENTVQAScanControl::accept(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() != applicationStateSetting) {
        return;
    }
    // State 0 suppresses nothing and state 2 suppresses gates, TCG and left border. Any other
    // value, such as 1, suppresses TCG and left border but leaves the gates.
    const std::int32_t state = setting.getAsLong();
    if (m_renderObjectArbitrator != nullptr) {
        m_renderObjectArbitrator->setGatesSuppressed(state == 2);
        m_renderObjectArbitrator->setTCGSuppressed(state != 0);
    }
    if (m_leftBorderArbitrator != nullptr) {
        m_leftBorderArbitrator->setSuppressed(state != 0);
    }
}

std::int32_t ZENTVQAScanControl::getInstance() const
{
    const ZENTVQState* state = getState();
    return state != nullptr ? state->getInstanceSphereIndex() : 0;
}

bool ZENTVQAScanControl::hasSetting(std::int32_t index) const
{
    return ZENTVQSetting(getInstance()).hasState(index);
}

// A failed conversion still returns true, with result in the setting's own unit, so a caller
// cannot tell from the return value that the unit it asked for was not applied.
bool ZENTVQAScanControl::readSetting(std::int32_t index, std::int32_t unit, ZENTVQSetting& result)
{
    const ZENTVQSetting context(getInstance());
    // getInstance gives 0 when there is no state, so the state itself is tested too; otherwise the
    // settings of instance 0 would be read.
    if (getState() == nullptr || !context.hasState(index)) {
        // Tested here to avoid creating an exception on each read once something was logged;
        // logOnce still makes the deciding test.
        if (!m_loggedMissingSetting.load()) {
            logOnce(new ZENTException("ZENTVQAScanControl: a setting its instance lacks counts as absent"));
        }
        return false;
    }
    result = context.getCurrentSetting(index);
    if (unit >= 0) {
        // A unit the setting has no rule for leaves it in its own unit.
        try {
            result = result.convert(unit, false);
        } catch (ZENTException* e) {
            logOnce(e);
        }
    }
    return true;
}

std::int64_t ZENTVQAScanControl::readLong(std::int32_t index, std::int64_t absent)
{
    ZENTVQSetting setting;
    // The unit -1 asks for no conversion. The fallback comes back both for a missing setting and
    // for a value getAsLong throws on.
    if (!readSetting(index, -1, setting)) {
        return absent;
    }
    if (setting.getType() == ZENTValue::typeBool) {
        return setting.getBool() ? 1 : 0;
    }
    try {
        return setting.getAsLong();
    } catch (ZENTException* e) {
        logOnce(e);
        return absent;
    }
}

double ZENTVQAScanControl::readDouble(std::int32_t index, std::int32_t unit, double absent)
{
    ZENTVQSetting setting;
    if (!readSetting(index, unit, setting)) {
        return absent;
    }
    // Fractional types are returned before the whole-number path, so a double of 2.5 stays 2.5.
    // Types without a case go through getAsLong, and absent replaces a value it throws on.
    switch (setting.getType()) {
    case ZENTValue::typeDouble:
        return setting.getDouble();
    case ZENTValue::typeFloat:
        return setting.getFloat();
    case ZENTValue::typeBool:
        return setting.getBool() ? 1.0 : 0.0;
    case ZENTValue::typeUnsigned:
        return setting.getUnsignedLong();
    default:
        break;
    }
    try {
        return setting.getAsLong();
    } catch (ZENTException* e) {
        logOnce(e);
        return absent;
    }
}

void ZENTVQAScanControl::logOnce(ZENTException* e)
{
    // The exchange sets the flag and returns its old value in one atomic step, so of several
    // threads just one logs. Missing settings and failed conversions share the flag, so the first
    // problem silences later ones of either kind. Both branches give e up for deletion, so callers
    // must not use it afterwards.
    if (!m_loggedMissingSetting.exchange(true)) {
        zentLogWarningAndDelete(e);
    } else {
        delete e;
    }
}
