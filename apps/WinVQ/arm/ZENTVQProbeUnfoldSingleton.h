#pragma once

// The main program's one caller of the arm-to-surface mapping library
// (ProbeUnfold.h). It initialises the library once, with the arm operation
// mode of the system INI file ([CScan] ArmOperationMode) and the program's
// arm position device; loads scan configurations and tells the user in a
// message box which file or key was missing; turns failures of the queue
// calls into exceptions (ZENTException, thrown by pointer); and counts the
// coordinates taken from the library.
//
// Made on first use (getInstance) by the application's start-up; never
// deleted while the program runs. Deleting it uninitialises the library.
//
// Threads: no lock of its own. The order of the library calls is the
// callers' (the arm position maps); the library guards its own queue.

#include "ProbeUnfold.h"
#include "ZENTSingletonT.h"

#include <atomic>
#include <cstdint>

class ZENTString;

class ZENTVQProbeUnfoldSingleton : public ZENTSingletonT<ZENTVQProbeUnfoldSingleton> {
public:
    // The buffer sizes of load: the configuration's name (UTF-8, with its
    // zero) and the missing item's name.
    static constexpr std::uint32_t nameBufferSize = 512;
    static constexpr std::int32_t missingNameBufferSize = 1000;

    ZENTVQProbeUnfoldSingleton() = default;
    ~ZENTVQProbeUnfoldSingleton() override;

    ZENTVQProbeUnfoldSingleton(const ZENTVQProbeUnfoldSingleton&) = delete;
    ZENTVQProbeUnfoldSingleton& operator=(const ZENTVQProbeUnfoldSingleton&) = delete;

    // Initialises the library unless that has been done. Throws the system
    // INI file's missing-section or missing-key exception without
    // [CScan] ArmOperationMode, and a ZENTException when the library fails;
    // a later init then tries again.
    void init();
    // Loads the scan configuration that the file name selects. A missing INI
    // file, quad file or key is shown in a message box and nothing is thrown;
    // the library keeps the configuration it had. Any other failure throws.
    void load(const ZENTString& name);
    void resetSearch();
    void flushArmQueue();
    std::uint32_t getNumberOfCoordinatesInQueue();
    // Takes the next coordinate from the library (see
    // ProbeUnfoldGetNextCoordinate). On success counts it and, when
    // isInRange is not null, stores the library's range flag there; on
    // failure writes nothing of its own.
    bool getNextCoordinate(std::int32_t* uIndices, std::int32_t* vIndices, double* distances, double* angles,
        ProbeUnfoldIntersectionRecord* records, std::int32_t capacity, std::uint32_t* packetId, bool* isInRange,
        double* travelled);
    void resetConnectionToCom();
    bool getIsEmulating();
    void prepareForNewScan();
    bool setAScanAcceptMode(std::int32_t mode);
    bool setNewArmPosition(std::int32_t index);
    bool setNewProbePosition(std::int32_t index);
    bool setNewPartPosition(std::int32_t index);
    // The coordinates taken since the program started, never reset.
    static std::uint32_t getNumberOfCoordinatesTaken();

private:
    static std::int32_t readArmOperationMode();
    void showLoadFailure(const ZENTString& text);

    bool m_initialised = false;
    // A failed initialisation leaves the library holding an engine, which
    // is released before the next attempt.
    bool m_needsUninit = false;
    static inline std::atomic<std::uint32_t> s_coordinatesTaken { 0 };
};
