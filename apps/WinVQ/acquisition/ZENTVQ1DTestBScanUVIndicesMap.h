#pragma once

// The position map of the 1-D test device, which needs no position hardware:
// the board fires B-scans on its own at an automatically chosen repetition
// rate, and each B-scan goes into the next U cell of the image (element a
// into V cell a) until the C-scan length is full. The scan then reports
// itself finished and the board stops it. Every B-scan advances one cell,
// placed or not; those beyond the length are dropped. While the scan is
// paused the card's triggers are off, so a pause costs no cell.
//
// Its probe has 64 elements; a record of more A-scans per B-scan makes the
// quad-intersection records of its last B-scan throw
// ZENTExceptionSequenceInvalidIndex.

#include "ZENTVQBScanUVIndicesMap.h"

#include <cstdint>

class ZENTVQ1DTestBScanUVIndicesMap : public ZENTVQBScanUVIndicesMap {
public:
    static constexpr std::uint32_t numberOfElements = 64;
    static constexpr double bScanRate = 150.0;

    ZENTVQ1DTestBScanUVIndicesMap() = default;
    ~ZENTVQ1DTestBScanUVIndicesMap() override = default;

    // Reads the length in U cells and programs the board: automatic
    // repetition rate, sync pulses, encoder counters 4 and 5 on the IO lines
    // and external-sync triggering. The first refused call throws a
    // ZENTException naming it; the later ones are not made.
    void startScan() override;
    // Software triggering again (a refusal throws a ZENTException), then
    // finished.
    void stopScan() override;
    void init() override;
    void setRawScan(RawScan& record) override;
    void settingChanged(const ZENTVQSetting& setting) override;
    bool isScanFinished() override { return m_finished; }
    std::uint32_t getNumberOfElements() override { return numberOfElements; }
    double getBScanRate() override { return bScanRate; }
    bool getHoldsTriggersWhilePaused() const override { return true; }

    std::int32_t getNextUCell() const { return m_nextUCell; }
    std::int32_t getNumberOfUCells() const { return m_numberOfUCells; }

private:
    std::int32_t m_nextUCell = 0;
    std::int32_t m_numberOfUCells = 0;
    bool m_finished = true;
};
