#pragma once

// The histogram of the samples inside one defect primitive (a measurement
// shape of the evaluation sphere), drawn over the primitive's whole value
// range.
//
// The image-scan sphere suggests "Evaluation.DefectPrimitiveHistogramParameters"
// with a pointer to a record on its stack whenever it completes or updates
// a primitive, then at once again with a null pointer. accept counts the
// record's samples while the record is valid and keeps only copies (the
// histogram, the fraction bits, the C-scan parameter); a null pointer is
// ignored, so the last histogram stays, and a record without a primitive
// (the primitive was deleted) empties it.
//
// Threads: accept runs on the user-interface thread during mediation, the
// draw on the render thread or a repaint; both hold the view's mutex
// without a time limit, so a draw never sees a half-filled histogram.

#include "ZENTCScanParameter.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQHistogramControl.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>
#include <memory>

class ZENTImageScan;
class ZENTMutex;
class ZENTVQDefectPrimitive;

// What the parameters setting carries: the primitive and the image whose
// samples it covers; valid only while the suggestion that carries it runs.
class ZENTVQDefectPrimitiveHistogramParameters {
public:
    ZENTVQDefectPrimitive* primitive = nullptr;
    ZENTImageScan* image = nullptr;
};

class ZENTVQDefectPrimitiveHistogramControl : public ZENTVQHistogramControl, public ZENTVQStateRecipient {
public:
    // "Evaluation.DefectPrimitiveHistogramParameters".
    static constexpr std::int32_t parametersSettingIndex = 70455;
    // Samples at or above this are the reserved empty values.
    static constexpr std::int32_t firstEmptyValue = 0x7FFFFFF0;

    ZENTVQDefectPrimitiveHistogramControl();
    // Freezes and destroys a view still created, then deletes the mutex.
    ~ZENTVQDefectPrimitiveHistogramControl() override;

    // The parameters setting fills the histogram; others are ignored.
    void accept(const ZENTVQSetting& setting) override;
    // Counts the samples of the image that the primitive contains (every
    // cell of its bounding rectangle within the image, the image's last
    // column and row included), leaving out the empty values.
    void updateFromPrimitive(const ZENTVQDefectPrimitiveHistogramParameters& parameters);

    // The draw pass: bars from row 0 to the axis row, the axis, the read-out.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;

    // Copies taken under the mutex.
    ZENTVQHistogram getHistogram() const;
    std::int32_t getFractionBits() const;
    ZENTCScanParameter getCScanParameter() const;

private:
    std::unique_ptr<ZENTMutex> m_mutex;
    ZENTVQHistogram m_histogram;
    // The smallest and largest valid sample found inside the primitive.
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
    std::int32_t m_fractionBits = 0;
    ZENTCScanParameter m_cScanParameter;
};
