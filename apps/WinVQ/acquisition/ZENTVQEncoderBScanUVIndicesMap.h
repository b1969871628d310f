#pragma once

// The position map of a linear array probe moved along one axis by a wheel
// encoder (position-capture device 0). The board fires one B-scan every so
// many encoder clicks, programmed as a 16.16 fixed-point number of clicks
// per U cell; the map turns the encoder count recorded with each B-scan
// into its U cell (rounded to the nearest cell), the element index gives
// the V cell, and optional per-element displacements along U from the probe
// file shift each element. Cells outside the image are dropped. While the
// scan is paused the card's triggers are off: a probe held still goes on
// where it stopped, one moved meanwhile leaves the cells it passed empty.
//
// Threads: like every map, called by the board under its own exclusion.
// The probe displacements are replaced under the render lock (when the
// program installed one, ZENTRenderLockHook) so that no view draws from a
// half-read probe.

#include "ZENTSequence.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQConfigIniFile.h"

#include <cstdint>
#include <string>

class ZENTVQEncoderBScanUVIndicesMap : public ZENTVQBScanUVIndicesMap {
public:
    // The largest [Probe] NumberOfElements that sizes the displacements.
    static constexpr std::uint32_t maximumDisplacements = 128;

    ZENTVQEncoderBScanUVIndicesMap() = default;
    ~ZENTVQEncoderBScanUVIndicesMap() override = default;

    // Programs encoder triggering: zeroes the encoder, programs clicks per
    // cell as whole clicks and fraction, takes the driver's own fraction
    // back, selects the encoder and trigger mode 2, zeroes again and starts
    // scanning. The first refused call throws a ZENTException
    // "ZENTVQEncoderBScanUVIndicesMap::startScan <function> fail"; the
    // later ones are not made. A driver that reports no clicks at all keeps
    // the computed value (logged), so the conversion never divides by 0.
    void startScan() override;
    void stopScan() override;
    void init() override;
    // A record without the encoder's value throws a ZENTException
    // "RawScan_ExtractEncoderValue failed"; the indices of earlier B-scans
    // stay.
    void setRawScan(RawScan& record) override;
    void settingChanged(const ZENTVQSetting& setting) override;
    std::uint32_t getNumberOfElements() override { return m_numberOfElements; }
    // RepetitionRate in Hz over the number of elements.
    double getBScanRate() override;
    bool getHoldsTriggersWhilePaused() const override { return true; }

    // Resets the encoder counter; a refusal throws a ZENTException.
    void zeroEncoder();
    // From PitchU and EncoderCalibrationForward; unchanged without PitchU.
    void computeClicksPerCell();
    // 1 / PitchU in mm; 1.0 without a positive PitchU.
    double getCellsPerMillimetre();
    // Loads (LdIni with a name) or unloads (no LdIni) the scan
    // configuration and its probe displacements.
    void loadConfigIniFile();
    // Reads the probe displacements of an encoder configuration; a file
    // that does not load or is of another device changes nothing.
    void loadProbeXDisplacements(const std::string& fileName);

    std::int32_t getClicksPerCell() const { return m_clicksPerCell; }
    std::int32_t getFractionBits() const { return m_fractionBits; }
    std::int32_t getEncoderNumber() const { return m_encoderNumber; }
    std::int32_t getNumberOfUCells() const { return m_numberOfUCells; }
    bool getIsScanning() const { return m_scanning; }
    bool getHasDisplacements() const { return m_hasDisplacements; }
    bool getIsReverse() const { return m_reverse; }
    const ZENTSequence<int>& getDisplacements() const { return m_displacements; }

protected:
    std::int32_t m_clicksPerCell = -1;
    std::int32_t m_fractionBits = 16;
    std::int32_t m_encoderNumber = 0;
    std::uint32_t m_numberOfElements = 0;
    std::int32_t m_numberOfUCells = 0;
    bool m_probeRectangleSet = false;
    bool m_scanning = false;
    ZENTVQConfigIniFile m_configIniFile;
    bool m_hasDisplacements = false;
    ZENTSequence<int> m_displacements { 0 };
    bool m_reverse = false;
    double m_cellsPerMillimetre = 1.0;
    bool m_elementOrder = true;
};
