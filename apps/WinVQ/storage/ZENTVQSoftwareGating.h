#pragma once

// The program's software gating: the evaluation of ZENTSoftwareGating, plus
// re-gating of the scan held in a data store. A pass computes, for every
// active gate, the time-of-flight and amplitude C-scans of the store again
// from its stored A-scans; it is cut into slices of about 100 ms that a
// 10 ms user-interface timer drives, so that the program stays responsive.
// The object is among the timers only while it has work (a requested reload
// or a pending pass), so that an idle program is not woken for nothing.
// Each finished pass posts the Gates setting RegateCount (a process-wide
// count of finished passes, reset by every construction).
//
// C-scan cells: cell (u, v) belongs to A-scan v of B-scan u. A time-of-flight
// cell holds a one-way distance in metres times 2^19 (0: no echo), an
// amplitude cell the absolute peak amplitude (0: no echo); both hold the
// empty value where the A-scan is absent.
//
// Lifecycle: the Gates sphere makes the object for its instance
// (setDataStore, setInstanceIndex, disableTimer when it decides so, init) and
// publishes it as the Gates setting SoftwareGating, whose value is a handle
// of the foundation's handle table. It hands committed gate settings to
// settingChanged. Without timer a pass runs to its end in one call, and a
// requested reload waits for recomputeWithWaitCursor.
//
// Ownership: the stop-watch and the timer factory (made by init) are owned;
// the data store is not, and must outlive the object or be replaced with
// setDataStore first. User-interface thread only; nothing is locked.

#include "ZENTSoftwareGating.h"
#include "ZENTTimerListener.h"

#include <array>
#include <cstdint>
#include <memory>

class ZENTBScanDataSource;
class ZENTCScan;
class ZENTCScanDataSink;
class ZENTGenericDataStore;
class ZENTTimer;
class ZENTTimerFactory;
class ZENTVQSetting;

class ZENTVQSoftwareGating : public ZENTSoftwareGating, public ZENTTimerListener {
public:
    // Milliseconds between two ticks, and the longest a slice runs before it
    // yields to the user interface.
    static constexpr std::uint32_t tickInterval = 10;
    static constexpr std::int32_t sliceMilliseconds = 100;

    // Every copy 0 or false, every pointer null; the count of finished
    // passes starts again at 0.
    ZENTVQSoftwareGating();
    // Removes the object from the timers when init added it.
    ~ZENTVQSoftwareGating() override;

    ZENTVQSoftwareGating(const ZENTVQSoftwareGating&) = delete;
    ZENTVQSoftwareGating& operator=(const ZENTVQSoftwareGating&) = delete;

    // The store whose B-scans are re-gated (not owned; null for none). A
    // different store ends a pending pass, whose B-scans and C-scans were
    // the old store's.
    void setDataStore(ZENTGenericDataStore* store);
    ZENTGenericDataStore* getDataStore() const { return m_dataStore; }
    // No timer: to be called before init.
    void disableTimer() { m_isTimerDisabled = true; }
    // Reloads the gate parameters and, unless the timer is disabled, makes
    // the stop-watch and the timer factory through the class factory. The
    // object registers with the timers when a reload is requested or a pass
    // yields, and leaves them when neither is left. Throws what the class
    // factory throws; the calls that give the object work throw what the
    // timer factory throws.
    void init();

    // A committed Gates setting: SampleFrequency's mirror (2601) and the
    // settings of an active gate (2613-2716) update their copy and request a
    // reload when they differ; the Range mirror (2604) sets the samples per
    // A-scan. Anything else is ignored.
    void settingChanged(const ZENTVQSetting& setting);

    // Starts a pass from B-scan 0: nothing without a store, or while Shared
    // OnlineState is set unless force is.
    void regate(bool force);
    // Takes the gate order and the C-scans of the active gates, then runs a
    // slice from the resume index. Nothing for a store without B-scans or
    // for links in a cycle.
    void gateStoredBScans() override;
    // One slice: B-scans from the resume index until more than 100 ms have
    // passed (at least one B-scan) or the pass ends. An exception from the
    // evaluation leaves the slice with the resume index and the pending flag
    // as they were before it.
    void continueGating();
    // Shows the wait cursor while it reloads the gate parameters and starts
    // a pass.
    void recomputeWithWaitCursor(bool force);
    // Drops the reload request and the pending pass; cells written stay.
    void cancelRegate();
    // Runs the rest of a pending pass at once.
    void finishPendingRegate();

    // ZENTTimerListener: every 10 ms while registered, reloads when
    // requested (and then starts a pass unless online), and goes on with a
    // pending pass.
    void timerFired(const ZENTTimerEvent& event) override;
    std::uint32_t getPeriod() override { return tickInterval; }

private:
    // The time of flight of gate i from the detected positions.
    std::int32_t timeOfFlight(std::uint32_t gate, const GateResults& results) const;
    // Writes the cells of A-scan a of B-scan b; row is null when absent.
    void writeCells(
        std::uint32_t b, std::uint32_t a, const std::int16_t* row, std::uint32_t samples, GateResults& results);
    bool getIsOnline() const;
    // Registers with the timers while a reload is requested or a pass is
    // pending, and leaves them otherwise; nothing without a timer factory.
    void listenWhileBusy();
    void postRegateCount() const;
    // A gate setting of an active gate: the copy it feeds, compared and
    // replaced; whether it differed.
    bool updateGateCopy(std::uint32_t gate, std::uint32_t k, const ZENTVQSetting& setting);

    std::unique_ptr<ZENTTimerFactory> m_timerFactory;
    std::unique_ptr<ZENTTimer> m_stopWatch;
    bool m_isReloadRequested = false;
    std::uint32_t m_resumeIndex = 0;
    bool m_isPending = false;
    bool m_runToEnd = false;
    ZENTBScanDataSource* m_bScanSource = nullptr; // the store's, not owned
    ZENTCScanDataSink* m_cScanSink = nullptr; // the store's, not owned
    std::array<ZENTCScan*, numberOfGates> m_timeOfFlightCScans {}; // the store's, not owned
    std::array<ZENTCScan*, numberOfGates> m_amplitudeCScans {}; // the store's, not owned
    bool m_isTimerDisabled = false;
    ZENTGenericDataStore* m_dataStore = nullptr; // not owned
    // The last time of flight written for each gate.
    std::array<std::int32_t, numberOfGates> m_timeOfFlight {};
    bool m_isListening = false;
};
