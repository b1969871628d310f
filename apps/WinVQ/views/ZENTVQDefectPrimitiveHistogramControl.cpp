#include "ZENTVQDefectPrimitiveHistogramControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTImageScan.h"
#include "ZENTMutex.h"
#include "ZENTRenderTarget.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSetting.h"
#include "ZENTValue.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t waitWithoutLimit = -1;
constexpr std::int32_t plotMargin = 2;

} // namespace

ZENTVQDefectPrimitiveHistogramControl::ZENTVQDefectPrimitiveHistogramControl()
    : m_mutex(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
}

ZENTVQDefectPrimitiveHistogramControl::~ZENTVQDefectPrimitiveHistogramControl()
{
    // The render thread must be done with the view before the mutex it
    // draws under goes.
    if (getIsCreated()) {
        setIsFrozen(true);
        destroy();
    }
    m_mutex.reset();
}

void ZENTVQDefectPrimitiveHistogramControl::accept(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() != parametersSettingIndex) {
        return;
    }
    ZENTMutexLock lock(m_mutex.get(), waitWithoutLimit);
    ZENTVQDefectPrimitiveHistogramParameters* parameters = nullptr;
    try {
        parameters = setting.getKind8();
    } catch (ZENTExceptionValueInvalidType* exception) {
        delete exception; // not a parameters record: nothing to count
        return;
    }
    if (parameters == nullptr) {
        return;
    }
    if (parameters->primitive != nullptr && parameters->image != nullptr) {
        updateFromPrimitive(*parameters);
    } else if (parameters->primitive == nullptr) {
        // The primitive was deleted: no bars of its cells stay.
        m_histogram = ZENTVQHistogram();
        m_minimum = 0;
        m_maximum = 0;
    }
}

// The views reach the shapes through their headers only (programs that
// link the views without the shapes must still link), so the dynamic-type
// check, which needs the shape's type information, is left out here.
__attribute__((no_sanitize("vptr"))) void ZENTVQDefectPrimitiveHistogramControl::updateFromPrimitive(
    const ZENTVQDefectPrimitiveHistogramParameters& parameters)
{
    ZENTVQDefectPrimitive& primitive = *parameters.primitive;
    const ZENTImageScan& image = *parameters.image;
    const ZENTRect2 rect = primitive.getBoundingRect();
    const ZENTSize2 size = image.getSize();
    // The rectangle's last cell is origin + extent - 1; cells off the image
    // are left out.
    const std::int64_t x0 = std::max<std::int64_t>(rect.getPoint().getX(), 0);
    const std::int64_t y0 = std::max<std::int64_t>(rect.getPoint().getY(), 0);
    const std::int64_t x1 = std::min<std::int64_t>(
        std::int64_t(size.getdX()) - 1, std::int64_t(rect.getPoint().getX()) + rect.getdX() - 1);
    const std::int64_t y1 = std::min<std::int64_t>(
        std::int64_t(size.getdY()) - 1, std::int64_t(rect.getPoint().getY()) + rect.getdY() - 1);

    // The range must be known before counting, so the samples are kept.
    std::vector<std::int32_t> samples;
    std::int32_t minimum = 0x7FFFFFFF;
    std::int32_t maximum = -0x7FFFFFFF;
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (!primitive.getIsInside(ZENTPoint2(static_cast<int>(x), static_cast<int>(y)))) {
                continue;
            }
            const std::int32_t sample = image.getSample(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (sample >= firstEmptyValue) {
                continue;
            }
            minimum = std::min(minimum, sample);
            maximum = std::max(maximum, sample);
            samples.push_back(sample);
        }
    }

    m_histogram.setMinimum(minimum);
    m_histogram.setMaximum(maximum);
    m_histogram.prepare(static_cast<std::uint32_t>(samples.size()));
    // Signed: relative samples below 0 count in their own buckets.
    for (const std::int32_t sample : samples) {
        m_histogram.addValue(sample);
    }
    m_minimum = minimum;
    m_maximum = maximum;
    m_fractionBits = static_cast<std::int32_t>(image.getNumberOfFractionBits());
    m_cScanParameter = image.getCScanParameter();
}

void ZENTVQDefectPrimitiveHistogramControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    (void)surface;
    if (getLabelFont() == nullptr) {
        return; // not created
    }
    ZENTMutexLock lock(m_mutex.get(), waitWithoutLimit);
    PlotContext context;
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(this, renderer);
    context.renderer = renderer;
    setPlotMargins(context, plotMargin, plotMargin, 0, 0);
    const std::int32_t axisRow = context.bottom - 1 - static_cast<std::int32_t>(getLabelFont()->getHeight());
    // The window is the primitive's whole value range (zoom 1.0 keeps it
    // inside the histogram's).
    const float scaleMinimum = static_cast<float>(m_minimum >> m_fractionBits);
    const float scaleMaximum = static_cast<float>(m_maximum >> m_fractionBits);
    setScale(context, &m_histogram, scaleMinimum, scaleMaximum, 1.0f, m_fractionBits, m_cScanParameter.getMetric());
    drawBars(context, 0, axisRow);
    drawAxis(context, axisRow);
    drawMouseReadout(context, context.plotLeft, context.plotRight);
}

ZENTVQHistogram ZENTVQDefectPrimitiveHistogramControl::getHistogram() const
{
    ZENTMutexLock lock(m_mutex.get(), waitWithoutLimit);
    return m_histogram;
}

std::int32_t ZENTVQDefectPrimitiveHistogramControl::getFractionBits() const
{
    ZENTMutexLock lock(m_mutex.get(), waitWithoutLimit);
    return m_fractionBits;
}

ZENTCScanParameter ZENTVQDefectPrimitiveHistogramControl::getCScanParameter() const
{
    ZENTMutexLock lock(m_mutex.get(), waitWithoutLimit);
    return m_cScanParameter;
}
