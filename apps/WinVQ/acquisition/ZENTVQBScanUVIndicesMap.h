#pragma once

// A position map: it tells the acquisition board where every A-scan of a raw
// scan record belongs in the scan image. For each record the board hands it,
// the map answers with UV indices (A-scan a of B-scan b goes to image cell
// (u, v)); it also keeps the probe rectangle and the quad-intersection
// records the board copies into every C-scan it hands out, the distance
// travelled since the last speed update, and whether the scan has reached its
// end. The derived maps differ in where the positions come from (encoders,
// timing alone, an arm, a robot).
//
// The board creates a map with new after choosing its class, sets the
// instance and card index, calls init, and deletes it when it changes the
// class or shuts down. The map owns its sequences and its stop-watch, never
// the raw scan record. The board calls it under its own exclusion, except
// getSpeeds, which any reader (a view's gauge, a second view) may call from
// its own thread: a lock of the map's own guards the speed's fields.
//
// Speed: addTravel sums the whole cells moved per B-scan. The board hands
// B-scans over in downloads; when a download starts more than a speed window
// (50 ms) after the last measurement, the distance of the downloads before
// it is turned into millimetres per second over the time between their
// starts. The measurement belongs to the scan, not to a reader: while
// downloads come getSpeeds only reads it, so readers at any pace see the same
// steady speed, and a reader between two downloads does not cut one in half. Once downloads stop
// coming (the probe stands, the scan is held) a reader measures what is left
// over the time since the last measurement, so the speed falls to 0. The
// microsecond stop-watch wraps at 32 bits.

#include "ZENTCScan.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTSmartPointer2.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ZENTTimer;
class ZENTVQSetting;
struct RawScan;

class ZENTVQBScanUVIndicesMap {
public:
    // Where one A-scan of the record goes: four 32-bit words.
    struct UVIndex {
        UVIndex() = default;
        UVIndex(std::uint32_t bScan, std::uint32_t aScan, std::int32_t u, std::int32_t v)
            : bScanIndex(bScan)
            , aScanIndex(aScan)
            , uIndex(u)
            , vIndex(v)
        {
        }
        bool operator==(const UVIndex&) const = default;

        std::uint32_t bScanIndex = 0; // B-scan within the raw scan record
        std::uint32_t aScanIndex = 0; // A-scan (element) within that B-scan
        std::int32_t uIndex = 0; // image column
        std::int32_t vIndex = 0; // image row
    };

    // A quad-intersection record, as the C-scans carry them.
    using QuadIntersection = ZENTCScan::QuadIntersection;
    using QuadIntersectionSequence = ZENTCScan::QuadIntersectionSequence;

    // CScanState (Shared) and its C-scan mirror, and two of its states.
    static constexpr std::int32_t cScanStateIndex = 180;
    static constexpr std::int32_t cScanStateMirrorIndex = 2965;
    static constexpr std::uint32_t cScanStatePaused = 5;
    static constexpr std::uint32_t cScanStateScanning = 4;
    // The PitchU and Length settings of the C-scan block.
    static constexpr std::int32_t lengthIndex = 2971;
    static constexpr std::int32_t pitchUIndex = 2973;

    // Makes the stop-watch through the class factory (microseconds).
    ZENTVQBScanUVIndicesMap();
    virtual ~ZENTVQBScanUVIndicesMap();
    ZENTVQBScanUVIndicesMap(const ZENTVQBScanUVIndicesMap&) = delete;
    ZENTVQBScanUVIndicesMap& operator=(const ZENTVQBScanUVIndicesMap&) = delete;

    // Programs the board's triggering for this kind of position capture and
    // resets the per-scan state; called when scanning starts.
    virtual void startScan() = 0;
    // Returns the board to software triggering and ends the scanning state;
    // called first thing when scanning stops.
    virtual void stopScan() = 0;
    // Loads the map's settings; called once after the instance and card
    // index are set.
    virtual void init() = 0;
    // Maps one raw scan record. The base empties the UV index list and sizes
    // it to (A-scans per B-scan x B-scans of the record) entries; derived
    // maps call it first, then append their indices.
    virtual void setRawScan(RawScan& record);
    // Every setting committed to the board's instance, before the board
    // handles it.
    virtual void settingChanged(const ZENTVQSetting& setting) = 0;
    // The measured speed and the fastest speed at which every U cell still
    // gets a B-scan, both in millimetres per second.
    virtual void getSpeeds(double& measuredSpeed, double& maximumSpeed);
    // Whether the scan has come to its natural end; never, here.
    virtual bool isScanFinished();
    // Elements of the probe: quad-intersection records per raw scan record.
    virtual std::uint32_t getNumberOfElements() = 0;
    // B-scans per second at which the board fires.
    virtual double getBScanRate() = 0;

    void setInstanceIndex(std::int32_t index) { m_instanceIndex = index; }
    std::int32_t getInstanceIndex() const { return m_instanceIndex; }
    void setCardIndex(std::int32_t index) { m_cardIndex = index; }
    std::int32_t getCardIndex() const { return m_cardIndex; }

    // UV indices in use; the board reads 0 .. this - 1.
    std::uint32_t getNumberOfUVIndices() const { return m_numberOfUVIndices; }
    // An index at or beyond the list's capacity throws
    // ZENTExceptionSequenceInvalidIndex.
    UVIndex& getUVIndex(std::uint32_t index) { return m_uvIndices[index]; }
    // The list's capacity; entries beyond the count in use are left over.
    std::uint32_t getUVIndexCapacity() const { return m_uvIndices.getSize(); }
    // Copies index into the next free entry; beyond the capacity throws
    // ZENTExceptionSequenceInvalidIndex.
    void appendUVIndex(const UVIndex& index)
    {
        m_uvIndices[m_numberOfUVIndices] = index;
        ++m_numberOfUVIndices;
    }

    ZENTRect2& getProbeRectangle() { return m_probeRectangle; }
    void setProbeRectangle(const ZENTRect2& rectangle) { m_probeRectangle = rectangle; }

    // Starts a new set of records: none in use, one slot per element of the
    // probe, flag stored.
    void prepareQuadIntersections(bool flag);
    // Beyond getNumberOfElements records throws
    // ZENTExceptionSequenceInvalidIndex.
    void appendQuadIntersection(const QuadIntersection& record);
    std::uint32_t getNumberOfQuadIntersections() const { return m_numberOfQuadIntersections; }
    QuadIntersectionSequence& getQuadIntersections() { return m_quadIntersections; }
    bool getQuadIntersectionsFlag() const { return m_quadIntersectionsFlag; }

    // Adds the whole cells moved from the last position to (x, y) to the
    // travelled distance, first measuring the speed when the window has run
    // out; called once per B-scan while a scan runs.
    void addTravel(std::int32_t x, std::int32_t y);
    // Clears the distance and the speed, starts the speed window afresh and
    // loads the cell pitch (PitchU of the instance, in millimetres).
    void resetTravel();
    // Puts the board back in its idle (software) trigger mode, logging that
    // it did; a refusal throws a ZENTException.
    void setSoftwareTriggering();
    // For a map whose B-scans come from the card's own triggering (encoder
    // or clock): a pause (CScanState 5) turns the card's triggers off, as
    // the operator holds the probe, so that the card makes no B-scan the
    // paused board would drop (it downloads nothing while paused: the
    // B-scans made just before wait on the card for the scan to go on).
    // The next CScanState 4 selects `trigger` again; any other state leaves
    // the triggers to the scan's end. Either of the two CScanState settings
    // acts, whichever comes first. Called from settingChanged with every
    // setting; a refusal throws a ZENTException.
    void holdTriggersWhilePaused(const ZENTVQSetting& setting, std::uint32_t trigger);
    bool getIsHoldingTriggers() const { return m_triggersHeld.load(); }
    // Whether the map turns the card's triggers off while the scan is
    // paused (holdTriggersWhilePaused); false here.
    virtual bool getHoldsTriggersWhilePaused() const { return false; }

    double getTravelledDistance() const
    {
        const std::lock_guard<std::mutex> lock(m_speedLock);
        return m_travelledDistance;
    }
    double getCellPitch() const { return m_cellPitch; }

protected:
    // The record of a map that intersects no mesh, for the A-scan placed in
    // cell (u, v): its footprint is that one cell, in half-cell units.
    static QuadIntersection makeCellQuadIntersection(
        std::int32_t u, std::int32_t v, bool isValid, const std::string& fileName);
    // The same record made in the next free slot, as appendQuadIntersection
    // would put it there, without a whole record copied on the way.
    void appendCellQuadIntersection(std::int32_t u, std::int32_t v, bool isValid, const std::string& fileName);

private:
    ZENTSequence<UVIndex> m_uvIndices { 0 };
    std::int32_t m_instanceIndex = 0;
    std::uint32_t m_numberOfUVIndices = 0;
    std::int32_t m_cardIndex = -1;
    ZENTRect2 m_probeRectangle;
    QuadIntersectionSequence m_quadIntersections { 0 };
    std::uint32_t m_numberOfQuadIntersections = 0;
    // The stop-watch's reading in microseconds, wrapped to 32 bits.
    std::uint32_t stopWatchMicroseconds() const;
    // A download (B-scans handed over together) starts at now: the one
    // before it is complete, and the speed is measured up to its start when
    // the window has run out. Called with the speed lock held.
    void startDownload(std::uint32_t now);
    // Closes the measuring window at that reading when it is long enough:
    // the speed over it, the distance started again. Under m_speedLock.
    bool measureUpTo(std::uint32_t at);

    // Guards the speed fields below, which readers share with the data path.
    mutable std::mutex m_speedLock;
    double m_travelledDistance = 0.0; // millimetres since the last speed update
    double m_cellPitch = 0.0; // millimetres per U cell
    double m_measuredSpeed = 0.0; // millimetres per second
    std::int32_t m_lastTravelX = 0;
    std::int32_t m_lastTravelY = 0;
    ZENTSmartPointer2<ZENTTimer> m_stopWatch;
    std::uint32_t m_speedWindow = 50000; // microseconds
    std::uint32_t m_lastSpeedUpdate = 0; // stop-watch microseconds
    std::uint32_t m_downloadStart = 0; // stop-watch microseconds of the last download's first B-scan
    std::uint32_t m_downloadGap = 0; // microseconds usual between downloads
    bool m_hasDownload = false; // a download came since the travel was reset
    bool m_isDownloadOpen = false; // its distance is not measured yet
    bool m_quadIntersectionsFlag = true;
    // Set by a pause, cleared by the next scan state: read and written on
    // the settings path, while the data path may be stopping the scan.
    std::atomic<bool> m_triggersHeld { false };
};
