#pragma once

// The zoom view of the colour-map sphere's window: the evaluation zoom view
// fed by the colour-map sphere's mirrors of the C-scan sphere's zoom
// settings, with a smaller read-out that shows the value without its unit.
// Threads and ownership as the evaluation zoom view's.

#include "ZENTClassKey.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"

#include <cstdint>

class ZENTVQColourMapZoomImageScanControl : public ZENTVQEvaluationZoomImageScanControl {
public:
    // "ColourMap.ZoomImageScanControlParameters" and
    // "ColourMap.ZoomImageScanControlSideSampleLength".
    static constexpr std::int32_t colourMapParametersSetting = 68031;
    static constexpr std::int32_t colourMapSideLengthSetting = 68032;

    ZENTVQColourMapZoomImageScanControl();
    ~ZENTVQColourMapZoomImageScanControl() override;

    std::int32_t getParametersSettingIndex() override { return colourMapParametersSetting; }
    std::int32_t getSideLengthSettingIndex() override { return colourMapSideLengthSetting; }
    bool getIsReadoutShown() override { return true; }
    std::uint32_t getReadoutFontSize() override { return 512; }
    bool getIsReadoutUnitShown() override { return false; }
};

ZENT_CLASS_KEY(ZENTVQColourMapZoomImageScanControl)
