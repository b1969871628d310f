// The evaluation sphere's use of the defect mask and records a generation
// left: preset defects painted into the mask (GenPresetDefect), the
// defective share of a shape dropped on the image (ActiveDefectDrop), which
// also fills the record of each generated rectangle, and the CSV export of
// the records (SaveCSV).
#include "ZENTVQEvaluationSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTImageScan.h"
#include "ZENTMonochromeImage.h"
#include "ZENTRaisedFlag.h"
#include "ZENTReferenceHandles.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The dialog's annotation menu, where the drop statistics are shown.
constexpr std::int32_t statisticsMenu = 3;
// NumberOfDefectPrimitives of the C-scan and of the T-scan block.
constexpr std::int32_t cScanShapeCountIndex = 3267;
constexpr std::int32_t tScanShapeCountIndex = 33607;
// The instance modes of a C-scan and of a T-scan loaded from a file.
constexpr std::int32_t loadedCScanMode = 2;
constexpr std::int32_t loadedTScanMode = 3;
constexpr std::uint32_t numberOfColours = 8;
constexpr std::uint32_t fileTypeCSV = 0x1000;

// Calls visit(p, inImage) for every cell p of the primitive's bounding
// rectangle that the primitive holds.
template <typename Visit> void walk(ZENTVQDefectPrimitive& primitive, const ZENTImageScan& image, Visit visit)
{
    const ZENTRect2 bounds = primitive.getBoundingRect();
    const std::int64_t width = image.getNumberOfUSamples();
    const std::int64_t height = image.getNumberOfVSamples();
    for (std::int32_t v = 0; v < bounds.getdY(); ++v) {
        for (std::int32_t u = 0; u < bounds.getdX(); ++u) {
            const ZENTPoint2 p(bounds.getPoint().getX() + u, bounds.getPoint().getY() + v);
            if (primitive.getIsInside(p)) {
                visit(p, p.getX() >= 0 && p.getY() >= 0 && p.getX() < width && p.getY() < height);
            }
        }
    }
}

// printf-style text in the C locale, as long as it needs to be.
template <typename... Args> std::string printed(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(std::size_t(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

} // namespace

void ZENTVQEvaluationSphere::paintPresetDefect(ZENTVQDefectPrimitive* primitive)
{
    if (primitive == nullptr || primitive == ZENTReferenceHandles::allOnesPointer() || !m_defectMask
        || m_activeImageScan == nullptr) {
        return;
    }
    walk(*primitive, *m_activeImageScan, [&](const ZENTPoint2& p, bool inImage) {
        if (inImage) {
            m_defectMask->setPixel(p.getX(), p.getY(), true);
            ++m_markedPixelCount;
        }
    });
    // A generated rectangle is measured when it is committed, before its
    // own cells are marked: the text shown after the generation counts
    // them.
    if (m_generatingRectangles && primitive == m_lastDroppedPrimitive && getIsShowingStatistics()) {
        pulseDefectFigures(*primitive, getDefectivePercent(*primitive), m_maxDefectivePercent[primitive]);
    }
}

bool ZENTVQEvaluationSphere::getIsShowingStatistics() const
{
    const ZENTVQControlDialog* dialog = getControlDialog();
    return dialog == nullptr || dialog->getCurrentMenu() == statisticsMenu;
}

double ZENTVQEvaluationSphere::getDefectivePercent(ZENTVQDefectPrimitive& primitive) const
{
    std::uint64_t total = 0;
    std::uint64_t defective = 0;
    walk(primitive, *m_activeImageScan, [&](const ZENTPoint2& p, bool inImage) {
        ++total;
        if (inImage && m_defectMask->getPixel(p.getX(), p.getY())) {
            ++defective;
        }
    });
    return total == 0 ? 0.0 : double(defective) * 100.0 / double(total);
}

void ZENTVQEvaluationSphere::pulseDefectFigures(ZENTVQDefectPrimitive& primitive, double percent, double previousMax)
{
    // An image without a valid sample has no share to show.
    const double totalPercent
        = m_validSampleCount == 0 ? 0.0 : double(m_markedPixelCount) * 100.0 / double(m_validSampleCount);
    ZENTString figures;
    figures.format(u"Defective: %4.2lf%%. Max.: %4.2lf%%. Total: %4.2lf%%.", percent, previousMax, totalPercent);
    pulseStatisticsText(primitive.getInfoText(1) + ZENTString("\n") + figures);
}

void ZENTVQEvaluationSphere::updateDefectStatistics(ZENTVQDefectPrimitive* primitive)
{
    // All bits set: ActiveDefectDrop's marker that no shape is dropped.
    const bool none = primitive == nullptr || primitive == ZENTReferenceHandles::allOnesPointer();
    if (none || m_activeImageScan == nullptr || !m_defectMask) {
        if (!m_defectMask) {
            reportWithoutMask(none ? nullptr : primitive);
        }
        return;
    }
    if (!getIsShowingStatistics()) {
        // The figures are read on the Detect page only, but a rectangle
        // being handed out still gets its record: Save CSV writes it.
        fillRecord(*primitive);
        return;
    }
    if (primitive != m_lastDroppedPrimitive) {
        m_maxDefectivePercent.emplace(primitive, 0.0);
    }

    const double percent = getDefectivePercent(*primitive);
    double& recorded = m_maxDefectivePercent[primitive];
    const double previousMax = recorded;
    if (percent > previousMax) {
        recorded = percent;
    }
    pulseDefectFigures(*primitive, percent, previousMax);

    fillRecord(*primitive);

    // Nothing to compare with on an image without a valid sample: the
    // colour stays.
    if (m_validSampleCount != 0) {
        const double limit = getCommitted(indexDefectAreaThreshold).getDouble();
        const std::uint32_t colour = percent <= limit ? m_userColourIndex : (m_userColourIndex + 1) % numberOfColours;
        suggestOwnColour(colour);
    }
    m_lastDroppedPrimitive = primitive;
}

void ZENTVQEvaluationSphere::fillRecord(ZENTVQDefectPrimitive& primitive)
{
    if (!m_generatingRectangles || m_currentRecordIndex >= m_defectRecords.size()) {
        return;
    }
    if (auto* rectangle = dynamic_cast<ZENTVQRectangleDefectPrimitive*>(&primitive)) {
        double dimensions[ZENTVQRectangleDefectPrimitive::numberOfDimensions];
        rectangle->getDimensions(dimensions);
        ZENTVQDefectRecord& record = m_defectRecords[m_currentRecordIndex];
        record.length = dimensions[0];
        record.width = dimensions[1];
        record.area = dimensions[2];
        record.centreU = dimensions[3];
        record.centreV = dimensions[4];
    }
}

bool ZENTVQEvaluationSphere::getHasLoadedDefectShapes() const
{
    if (m_instanceSphere == nullptr) {
        return false;
    }
    const std::int32_t mode = m_instanceSphere->getInstanceMode();
    if (mode != loadedCScanMode && mode != loadedTScanMode) {
        return false;
    }
    const ZENTVQSetting instance(getInstanceSphereIndex());
    for (const std::int32_t index : { cScanShapeCountIndex, tScanShapeCountIndex }) {
        if (instance.hasState(index) && instance.getCurrentSetting(index).getUnsignedLong() > 0) {
            return true;
        }
    }
    return false;
}

void ZENTVQEvaluationSphere::reportWithoutMask(ZENTVQDefectPrimitive* primitive)
{
    if (!getHasLoadedDefectShapes()) {
        pulseStatisticsText(ZENTString(missingIndicationsText));
        return;
    }
    // The scan came from a file with its defect shapes: they are not
    // missing, though the file keeps no mask to measure them against. A
    // dropped one shows what it tells itself; a claim that they are
    // missing, made while the instance was built, is taken back.
    if (primitive != nullptr && getIsShowingStatistics()) {
        pulseStatisticsText(primitive->getInfoText(1));
    } else if (m_saidIndicationsMissing) {
        pulseStatisticsText(ZENTString());
    }
}

void ZENTVQEvaluationSphere::saveDefectRecords()
{
    if (m_defectRecords.empty() || m_instanceSphere == nullptr) {
        return;
    }
    ZENTString path;
    {
        ZENTVQControlRR::Lock renderLock;
        // The chooser hides the main window above the gizmo it is given.
        ZENTGizmo* anchor = getControlDialog();
        if (anchor == nullptr) {
            anchor = getMainWindow();
        }
        if (anchor == nullptr) {
            return;
        }
        std::unique_ptr<ZENTVQExportFileChooser> chooser(
            createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
        if (!chooser->chooseSaveFile(*anchor, ZENTString("Save CSV"), ZENTString(), fileTypeCSV, path)) {
            return;
        }
    }
    writeNamedFile([&] {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        file->open(path, ZENTFileMode(true, false));
        // Each line whole, however long, in the C locale: a decimal comma
        // never enters the file.
        std::string line = "Defect,\"A, mm2\",\"L, mm\",\"W, mm\",\"Cu, mm\",\"Cv, mm\"\n";
        file->write(line.data(), std::uint32_t(line.size()));
        for (std::size_t i = 0; i < m_defectRecords.size(); ++i) {
            const ZENTVQDefectRecord& r = m_defectRecords[i];
            line = printed("%d,%4.01lf,%4.01lf,%4.01lf,%4.01lf,%4.01lf\n", int(i + 1), r.area, r.length, r.width,
                r.centreU, r.centreV);
            file->write(line.data(), std::uint32_t(line.size()));
        }
        file->close();
    });
}
