// The evaluation sphere's defect detection: the active image seen through
// its acceptance threshold, the connected regions, the rectangles the
// generation keeps, and their hand-out to the image-scan sphere through
// GenRect pulses, largest first.
#include "ZENTVQEvaluationSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTConnectedRegionFinder.h"
#include "ZENTGreaterThanThresholdImage.h"
#include "ZENTImageScanLock.h"
#include "ZENTIntegerArithmetic.h"
#include "ZENTLessThanThresholdImage.h"
#include "ZENTMessageBox.h"
#include "ZENTMonochromeImage.h"
#include "ZENTNullThresholdImage.h"
#include "ZENTRaisedFlag.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectGeneration.h"
#include "ZENTVQGeneratedDefectRectangle.h"
#include "ZENTWaitCursor.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t unitSquareMillimetres = 43;

// The pitches of the instance's image: the C-scan's, or the T-scan's where
// the instance has a T-scan block.
constexpr std::int32_t indexCScanPitchU = 2973;
constexpr std::int32_t indexCScanPitchV = 2991;
constexpr std::int32_t indexTScanPitchU = 24095;
constexpr std::int32_t indexTScanPitchV = 24096;

constexpr std::int32_t metricAmplitude = 0;
constexpr std::uint32_t maskAboveThreshold = 0;
constexpr std::uint32_t maskBelowThreshold = 1;

} // namespace

ZENTVQSetting ZENTVQEvaluationSphere::getCommitted(std::int32_t index) const
{
    return ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index);
}

std::int32_t ZENTVQEvaluationSphere::computeThreshold(const ZENTImageScan& image) const
{
    const double fullScale = std::ldexp(1.0, int(image.getNumberOfFractionBits()));
    if (image.getCScanParameter().getMetric() == metricAmplitude) {
        const double dB = getCommitted(indexReferenceAmplitude).convert(unitDecibels, false).getDouble()
            + getCommitted(indexDeltaAmplitude).convert(unitDecibels, false).getDouble();
        const double percent = ZENTVQSetting(getInstanceSphereIndex(), indexReferenceAmplitude, unitDecibels, dB)
                                   .convert(unitPercent, false)
                                   .getDouble();
        return ZENTIntegerArithmetic::truncate(fullScale * (percent / 100.0));
    }
    const double millimetres = getCommitted(indexReferenceTimeOfFlight).convert(unitMillimetres, false).getDouble()
        + getCommitted(indexDeltaTimeOfFlight).convert(unitMillimetres, false).getDouble();
    return ZENTIntegerArithmetic::truncate(fullScale * millimetres / 1000.0);
}

void ZENTVQEvaluationSphere::generateDefectRectangles()
{
    if (m_activeImageScan == nullptr) {
        pulseStatisticsText(ZENTString("No scan selected. Please click on a scan."));
        return;
    }
    ZENTWaitCursor waitCursor;
    const std::int32_t instance = getInstanceSphereIndex();
    ZENTImageScan& image = *m_activeImageScan;

    const std::int32_t threshold = computeThreshold(image);
    const std::uint32_t maskStatus = getCommitted(indexMaskStatus).getUnsignedLong();

    ZENTVQDefectGeneration::Limits limits;
    limits.separationScalar = getCommitted(indexDefectSepScalar).getDouble();
    limits.minimumLength = getCommitted(indexMinDefectLength).convert(unitMillimetres, false).getDouble();
    limits.maximumLength = getCommitted(indexMaxDefectLength).convert(unitMillimetres, false).getDouble();
    limits.maximumArea = getCommitted(indexMaxDefectArea).convert(unitSquareMillimetres, false).getDouble();
    limits.generateAll = getCommitted(indexGenerateAllDefectRects).getBool();
    const bool tScan = ZENTVQSetting(instance).hasState(indexTScanPitchU);
    limits.pitchU = getCommitted(tScan ? indexTScanPitchU : indexCScanPitchU).getDouble();
    limits.pitchV = getCommitted(tScan ? indexTScanPitchV : indexCScanPitchV).getDouble();

    // The regions and the valid samples are read under the image's lock:
    // a live scan writes the image meanwhile.
    std::vector<ZENTConnectedRegionFinder::Region> regions;
    std::uint32_t validSamples = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    {
        ZENTImageScanLock imageLock(&image);
        const ZENTGreaterThanThresholdImage above(&image, threshold);
        const ZENTLessThanThresholdImage below(&image, threshold);
        const ZENTNullThresholdImage none(&image, threshold);
        const IImage<bool>* view = &none;
        if (maskStatus == maskAboveThreshold) {
            view = &above;
        } else if (maskStatus == maskBelowThreshold) {
            view = &below;
        }
        // Without a mask nothing is compared with the threshold: the
        // rectangles, mask and records of an earlier run stay.
        if (maskStatus != maskAboveThreshold && maskStatus != maskBelowThreshold) {
            return;
        }
        ZENTConnectedRegionFinder finder(view);
        finder.findRegions(regions, 0, 0);
        width = std::int32_t(image.getNumberOfUSamples());
        height = std::int32_t(image.getNumberOfVSamples());
        for (std::int32_t v = 0; v < height; ++v) {
            const std::int32_t* row = image.getRow(std::uint32_t(v));
            for (std::int32_t u = 0; u < width; ++u) {
                validSamples += row[u] < ZENTImageScan::reservedValue ? 1u : 0u;
            }
        }
    }

    ZENTVQDefectGeneration generation(limits);
    const std::vector<ZENTVQPointGroupBox> groups = generation.mergeRegions(regions);
    regions.clear();

    suggestOwn(ZENTVQSetting(instance, indexDeleteAllPrimitives, unitMessage, true));
    m_defectMask = std::make_unique<ZENTMonochromeImage>(width, height);
    m_markedPixelCount = 0;
    m_validSampleCount = validSamples;

    bool limitReached = false;
    const std::vector<ZENTVQPointGroupBox> kept = generation.selectRectangles(groups, limitReached);
    if (limitReached) {
        ZENTVQControlRR::Lock renderLock;
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        ZENTString text;
        text.format(u"Maximum number of rectangles reached. The largest %d will be generated.",
            std::int32_t(ZENTVQDefectGeneration::maximumRectangles));
        box->show(ZENTMessageBox::styleInformation, text);
    }

    m_defectRecords.assign(kept.size(), ZENTVQDefectRecord());
    m_currentRecordIndex = 0;
    // The shapes the delete-all took are gone; a new shape may come at the
    // address of an old one and must not inherit its highest share.
    m_maxDefectivePercent.clear();
    m_lastDroppedPrimitive = nullptr;
    if (kept.empty()) {
        // Nothing passed the threshold and limits now set: the text of an
        // earlier rectangle would describe one that is no longer there.
        pulseStatisticsText(ZENTString(noIndicationsText));
        return;
    }
    ZENTRaisedFlag generating(m_generatingRectangles);
    for (auto box = kept.rbegin(); box != kept.rend(); ++box) {
        ZENTString label;
        label.format(u"%d", std::int32_t(m_currentRecordIndex + 1));
        ZENTVQGeneratedDefectRectangle rectangle(*box, label);
        suggestOwn(ZENTVQSetting(instance, indexGenRect, unitPlain, &rectangle));
        suggestOwn(
            ZENTVQSetting(instance, indexGenRect, unitPlain, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr)));
        ++m_currentRecordIndex;
    }
}
