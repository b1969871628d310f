#pragma once

// The histogram view of a colour-mapped scan view: the linked view's
// histogram over the value window of the colour map being edited (the
// colour-map state's active block: its low and high thresholds and zoom,
// as mediated when a mediation is running), with the linked view's colour
// bar under it, the value labels and the pointer read-out. The bars between
// the table's bounds are highlighted.
//
// Made through the class factory by the colour-map dialog, which owns it
// and links it to the focused view. Threads: drawContent runs on the render
// thread (or in a repaint); it draws nothing while the control is frozen or
// the counted render lock is held, refills and draws the histogram while
// holding the linked view's data mutexes (5000 ms each; a mutex that does
// not come skips the frame), and never throws.

#include "ZENTClassKey.h"
#include "ZENTVQCMSCLinkedHistogramControl.h"

class ZENTVQColourMappedScanHistogramControl : public ZENTVQCMSCLinkedHistogramControl {
public:
    // The active block of the colour-map state and its first setting.
    static constexpr std::int32_t activeIndexSetting = 68014;
    static constexpr std::int32_t firstColourMapBlockSetting = 68062;

    ZENTVQColourMappedScanHistogramControl();
    // Freezes and destroys a view still created.
    ~ZENTVQColourMappedScanHistogramControl() override;

    // The colour bar between the scale row and the label row, the bars
    // above it, the labels, the read-out.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;

private:
    // The colour-map state's low and high thresholds and zoom of its active
    // block in the instance; false when the instance has no colour-map state
    // or the active block lies beyond it.
    static bool readWindow(std::int32_t instance, float& low, float& high, float& zoom);
    void drawPlot(ZENTVQHistogram* histogram);
};
ZENT_CLASS_KEY(ZENTVQColourMappedScanHistogramControl)
