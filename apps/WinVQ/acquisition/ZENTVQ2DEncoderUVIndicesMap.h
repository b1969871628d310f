#pragma once

// The position map of a raster scan with two encoders (position-capture
// device 2): the first encoder drives the scan along V and triggers the
// B-scans (16.16 fixed-point clicks per V cell), the second indexes the
// probe along U (floating clicks per U cell), and the elements of the probe
// lie along U, so many U cells per element. A-scans outside the image are
// dropped. While the scan is paused the card's triggers are off.

#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQConfigIniFile.h"

#include <cstdint>

class ZENTVQ2DEncoderUVIndicesMap : public ZENTVQBScanUVIndicesMap {
public:
    ZENTVQ2DEncoderUVIndicesMap() = default;
    ~ZENTVQ2DEncoderUVIndicesMap() override = default;

    // As the encoder map, with both encoders zeroed, the first one
    // programmed and the V size read; refusals throw
    // "ZENTVQ2DEncoderUVIndicesMap::startScan <function> fail".
    void startScan() override;
    void stopScan() override;
    void init() override;
    void setRawScan(RawScan& record) override;
    void settingChanged(const ZENTVQSetting& setting) override;
    std::uint32_t getNumberOfElements() override { return m_numberOfElements; }
    double getBScanRate() override;
    bool getHoldsTriggersWhilePaused() const override { return true; }

    // Resets the first, then the second encoder counter.
    void zeroEncoder();
    // Clicks per V cell from PitchV, per U cell from PitchU; a value whose
    // setting is missing stays.
    void computeClicksPerCell();

    std::int32_t getClicksPerVCell() const { return m_clicksPerVCell; }
    float getClicksPerUCell() const { return m_clicksPerUCell; }
    double getUCellsPerElement() const { return m_uCellsPerElement; }
    std::int32_t getFirstEncoderNumber() const { return m_firstEncoder; }
    std::int32_t getSecondEncoderNumber() const { return m_secondEncoder; }
    bool getIsScanning() const { return m_scanning; }

private:
    std::int32_t m_clicksPerVCell = -1;
    std::int32_t m_fractionBits = 16;
    float m_clicksPerUCell = 0.0F;
    double m_uCellsPerElement = 1.0;
    std::int32_t m_numberOfUCells = 1;
    std::int32_t m_numberOfVCells = 1;
    std::int32_t m_firstEncoder = 0;
    std::int32_t m_secondEncoder = 1;
    std::uint32_t m_numberOfElements = 1;
    bool m_probeRectangleSet = false;
    bool m_scanning = false;
    ZENTVQConfigIniFile m_configIniFile;
    bool m_firstReverse = false;
    bool m_secondReverse = false;
};
