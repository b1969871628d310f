#pragma once

// A histogram view linked to one colour-mapped scan view: it draws a colour
// bar of the linked view's colour table under the histogram and highlights
// the bars whose bucket lies between the table's lower and upper bounds. It
// is the base of the colour-mapped view's histogram view and of the
// colour-map editor.
//
// The linked view is set by the colour-map sphere or dialog and kept until
// it is linked again; it is never owned and must outlive the link. Threads:
// the link is set on the user-interface thread; drawColourBar and the bucket
// operations run while the control draws (render thread), under the linked
// view's data mutexes.

#include "ZENTVQHistogramControl.h"

#include <cstdint>

class ZENTVQColourMappedScanControl;

class ZENTVQCMSCLinkedHistogramControl : public ZENTVQHistogramControl {
public:
    ZENTVQCMSCLinkedHistogramControl();
    ~ZENTVQCMSCLinkedHistogramControl() override;

    void setColourMappedScanControl(ZENTVQColourMappedScanControl* view) { m_colourMappedScanControl = view; }
    ZENTVQColourMappedScanControl* getColourMappedScanControl() const { return m_colourMappedScanControl; }

    // One vertical line per plot column from row top to row bottom, in the
    // linked table's colour of the column's value: the plot's first column
    // shows the value origin, its last column origin + span. Nothing
    // without a linked view or table, or on a plot of one column.
    void drawColourBar(PlotContext& context, std::int32_t top, std::int32_t bottom);

    // The histogram buckets of the table's lower and upper bound:
    // (bound - the histogram's minimum) x getBucketsPerValue, truncated.
    // Without a linked view or table they are 1 and 0, which highlight
    // nothing.
    std::int32_t getLowThresholdBucket(PlotContext& context);
    std::int32_t getHighThresholdBucket(PlotContext& context);
    // The histogram's buckets over the plot's value span x zoom; 0 for an
    // empty span.
    long double getBucketsPerValue(const PlotContext& context) const;

    // The histogram view's highlight range: the two threshold buckets.
    std::int32_t getHighlightStartBucket(PlotContext& context) override;
    std::int32_t getHighlightEndBucket(PlotContext& context) override;

private:
    std::int32_t getBoundBucket(PlotContext& context, bool upper);

    ZENTVQColourMappedScanControl* m_colourMappedScanControl = nullptr; // not owned
};
