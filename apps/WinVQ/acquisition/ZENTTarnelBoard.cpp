// The board's construction, set-up, monitoring, driver slots, settings
// roles and client bookkeeping.

#include "ZENTTarnelBoard.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoardCheck.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardINI.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQSharedState.h"

#include "ZENTError.h"
#include "ZENTTN.h"

#include <memory>

namespace {

std::atomic<ZENTTarnelBoard*> currentBoard { nullptr };

// The C-scan's Length (its B-scan axis), the pitch that sizes its cells,
// and the units of a cell and of a millimetre.
constexpr std::int32_t lengthIndex = 2971;
constexpr std::int32_t cScanPitchUIndex = 2973;
constexpr std::int32_t unitCScanCells = 26;
constexpr std::int32_t unitMillimetres = 8;

// The Shared state's zero-offset test: a board answers with its card's
// offset; a board whose driver refuses counts as none.
bool boardZeroOffset(ZENTGenericDataSource* source, std::int32_t& zeroOffset)
{
    auto* board = dynamic_cast<ZENTGenericAcquisitionBoard*>(source);
    if (board == nullptr) {
        return false;
    }
    try {
        std::int32_t offset = 0;
        board->getZeroOffset(&offset);
        zeroOffset = offset;
        return true;
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
}

using ZENTTarnelBoardCheck::check;

} // namespace

ZENTTarnelBoard::ZENTTarnelBoard(bool /*constructVirtualBase*/)
{
    m_name = ZENTTarnelBoardINI::getText("WindowNames", "LiveTarnelBoard");
    m_lock = createFromClassFactory<ZENTCriticalSection>(globalClassFactory);
    // The raw scan record takes its internal block from the raw scan
    // library's pools only once the driver is ready (setUp): the pools are
    // remade with the data collection library, and a block taken before
    // would dangle.
    m_watchedIndices.setSize(2);
    m_watchedIndices[0] = aScanRangeIndex;
    m_watchedIndices[1] = bScanRangeIndex;
    currentBoard.store(this);
    ZENTVQSharedState::setZeroOffsetQuery(&boardZeroOffset);
    readDebugSettings();
}

ZENTTarnelBoard::~ZENTTarnelBoard()
{
    // The library must not call a hook whose board is gone.
    if (m_badScanHookSet) {
        DC_SetCRCBadScanHook(static_cast<std::int32_t>(m_cardIndex), nullptr, nullptr);
    }
    ZENTTarnelBoard* self = this;
    currentBoard.compare_exchange_strong(self, nullptr);
    delete m_delayNormalisation;
    delete m_wpButton;
    delete m_positionMap;
    // The raw scan record is left alone: its memory belongs to the libraries'
    // pools, which may be gone by now; shutDown releases it.
    delete m_lock;
}

void ZENTTarnelBoard::readDebugSettings()
{
    std::int32_t period = 0;
    if (ZENTTarnelBoardINI::getInt("Debug", "NumberOfCScanCallsBeforeHardwareStatsLog", period)) {
        m_statisticsPeriod = period;
        m_periodicStatistics = period > 0;
    }
    if (ZENTTarnelBoardINI::getIsEqual("Debug", "ScreenDebug", "all")) {
        m_screenStatistics = true;
    }
}

ZENTTarnelBoard* ZENTTarnelBoard::getCurrentBoard()
{
    return currentBoard.load();
}

// --- set-up and shut-down ----------------------------------------------------

void ZENTTarnelBoard::setUp()
{
    ZENTCriticalSectionLock lock(m_lock);
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    ZENT_SetLogLevel(0, 6, 8);
    TN_SetInitialisationStatusCallback(&ZENTTarnelBoard::reportSelfCheckStep);
    check(TN_InitialiseNonSequenced(card));
    // The live records need the card's pools before any setting changes
    // the card's layout (which remakes them).
    check<ZENTExceptionTarnelBoardTNTApiCallFail>(DC_AllocCardMemoryPools(card, 0));
    holdRawScanRecord();

    check(TN_SetTriggerSelect(card, 1));
    check(TN_SetNumberOfSamples(card, 512));
    check(TN_SetNumberOfAScansPerBScan(card, 64));
    check(TN_SetIsBScanModeEnabled(card, 1));
    check(TN_SetScanStorageOptions(card, 2));
    check(TN_SetDIInterfaceBitsLow(card));
    check(TN_SetInputImpedance(card, 0));
    check(TN_SetAnalogueInputRange(card, 0));
    check(TN_SetRepetitionRate(card, 15000));
    check(TN_SetTransducerPulseWidth(card, 20));
    for (std::uint32_t e = 0; e < elementCount; ++e) {
        m_normalisationFactors[e] = 1.0f;
    }
    check(TN_SetInputCoupling(card, 1));
    if (ZENTTarnelBoardINI::getIsEqual("Debug", "ADCTestPattern", "true")) {
        check(TN_SetTestPatternMode(card, 1));
        m_screenStatistics = true;
        m_adcTestPattern = true;
    }
    if (ZENTTarnelBoardINI::getIsEqual("Debug", "SignAndMagMode", "true")) {
        check(TN_SetSignAndMagnitudeMode(card, 1));
    }

    std::uint32_t system = 0;
    std::uint32_t sampling = 0;
    std::uint32_t samplingRevision = 0;
    std::uint32_t peripheral = 0;
    std::uint32_t peripheralRevision = 0;
    TN_GetSystemFirmwareVersion(card, &system);
    TN_GetSamplingFirmwareVersion(card, &sampling);
    TN_GetSamplingFirmwareRevision(card, &samplingRevision);
    TN_GetPeripheralFirmwareVersion(card, &peripheral);
    TN_GetPeripheralFirmwareRevision(card, &peripheralRevision);
    ZENTTarnelBoardLog::format(5, u"Tarnel system 0x%04x sampling 0x%04x:0x%04x periph 0x%04x:0x%04x\n", system,
        sampling, samplingRevision, peripheral, peripheralRevision);

    const ZENTString stopMode = ZENTTarnelBoardINI::getString("CScan", "StopMode");
    if (stopMode.equals(ZENTString("length"), false)) {
        m_scanStopMode = stopModeLength;
    } else if (stopMode.equals(ZENTString("points"), false)) {
        m_scanStopMode = stopModePoints;
    } else if (stopMode.equals(ZENTString("message"), false)) {
        m_scanStopMode = stopModeMessage;
    }

    if (m_screenStatistics) {
        DC_SetDoTimeAScanDMAs(card, 1);
    }
}

void ZENTTarnelBoard::shutDown()
{
    delete m_positionMap;
    m_positionMap = nullptr;
    DC_FreeRawScanData(&m_rawScan, 0);
    RawScan_UninitialiseRawScan(&m_rawScan);
    m_rawScanDataReady = false;
    check(TN_Uninitialise(static_cast<std::int32_t>(m_cardIndex)));
}

// --- monitoring --------------------------------------------------------------

void ZENTTarnelBoard::startMonitoring()
{
    currentBoard.store(this);
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    if (ZENTTarnelBoardINI::getIsEqual("CScan", "LogCRC", "always")) {
        m_badScanHookSet = DC_SetCRCBadScanHook(card, &ZENTTarnelBoard::crcBadScanHookCallback, this) != 0;
    } else {
        DC_SetCRCBadScanHook(card, nullptr, nullptr);
        m_badScanHookSet = false;
    }
    refreshBScanLengthFactor();

    delete m_delayNormalisation;
    m_delayNormalisation = nullptr;
    auto delay = std::make_unique<ZENTTNDelayNormalisation>();
    delay->setBoard(this);
    delay->start();
    m_delayNormalisation = delay.release();

    delete m_wpButton;
    m_wpButton = nullptr;
    auto button = std::make_unique<ZENTTNWPButton>();
    button->setBoard(this);
    button->start();
    button->setDemoteLongPress(ZENTTarnelBoardINI::getBool("CScan", "DoDemoteLongWPButtonPress"));
    button->setDemoteShortPress(ZENTTarnelBoardINI::getBool("CScan", "DoDemoteShortWPButtonPress"));
    m_wpButton = button.release();
}

void ZENTTarnelBoard::stopMonitoring()
{
    // A driver that refuses a step must not leave the button polled or a TCG
    // load pending on a board that is going: the watchers go in any case,
    // and the first refusal is passed on after that.
    ZENTException* refusal = nullptr;
    try {
        setDIBoardState(false);
    } catch (ZENTException* e) {
        refusal = e;
    }
    ZENTCriticalSectionLock lock(m_lock);
    try {
        closeStatisticsPeriod(statisticsPeriodic);
    } catch (ZENTException* e) {
        if (refusal == nullptr) {
            refusal = e;
        } else {
            delete e;
        }
    }
    delete m_delayNormalisation;
    m_delayNormalisation = nullptr;
    delete m_wpButton;
    m_wpButton = nullptr;
    // A later pull writes over the record: what it holds is given back now.
    releaseRecordData();
    if (refusal != nullptr) {
        throw refusal;
    }
}

void ZENTTarnelBoard::refreshBScanLengthFactor()
{
    double factor = 0.0;
    if (m_instanceIndex != 0) {
        // One cell of Length (the C-scan's B-scan axis) in millimetres. A
        // cell has no size until the instance's C-scan state holds its pitch:
        // every setting committed while the other states are built comes
        // here first, and a conversion tried then would only fail.
        const ZENTVQSetting oneCell(m_instanceIndex, lengthIndex, unitCScanCells, std::uint32_t(1));
        if (oneCell.hasState(cScanPitchUIndex)) {
            try {
                factor = oneCell.convert(unitMillimetres, false).getDouble();
            } catch (ZENTException* e) {
                delete e;
                factor = 0.0;
            }
        }
    }
    m_bScanLengthFactor.store(factor);
}

// --- driver slots ------------------------------------------------------------

void ZENTTarnelBoard::setCardIndex(std::uint32_t card)
{
    m_cardIndex = card;
    m_memoryManager.setCard(card);
}

void ZENTTarnelBoard::getSpeeds(double* measured, double* maximum)
{
    // Only a position map knows the speeds; without one they are left alone.
    if (m_positionMap != nullptr && measured != nullptr && maximum != nullptr) {
        m_positionMap->getSpeeds(*measured, *maximum);
    }
}

void ZENTTarnelBoard::setListener(ZENTGenericAcquisitionBoardCallBack* listener)
{
    if (m_wpButton != nullptr) {
        m_wpButton->setListener(listener);
    }
}

void ZENTTarnelBoard::setInstanceIndex(std::int32_t instance)
{
    // A refusal whose way back was meant for another instance does not
    // silence the same refusal of this one.
    if (instance != m_instanceIndex) {
        m_refusedSettings.clear();
    }
    m_instanceIndex = instance;
}

void ZENTTarnelBoard::setDIBoardState(bool on)
{
    check(TN_SetDIBoardState(static_cast<std::int32_t>(m_cardIndex), on ? 1 : 0));
}

void ZENTTarnelBoard::getZeroOffset(std::int32_t* zeroOffset)
{
    check(TN_GetZeroOffset(static_cast<std::int32_t>(m_cardIndex), zeroOffset));
}

void ZENTTarnelBoard::setWaterPumpState(bool on)
{
    TN_SetWaterPumpState(static_cast<std::int32_t>(m_cardIndex), on ? 1 : 0);
}

bool ZENTTarnelBoard::getIsWaterPumpButtonPressed()
{
    // A failed read counts as released.
    std::uint32_t bits = TN_WATER_PUMP_BUTTON_RELEASED;
    TN_GetPeripheralIOBank0(static_cast<std::int32_t>(m_cardIndex), &bits);
    return (bits & TN_WATER_PUMP_BUTTON_RELEASED) == 0;
}

// --- settings roles ------------------------------------------------------------

bool ZENTTarnelBoard::participate(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() == aScanRangeIndex) {
        setting.convert(6, true);
    }
    return true;
}

// --- clients -------------------------------------------------------------------

std::uint32_t ZENTTarnelBoard::addAScanClient()
{
    return m_aScanClients.addClient(true);
}

void ZENTTarnelBoard::removeAScanClient(std::uint32_t handle)
{
    m_aScanClients.removeClient(handle);
}

void ZENTTarnelBoard::setAScanClientSuspended(std::uint32_t handle, bool suspended)
{
    setClientSuspendedOfKind(clientKindAScan, handle, suspended);
}

std::uint32_t ZENTTarnelBoard::addBScanClient()
{
    return m_bScanClients.addClient(true);
}

void ZENTTarnelBoard::removeBScanClient(std::uint32_t handle)
{
    m_bScanClients.removeClient(handle);
}

void ZENTTarnelBoard::setBScanClientSuspended(std::uint32_t handle, bool suspended)
{
    setClientSuspendedOfKind(clientKindBScan, handle, suspended);
}

std::uint32_t ZENTTarnelBoard::addCScanClient()
{
    return m_cScanClients.addClient(true);
}

void ZENTTarnelBoard::removeCScanClient(std::uint32_t handle)
{
    m_cScanClients.removeClient(handle);
}

void ZENTTarnelBoard::setCScanClientSuspended(std::uint32_t handle, bool suspended)
{
    setClientSuspendedOfKind(clientKindCScan, handle, suspended);
}

bool ZENTTarnelBoard::areAllClientsServed() const
{
    return m_aScanClients.areAllServed() && m_bScanClients.areAllServed() && m_cScanClients.areAllServed();
}

void ZENTTarnelBoard::clearServed()
{
    m_aScanClients.clearServed();
    m_bScanClients.clearServed();
}

void ZENTTarnelBoard::setClientSuspendedOfKind(int kind, std::uint32_t handle, bool suspended)
{
    ZENTClientHandler* handler = kind == clientKindAScan ? &m_aScanClients
        : kind == clientKindBScan                        ? &m_bScanClients
        : kind == clientKindCScan                        ? &m_cScanClients
                                                         : nullptr;
    if (handler == nullptr) {
        throw new ZENTExceptionTarnelBoardInvalidClientMode;
    }
    if (suspended) {
        handler->suspendClient(handle);
    } else {
        handler->resumeClient(handle);
    }
    updateActiveClientMask();
}

void ZENTTarnelBoard::updateActiveClientMask()
{
    m_activeClientMask = (m_aScanClients.getNumberOfActiveClients() > 0 ? 1u : 0u)
        | (m_bScanClients.getNumberOfActiveClients() > 0 ? 2u : 0u)
        | (m_cScanClients.getNumberOfActiveClients() > 0 ? 4u : 0u);
}

// --- data requests (A-scans and B-scans: ZENTTarnelBoardLiveData.cpp; C-scans:
// ZENTTarnelBoardCScan.cpp) ------------------------------------------------------

void ZENTTarnelBoard::getCScanByIndex(
    std::uint32_t /*client*/, std::uint32_t /*index*/, ZENTCScan* cScan, bool /*flag*/)
{
    if (cScan != nullptr) {
        cScan->clearRect(ZENTRect2());
    }
}

ZENTCriticalSectionLock ZENTTarnelBoard::getLock()
{
    return ZENTCriticalSectionLock(m_lock);
}
