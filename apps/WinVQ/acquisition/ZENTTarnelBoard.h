#pragma once

// The acquisition board: drives one card through the board driver (ZENTTN)
// and the data collection and raw scan libraries, and is at once the live
// source of A-scans, B-scans and C-scan values, a recipient of the committed
// settings of its instance, a participant in their mediation and a
// proposer of derived settings.
//
// Made through the class factory ("ZENTGenericAcquisitionBoard") by the
// board enumerator, which gives it its card index and the self-check
// callback, runs setUp once and owns it. The application then starts
// monitoring (water-pump button, bad-scan hook), hands it the button's
// listener, and calls shutDown before the enumerator deletes it.
//
// Threads: everything runs on the user-interface thread except the bad-scan
// hook, which the data collection library calls on its collection thread;
// the hook reads only the B-scan length factor (kept up to date here on the
// user-interface thread) and writes only to the system log. setUp,
// stopMonitoring and the data requests hold the board lock; getLock lets a
// C-scan client hold it across requests.

#include "ZENTAScanSampleLimit.h"
#include "ZENTClientHandler.h"
#include "ZENTCriticalSection.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTObject.h"
#include "ZENTRecordGateWords.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTTNMemoryManager.h"
#include "ZENTTarnelBoardGatedRawDataStore.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include "RawScan.h"
#include "ZENTDataCollection.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZENTGate;
class ZENTTNDelayNormalisation;
class ZENTTNWPButton;

class ZENTTarnelBoard : public ZENTObject,
                        public ZENTGenericAcquisitionBoard,
                        public ZENTVQStateRecipient,
                        public ZENTVQStateParticipant,
                        public ZENTVQStateProposer,
                        public ZENTAScanSampleLimit {
public:
    // Transfer statistics of the data collection library: sixteen 64-bit
    // counters in the library's order (A-scan samples: good, recovered,
    // pseudo-recovered, unrecovered; A-scan headers: good, recovered,
    // desynchronised, unrecovered; then the same eight for C-scan data).
    class CRCStats {
    public:
        static constexpr std::uint32_t counterCount = 16;

        CRCStats() = default;
        explicit CRCStats(const DCCRCStatistics& block);
        CRCStats(const CRCStats& other) = default;
        CRCStats& operator=(const CRCStats& other) = default;
        virtual ~CRCStats() = default;

        // Counter-wise sum, wrapping at 2^64.
        CRCStats operator+(const CRCStats& other) const;

        // Adds the card's statistics since its last reset; throws
        // ZENTExceptionTarnelBoardTNApiCallFail when the library refuses
        // them. The card's counters are not reset.
        void addFromCard(std::uint32_t card);
        // which 0: the A-scan data, 1: the C-scan data; appends the header
        // line and the sample line.
        void appendReport(int which, ZENTString& text) const;
        // "A Scan Stats\n", the A-scan lines, "C Scan Stats\n", the C-scan
        // lines.
        void appendReports(ZENTString& text) const;
        void appendSumReport(const CRCStats& other, ZENTString& text) const;
        // The reports of the card's current statistics alone (throws as
        // addFromCard).
        static void appendCardReport(std::uint32_t card, ZENTString& text);
        // The same texts added to a standard string, which a long report is
        // put together in (a ZENTString copies its whole text on every
        // addition).
        void appendReport(int which, std::u16string& text) const;
        void appendReports(std::u16string& text) const;
        void appendSumReport(const CRCStats& other, std::u16string& text) const;
        static void appendCardReport(std::uint32_t card, std::u16string& text);

        std::uint64_t getCounter(std::uint32_t index) const { return m_counters[index]; }
        void setCounter(std::uint32_t index, std::uint64_t value) { m_counters[index] = value; }

    private:
        std::uint64_t m_counters[counterCount] = {};
    };

    // What the data collection library reports of a bad C-scan block.
    struct CScanBadScanRecord {
        std::uint32_t bScan;
        std::uint32_t startAddress;
        std::uint32_t endAddress;
        std::uint32_t event;
    };

    // Statistics period modes: a scan starts, a scan ends, monitoring stops
    // or the periodic step runs.
    static constexpr int statisticsScanStart = 0;
    static constexpr int statisticsScanEnd = 1;
    static constexpr int statisticsPeriodic = 2;

    // Client kinds of setClientSuspendedOfKind.
    static constexpr int clientKindAScan = 0;
    static constexpr int clientKindBScan = 1;
    static constexpr int clientKindCScan = 2;

    // One TCG load as the card takes it: the mode (0 one curve, 1-3 one
    // curve per A-scan position in blocks of 8192, 4096 or 2048 codes), the
    // codes per block, the curve samples per code, the curve, and the codes
    // of every block one after the other.
    struct TCGBlock {
        std::uint32_t mode = 0;
        std::uint32_t blockSize = 0;
        std::uint32_t step = 1;
        std::uint32_t curveLength = 0;
        const float* curve = nullptr;
        std::vector<std::uint16_t> codes;
    };

    // Scan stop modes from [CScan] StopMode.
    static constexpr std::int32_t stopModeNone = 0;
    static constexpr std::int32_t stopModeLength = 1;
    static constexpr std::int32_t stopModePoints = 2;
    static constexpr std::int32_t stopModeMessage = 3;

    static constexpr std::uint32_t elementCount = 128;
    static constexpr std::uint32_t gateCount = 8;
    // The gate settings: gate g's field f at firstGateSettingIndex + 13 g + f.
    static constexpr ZENTVQSettingIndex firstGateSettingIndex = 2613;
    static constexpr std::int32_t settingsPerGate = 13;
    // TCG codes: 0 dB is 0, 80 dB is 255.
    static constexpr double tcgCodesPerDecibel = 255.0 / 80.0;
    static constexpr double tcgMaximumDecibels = 80.0;
    static constexpr std::uint32_t tcgCodeLimit = 255;
    // A curve loaded without normalisation: one block of this many codes.
    static constexpr std::uint32_t tcgPlainBlockSize = 32767;
    // The A-scan and B-scan states' mirrors of Range.
    static constexpr ZENTVQSettingIndex aScanRangeIndex = 2434;
    static constexpr ZENTVQSettingIndex bScanRangeIndex = 2482;

    // constructVirtualBase: true when the board is the most derived object
    // (always, in this program).
    explicit ZENTTarnelBoard(bool constructVirtualBase = true);
    ~ZENTTarnelBoard() override;

    ZENTTarnelBoard(const ZENTTarnelBoard&) = delete;
    ZENTTarnelBoard& operator=(const ZENTTarnelBoard&) = delete;

    // --- data source ---------------------------------------------------------
    // Every request serves the newest B-scan of the one raw scan record the
    // board holds (ZENTTarnelBoardLiveData.cpp). getAScan and getBScan hold
    // the board lock, run the driver service and then pull a new record
    // when their kind may pull and every client has been served (or no data
    // is ready): A-scan requests only while no B-scan or C-scan client is
    // active, B-scan requests only while no C-scan client is.
    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }

    void getAScan(std::uint32_t client, std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan* aScan,
        ZENTGatingScheme* gates, std::int32_t* triggerShift, std::int32_t* averageShift) override;
    void getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans) override;
    std::uint32_t addAScanClient() override;
    void removeAScanClient(std::uint32_t handle) override;
    void setAScanClientSuspended(std::uint32_t handle, bool suspended) override;

    void getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2& to, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average) override;
    void getBScan(std::uint32_t client, std::uint32_t index, ZENTBScan* bScan, ZENTSequence<std::int32_t>* profile,
        std::int32_t* average) override;
    std::uint32_t getBScanCount() override;
    std::uint32_t addBScanClient() override;
    void removeBScanClient(std::uint32_t handle) override;
    void setBScanClientSuspended(std::uint32_t handle, bool suspended) override;

    void getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan, std::uint32_t flag,
        ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount) override;
    void getCScanByIndex(std::uint32_t client, std::uint32_t index, ZENTCScan* cScan, bool flag) override;
    bool getIsScanning() override { return m_scanning; }
    std::uint32_t getNumberOfCScans() override { return m_rawScanDataReady ? 1 : 0; }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) override { return index; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t index) override { return index; }
    std::uint32_t addCScanClient() override;
    void removeCScanClient(std::uint32_t handle) override;
    void setCScanClientSuspended(std::uint32_t handle, bool suspended) override;
    std::uint32_t getNumberOfAScansPerBScan() override;
    ZENTCriticalSectionLock getLock() override;

    // --- generic acquisition board ---------------------------------------
    // Under the board lock: the error service's log levels, the driver's
    // self-check reporter, the card's initialisation and its fixed defaults,
    // the INI's test pattern and sign-and-magnitude switches, the firmware
    // numbers to the log and the scan stop mode. A failing driver call
    // throws ZENTExceptionTarnelBoardTNApiCallFail and ends the set-up.
    void setUp() override;
    // Deletes the position map and releases the raw scan record and the
    // card; a driver failure throws.
    void shutDown() override;
    void setCardIndex(std::uint32_t card) override;
    void getSpeeds(double* measured, double* maximum) override;
    using ZENTGenericAcquisitionBoard::setListener;
    void setListener(ZENTGenericAcquisitionBoardCallBack* listener) override;
    void setInstanceIndex(std::int32_t instance) override;
    void setDIBoardState(bool on) override;
    void getZeroOffset(std::int32_t* zeroOffset) override;
    // Powers the DI unit down, then under the board lock closes the
    // statistics period and deletes the delay normalisation and the
    // water-pump button.
    void stopMonitoring() override;
    // Makes this the current board, sets or clears the card's bad-scan hook
    // from [CScan] LogCRC and starts the delay normalisation and the
    // water-pump button.
    void startMonitoring() override;
    void setWaterPumpState(bool on) override;
    ZENTMemoryManager& getMemoryManager() override { return m_memoryManager; }
    void setSelfCheckCallback(SelfCheckCallback callback) override;

    // --- settings roles ----------------------------------------------------
    // Committed settings of the board's instance, into driver calls: the
    // position map hears of the setting first (outside the board lock), then
    // under the lock the water pump, the scan flags on CScanState (2
    // prepares the card and starts scanning, 7 ends it and completes an
    // encoder calibration, 5 pauses), the data path's copies, the delayed
    // TCG, the gates, the Shared settings, the TCG settings and the depth
    // multiplier. While scanning, only the water pump, the scan flags and
    // the peak and lock-to-trigger gates take effect. A setting the card's
    // memory cannot hold (Range, the probe layout) goes back to the last
    // value the card took, posted, and one warning box says so
    // (refuseSetting). Any other failing driver call without an exception
    // of its own shows its internal-error box and the setting stays
    // committed; both boxes come once the board lock is released. The
    // named failures leave to the mediator.
    void accept(const ZENTVQSetting& setting) override;
    // Accepts every value of the watched indices; a Range value of the A-scan
    // state must convert to samples (the conversion's exception passes on).
    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_watchedIndices; }
    // The most samples per A-scan the card's memory holds with its other
    // settings as they are, room left for every gate (the driver's answer);
    // 0, logged, when the driver cannot tell.
    std::uint32_t getMaximumNumberOfSamples() override;
    // A committed setting the card refused because its memory cannot hold
    // it: the last value the card took is posted in its place and a warning
    // box (shown from the next timer tick) names the setting, the refused
    // value and the one it goes back to. The same value refused again
    // before any value of that setting was taken is only logged, so that
    // the commits of one change make one box and one roll-back.
    void refuseSetting(const ZENTVQSetting& setting);

    // The Shared settings (1-810) into driver calls, the ping-pong tables,
    // the TCG and the flip, as each setting needs. The zero offset, the
    // sampling frequency, the trailing-flank hold-off and the aperture throw
    // their own exceptions when the driver refuses them, the other calls
    // ZENTExceptionTarnelBoardTNApiCallFail.
    void applySharedSetting(const ZENTVQSetting& setting);
    // The ping-pong tables of the instance's Shared state into the card, then
    // the A-scans per B-scan proposed as NumberArrayElements (and as
    // CScanHeight when the encoder is the position device). A layout the
    // card's memory refuses with its samples as they are is taken after the
    // instance's own shorter range (takeLayoutAfterShorterAScans); else the
    // card and the tables keep their layout and the refusal throws
    // ZENTExceptionTarnelBoardTNApiCallFail.
    void loadPingPongTables();
    // After the card refused aScans A-scans per B-scan for want of memory:
    // the instance's range, when it holds fewer samples than the card, goes
    // in first and the A-scans are asked for again. True when the card took
    // both; else it holds its samples as before and the refusal stays the
    // driver's last error.
    bool takeLayoutAfterShorterAScans(std::uint32_t aScans);
    // The card's flip (the number of elements when FlipArray equals
    // ReverseScanRender, else 0; a refusal throws
    // ZENTExceptionTarnelBoardSetFlipArrayFailed), then, unless every
    // suggestion is in progress, the element normalisations proposed in
    // reverse order, the current element's as NormalisationThisLevel, and
    // the TCG loaded again.
    void applyFlipArray(const ZENTVQSetting& setting);
    // The position map of a position-capture device, under the board lock:
    // replaced only when there is none or it is of another device. Device 4
    // is the 1-D test map; any other code changes nothing.
    void createPositionMap(std::uint32_t device);
    // Starts (true) or ends (false) a scan, under the board lock. A start
    // restarts the C-scan client round, turns the water pump on, sizes the
    // gated raw data store to the image (all words 0), proposes the image's
    // height, closes the not-scanning statistics period and starts the
    // position map. An end stops the map, keeps the held record's A-scans
    // and gate words, hands the listener an amplitude and a time-of-flight
    // C-scan of every enabled gate decoded from the kept words, downloads
    // what the card still holds, releases the store, closes the scanning
    // statistics period and turns the water pump off.
    void setScanning(bool scanning);

    // --- live data ---------------------------------------------------------------
    // Replaces the record by a newly acquired B-scan, whatever clients there
    // are: nothing while the instance's Freeze is set; otherwise the old
    // record's data go back, the card is triggered and polled until it has
    // sampled, and the record is downloaded and handed to the position map.
    // A refused trigger or poll, and a card that has not sampled within the
    // sampled-data time-out, throw ZENTExceptionTarnelBoardTNApiCallFail; a
    // download that found no data (bank swap time-out, nothing buffered) is
    // logged and leaves no data ready; any other download failure throws
    // ZENTExceptionTarnelBoardTNTApiCallFail. Under the board lock.
    void pullRawScan();
    // How long pullRawScan polls for sampled data after its trigger (busy,
    // yielding the processor between polls). A forced trigger samples
    // within milliseconds; the bound only keeps a dead card from holding the
    // user-interface thread under the board lock forever.
    static constexpr std::chrono::milliseconds defaultSampledDataTimeout { 5000 };
    void setSampledDataTimeout(std::chrono::milliseconds timeout) { m_sampledDataTimeout = timeout; }
    std::chrono::milliseconds getSampledDataTimeout() const { return m_sampledDataTimeout; }
    // The C-scan image's size from the instance: U the Length in U cells and
    // V the ping-pong tables' A-scans per B-scan (no position device) or the
    // Height in V cells; both 0 while the instance has no C-scan settings.
    void refreshScanDimensions();
    // The ping-pong tables' A-scans per B-scan; 0 before they are built.
    std::uint32_t getPingPongAScansPerBScan() const;
    std::uint32_t getScanDimensionU() const { return m_scanDimensionU; }
    std::uint32_t getScanDimensionV() const { return m_scanDimensionV; }
    // While scanning, the leader of the C-scan client round: keeps the held
    // record's A-scans and gate words at their cells, then downloads what
    // the card has sampled since (nothing when it has sampled nothing, the
    // held record staying). When the last unfilled cell was stored and the
    // stop mode is "points", asks the user interface to end the scan. A
    // refused sampled-data query or A-scan detachment throws
    // ZENTExceptionTarnelBoardTNApiCallFail; a failed download is logged and
    // leaves no data ready.
    void pullRawScanForCScan();
    // The raw scan library's program for a C-scan value: the gate's
    // amplitude or time of flight, alone, divided by the reference gate's
    // amplitude or less the reference gate's time of flight, then the end
    // token. A parameter it cannot express clears data ready and throws
    // ZENTExceptionCScanParameterInvalidType. list holds at least
    // operationListLength entries.
    static constexpr std::uint32_t operationListLength = 4;
    void buildCScanOperationList(std::int32_t* list, const ZENTCScanParameter& parameter);
    // Sizes cScan for the parameter: one column of the ping-pong tables'
    // A-scans when live, else the scan image. A C-scan of that parameter and
    // size already is left as it is; any other gets the parameter, its
    // fraction bits (11 amplitude, 19 time of flight), the size and every
    // cell empty, and the next pull downloads afresh.
    void prepareCScanImage(const ZENTCScanParameter& parameter, ZENTCScan* cScan, bool live);
    // The C-scan client round: the leader (noCScanClient after a scan
    // start), the requests since the leader's and the order of the round.
    static constexpr std::uint32_t noCScanClient = 0xFFFFFFFFu;
    std::uint32_t getCScanLeader() const { return m_cScanLeader; }
    std::uint32_t getCScanCallsSinceLeader() const { return m_cScanCallsSinceLeader; }
    const std::vector<std::uint32_t>& getCScanCallOrder() const { return m_cScanCallOrder; }
    // Cells of the scan image that hold gate words since the scan started.
    std::uint32_t getFilledCellCount() const { return m_filledCellCount; }
    const ZENTTarnelBoardGatedRawDataStore& getGatedRawDataStore() const { return m_gatedRawDataStore; }
    // The record the requests serve (the position map and the scanning path
    // read it); only under the board lock.
    RawScan& getRawScan() { return m_rawScan; }

    ZENTVQBScanUVIndicesMap* getPositionMap() const { return m_positionMap; }
    // A time of flight of n samples is (n x multiplier) >> shift units of
    // 1/524288 m of one-way depth.
    std::uint32_t getDepthMultiplier() const { return m_depthMultiplier; }
    std::uint32_t getDepthShift() const { return m_depthShift; }
    std::uint32_t getNumberOfSamples() const { return m_numberOfSamples; }
    std::uint32_t getBScanRate() const { return m_bScanRate; }
    bool getIsPaused() const { return m_paused; }
    bool getIsCalibratingEncoder() const { return m_calibrateEncoderPending; }
    bool getIsRawScanDataReady() const { return m_rawScanDataReady; }
    bool getIsOverwriteAlways() const { return m_overwriteAlways != 0; }
    bool getIsDitchAScanData() const { return m_ditchAScanData; }
    bool getIsAScanExtrema() const { return m_aScanExtrema; }
    std::uint32_t getLockToTriggerGateIndex() const { return m_lockToTriggerGateIndex; }
    std::uint32_t getMaxPeakGateIndex() const { return m_maxPeakGateIndex; }

    // --- hardware gates and TCG ----------------------------------------------
    // A committed gate setting (2613-2716) into the card's gate record:
    // reads the record, changes the words of the setting's field and writes
    // the record back. Throws ZENTExceptionTarnelBoardInvalidGateSetting for
    // an index outside the gate settings, ZENTExceptionTarnelBoardTNApiCallFail
    // when the record cannot be read and
    // ZENTExceptionTarnelBoardParameterConversionFail for a polarity or peak
    // outside its codes. A refused write-back is logged only. A trigger gate
    // equal to the gate itself changes nothing.
    void applyGateSetting(const ZENTVQSetting& setting);
    // Loads the TCG curve the instance's settings describe: the gradient or
    // the custom points when the instance has a TCG state in mode 0 or 1,
    // else the flat gain. Failing driver calls throw
    // ZENTExceptionTarnelBoardTNApiCallFail.
    void applyTCG(const ZENTVQSetting& setting);
    // The delay normalisation's deferred load: applyTCG under the board
    // lock, unless the board is scanning.
    void applyDelayNormalisation();

    // The three curves, in codes per sample, loaded with the TCG disabled.
    void loadFlatTCG();
    void loadGradientTCG();
    void loadCustomTCG();
    // The curve into the card, as one block, or with Normalise on as one
    // block per A-scan position offset by the element's normalisation (one
    // block for the current A-scan position while the delay normalisation
    // is armed). The ping-pong tables are rebuilt from the instance's Shared
    // state first. The results of the card's load calls are not examined.
    bool loadNormalisedTCG(std::uint32_t card, const float* curve, std::uint32_t length);
    // One block of block.blockSize codes at offset in block.codes: a code
    // every block.step curve samples, rounded (plus the normalisation of the
    // element fired in slot position when normalised), then the last curve
    // sample truncated; all clamped to 0-255. Never writes beyond the block.
    void fillTCGBlock(TCGBlock& block, std::uint32_t offset, std::int32_t position, bool normalised) const;

    // The settings' gate polarity (0-2) and peak (0-15: 0 the last) as the
    // driver's codes; others throw
    // ZENTExceptionTarnelBoardParameterConversionFail.
    static std::uint32_t toDriverPolarity(std::uint32_t polarity);
    static std::uint32_t toDriverPeakCode(std::uint32_t peak);
    // The number of enabled gates below gate; -1 for gate 8 and above.
    std::int32_t getEnabledGateSlot(std::uint32_t gate) const;

    bool getIsGateEnabled(std::uint32_t gate) const { return m_gateEnabled.getAt(gate); }
    std::uint32_t getEnabledGateCount() const { return m_enabledGateCount; }
    std::uint32_t getTimeOfFlightMultiplier(std::uint32_t gate) const { return m_timeOfFlightMultipliers.getAt(gate); }
    std::uint32_t getTimeOfFlightShift(std::uint32_t gate) const { return m_timeOfFlightShifts.getAt(gate); }
    std::uint32_t getTriggerGate(std::uint32_t gate) const { return m_triggerGates.getAt(gate); }
    std::uint32_t getLockToTriggerGateSlot() const { return m_lockToTriggerGateSlot; }
    std::uint32_t getMaxPeakGateSlot() const { return m_maxPeakGateSlot; }
    const ZENTVQPingPong& getPingPong() const { return m_pingPong; }

    // --- clients -------------------------------------------------------------
    void setAScanClientServed(std::uint32_t handle) { m_aScanClients.setServed(handle); }
    void setBScanClientServed(std::uint32_t handle) { m_bScanClients.setServed(handle); }
    void setCScanClientServed(std::uint32_t handle) { m_cScanClients.setServed(handle); }
    bool areAllClientsServed() const;
    // Clears the served flags of the A-scan and B-scan clients.
    void clearServed();
    // kind 0 A-scan, 1 B-scan, 2 C-scan (another throws
    // ZENTExceptionTarnelBoardInvalidClientMode). Suspending an unknown
    // handle throws ZENTExceptionClientHandlerBadHandle; resuming one does
    // nothing.
    void setClientSuspendedOfKind(int kind, std::uint32_t handle, bool suspended);
    // 1 when an A-scan client is active (not suspended), plus 2 for a B-scan
    // client, plus 4 for a C-scan client.
    std::uint32_t getActiveClientMask() const { return m_activeClientMask; }

    // True while the water-pump button is held.
    bool getIsWaterPumpButtonPressed();

    // --- transfer errors and statistics --------------------------------------
    // The data collection library's bad-scan hook (collection thread). A
    // call without a board logs and returns: nothing may cross the
    // library's C frames.
    static void crcBadScanHookCallback(const BadScanEvent* aScan, const void* cScan, void* context);
    void crcBadScanHook(const BadScanEvent* aScan, const CScanBadScanRecord* cScan);
    // Adds the card's statistics to the scanning (mode 1) or the
    // not-scanning total (modes 0 and 2), reports and resets the card's
    // counters. Another mode throws ZENTExceptionTarnelBoardCRCStatsError.
    void closeStatisticsPeriod(int mode);
    // Logs the period's report when [CScan] LogCRC is "always" or "summary".
    void reportTransferStatistics(int mode);
    void reportSDKErrorCode(std::uint32_t code, bool logOnly);
    // library 1: the data collection library, any other the driver.
    void reportLastSDKError(bool logOnly, int library);
    void reportSDKFailure(const char* text, bool logOnly);
    static ZENTString getEventName(std::uint32_t event);
    // A number the driver reads from the card (read gets the card index);
    // 0, the failure logged, when it refuses.
    std::uint32_t readCardNumber(std::int32_t (*read)(std::int32_t card, std::uint32_t* value));
    // B-scans the card has lost since it was set up (both banks full); a
    // failed read is logged and counts none.
    std::uint32_t readLostBScanCount();
    // At the end of a scan: the B-scans the card lost during it, when any,
    // in the log and in a warning box, once.
    void reportLostBScans();

    // --- self checks and the driver service ---------------------------------
    // The driver's initialisation status callback: the step's text from the
    // INI's InitStatusDialog texts (empty for an unknown step) and the status
    // (any other than 0, 1 or 2 as 1) to the self-check callback, if any.
    static void reportSelfCheckStep(std::int32_t step, std::int32_t status);
    // Run at the start of every data request, under the board lock: the
    // driver's error log to the system log, the periodic statistics step and
    // the on-screen statistics.
    void serviceDriver();

    // --- state read by later stages and tests --------------------------------
    // The board the constructor or startMonitoring made current; null once
    // it is gone.
    static ZENTTarnelBoard* getCurrentBoard();
    std::uint32_t getCardIndex() const { return m_cardIndex; }
    std::int32_t getInstanceIndex() const { return m_instanceIndex; }
    std::int32_t getScanStopMode() const { return m_scanStopMode; }
    bool getIsPeriodicStatistics() const { return m_periodicStatistics; }
    std::int32_t getStatisticsPeriod() const { return m_statisticsPeriod; }
    bool getIsScreenStatistics() const { return m_screenStatistics; }
    bool getIsADCTestPattern() const { return m_adcTestPattern; }
    float getElementNormalisationFactor(std::uint32_t element) const { return m_normalisationFactors.getAt(element); }
    const CRCStats& getNotScanningStatistics() const { return m_notScanningStatistics; }
    const CRCStats& getScanningStatistics() const { return m_scanningStatistics; }
    ZENTTNWPButton* getWPButton() const { return m_wpButton; }
    ZENTTNDelayNormalisation* getDelayNormalisation() const { return m_delayNormalisation; }
    bool getIsBadScanHookSet() const { return m_badScanHookSet; }

    // Millimetres per B-scan: Length in C-scan cells of the board's
    // instance converted to millimetres, for the bad-scan report. Read
    // again here on the user-interface thread (monitoring starts, settings
    // are committed), never by the hook. 0 while the instance cannot
    // convert it.
    void refreshBScanLengthFactor();
    double getBScanLengthFactor() const { return m_bScanLengthFactor.load(); }

    // The process-wide call counter of the periodic statistics step.
    static void resetServiceCallCounter();

private:
    void updateActiveClientMask();
    // The pull rule: pulls when the active-client mask is below maskLimit
    // and every client was served or no data is ready, then clears the
    // served flags of the A-scan and B-scan clients.
    void pullIfDue(std::uint32_t maskLimit);
    void waitForSampledData(std::int32_t card) const;
    // Takes the record's internal block from the raw scan library's pool
    // when it has none (the pools are remade with the data collection
    // library, so the block is taken once the driver is ready).
    void holdRawScanRecord();
    bool getIsFrozen() const;
    // Samples of A-scan aScanIndex of the newest B-scan into aScan; false
    // (the samples zeroed, the failure logged) when extraction failed.
    bool extractAScan(std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan& aScan);
    // The newest B-scan into bScan, sized to the record's A-scans and the
    // samples; false (every sample zeroed, the failure logged) when
    // extraction failed.
    bool extractBScan(std::uint32_t index, ZENTBScan& bScan);
    // The profile gate's time of flight of every A-scan of the newest
    // B-scan, its zero entries replaced by the average of the others.
    void fillProfile(ZENTSequence<std::int32_t>& profile, std::int32_t* average);
    // The hardware gate results of one A-scan into the gating scheme.
    void fillGateResults(std::uint32_t aScanIndex, ZENTGatingScheme& gates);
    // Gate j's width follows its end-by gate's echo (not while scanning).
    void followEndByGate(std::uint32_t gate, ZENTGate& target);
    // accept's work under the board lock.
    void applyCommittedSetting(const ZENTVQSetting& setting);
    void applyScanState(std::int32_t state);
    void prepareScan();
    void finishScan();
    // False, after reporting the library's last error and abandoning the
    // scan, when a call preparing the scan failed.
    bool checkScanPreparation(std::int32_t result);
    void updateDepthMultiplier();
    void resetDIUnit();
    void applyRepetitionRate(const ZENTVQSetting& setting);
    void applyNormalisation(const ZENTVQSetting& setting);
    // The value of index the card took last, as its stored setting: Range
    // from the card's number of samples, a probe-layout setting as it was
    // when the ping-pong tables last went into the card; false when none is
    // known.
    bool getTakenSetting(ZENTVQSettingIndex index, ZENTVQSetting& taken);
    // Current values of the board's instance.
    std::uint32_t readPositionDevice() const;
    std::uint32_t readEncoderInput() const;
    // The gain in dB with its pending value, the TCG trigger event and the
    // curve into the card between disabling and enabling the TCG.
    double readGain() const;
    void setTCGTrigger(std::int32_t card) const;
    void loadCurve(std::int32_t card, const std::vector<float>& curve);
    std::uint32_t readNumberOfSamples(std::int32_t card) const;
    void readDebugSettings();
    void writeScreenStatistics();
    // Ends a running scan after a failure, then shows why; a failure while
    // the scan is being ended is logged only.
    void abandonScan(const char* text);
    void showScanAbandoned(const char* text);

    // The C-scan path (ZENTTarnelBoardCScan.cpp).
    void startScan();
    void endScan();
    // The gated raw data store and the record released, the water pump off.
    void releaseScanHoldings();
    // Enters the client into the round; true when it leads (downloads).
    bool takeCScanTurn(std::uint32_t client);
    void fillLiveCScanColumn(std::uint32_t client, ZENTCScan* cScan);
    void fillMappedCScan(std::uint32_t client, ZENTCScan* cScan, ZENTSequence<CoordinateSamplePair>* changes,
        std::uint32_t* changeCount);
    // The value of every A-scan of B-scan b of the record into *targets[a]
    // (count targets), converted to cScan's units.
    void extractCScanColumn(std::uint32_t bScan, std::int32_t** targets, std::uint32_t count, ZENTCScan* cScan);
    // The max-peak test: whether the A-scan of e replaces what its cell
    // holds.
    bool acceptsGateWords(const ZENTVQBScanUVIndicesMap::UVIndex& e);
    // The held record kept: its A-scans, then its gate words. Both read the
    // record's gate words through m_recordGateWords, which the caller resets
    // once for the two.
    void storeAScansAtPositions();
    // True when every cell of the image holds gate words.
    bool storeGateWordsAtPositions();
    void buildGateCScans();
    void forgetGateRows();
    void fillGateCScans();
    // Enabled gates in an order where every trigger gate comes before the
    // gates it triggers (ascending otherwise).
    std::uint32_t gateDecodingOrder(std::uint32_t* order) const;
    std::uint32_t readCScanState() const;
    // Gives the held record's blocks back; no data is ready afterwards.
    void releaseRecordData();
    // e names an A-scan of the record and a cell of the scan image.
    bool isInScanImage(const ZENTVQBScanUVIndicesMap::UVIndex& e) const;
    bool isScanImageFull() const;
    // The title, the card's statistics under cardTitle, the period's total
    // under totalTitle and the sum of both totals.
    void appendPeriodReport(std::u16string& report, const char16_t* title, const char16_t* cardTitle,
        const char16_t* totalTitle, const CRCStats& total) const;

    // Fields of the set-up, the settings and the statistics.
    std::int32_t m_scanStopMode = stopModeNone;
    std::uint32_t m_overwriteAlways = 1;
    std::uint32_t m_maxPeakGateIndex = 0;
    std::uint32_t m_maxPeakGateSlot = 0;
    std::uint32_t m_lockToTriggerGateIndex = 0;
    std::uint32_t m_lockToTriggerGateSlot = 0;
    ZENTString m_name;
    ZENTCriticalSection* m_lock = nullptr; // owned
    RawScan m_rawScan {};
    bool m_ditchAScanData = false;
    bool m_paused = false;
    bool m_calibrateEncoderPending = false;
    bool m_rawScanDataReady = false;
    bool m_scanning = false;
    bool m_aScanExtrema = false;
    ZENTSequence<ZENTVQSettingIndex> m_watchedIndices;
    std::uint32_t m_cardIndex = 0;
    ZENTSequence<float> m_normalisationFactors { 0.0f, elementCount };
    ZENTVQPingPong m_pingPong;
    std::int32_t m_instanceIndex = 0;
    ZENTClientHandler m_aScanClients;
    ZENTClientHandler m_bScanClients;
    ZENTClientHandler m_cScanClients;
    std::uint32_t m_activeClientMask = 0;
    ZENTSequence<bool> m_gateEnabled { false, gateCount };
    std::uint32_t m_enabledGateCount = 0;
    ZENTSequence<std::uint32_t> m_timeOfFlightMultipliers { 0u, gateCount };
    ZENTSequence<std::uint32_t> m_timeOfFlightShifts { 0u, gateCount };
    ZENTSequence<std::uint32_t> m_triggerGates { 0u, gateCount };
    std::uint32_t m_depthMultiplier = 0;
    std::uint32_t m_depthShift = 0;
    std::uint32_t m_bScanRate = 100;
    std::uint32_t m_numberOfSamples = 0;
    std::uint32_t m_scanDimensionU = 0;
    std::uint32_t m_scanDimensionV = 0;
    std::chrono::milliseconds m_sampledDataTimeout = defaultSampledDataTimeout;
    std::uint32_t m_cScanLeader = noCScanClient;
    std::uint32_t m_cScanCallsSinceLeader = 0;
    std::vector<std::uint32_t> m_cScanCallOrder;
    std::uint32_t m_filledCellCount = 0;
    bool m_abandoningScan = false;
    // The card's count of lost B-scans when the scan started.
    std::uint32_t m_lostBScansAtScanStart = 0;
    // Per gate, the row tables of the amplitude and time-of-flight C-scans
    // being decoded at the end of a scan (null for a gate without).
    ZENTSequence<std::int32_t**> m_gateAmplitudeRows { nullptr, gateCount };
    ZENTSequence<std::int32_t**> m_gateTimeRows { nullptr, gateCount };
    // Working space of one mapped fill, kept between requests.
    std::vector<std::int32_t*> m_cScanTargets;
    std::vector<std::int32_t> m_cScanValues;
    std::vector<std::uint32_t> m_cScanValueIndices;
    std::int32_t m_cScanScratch = 0;
    // The record's gate words read a B-scan at a time: reset for each
    // mapped fill, and once for the two passes that keep a held record.
    ZENTRecordGateWords m_recordGateWords;
    ZENTTNDelayNormalisation* m_delayNormalisation = nullptr; // owned; only while monitoring
    ZENTTNWPButton* m_wpButton = nullptr; // owned; only while monitoring
    ZENTVQBScanUVIndicesMap* m_positionMap = nullptr; // owned
    ZENTTarnelBoardGatedRawDataStore m_gatedRawDataStore;
    ZENTTNMemoryManager m_memoryManager;
    bool m_periodicStatistics = false;
    std::int32_t m_statisticsPeriod = 0;
    bool m_screenStatistics = false;
    bool m_adcTestPattern = false;
    CRCStats m_notScanningStatistics;
    CRCStats m_scanningStatistics;

    bool m_badScanHookSet = false;
    std::atomic<double> m_bScanLengthFactor { 0.0 };
    // The probe-layout settings as they were when the card last took the
    // ping-pong tables, and the refused values whose roll-back is on its
    // way (both by index; user-interface thread).
    std::map<ZENTVQSettingIndex, ZENTVQSetting> m_takenLayout;
    std::map<ZENTVQSettingIndex, ZENTVQSetting> m_refusedSettings;
};
