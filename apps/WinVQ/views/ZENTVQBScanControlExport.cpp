// The B-scan view's exports: Ctrl+S writes the last fetched B-scan as a CSV
// file, Ctrl+I a BMP picture of the view drawn into a surface of its own.

#include "ZENTVQBScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTFile.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQFileWriteFailure.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

namespace {

// ZENTVQFileSelector's type bits of the two exports.
constexpr std::uint32_t fileTypeCSV = 0x1000;
constexpr std::uint32_t fileTypeBMP = 0x40;
constexpr double fullScale = 2048.0;

// Appends value in the form of "%f" (six decimals), in the C locale.
void appendFixed(std::string& line, double value)
{
    char buffer[64];
    const std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    line.append(buffer, result.ptr);
}

} // namespace

void ZENTVQBScanControl::keyDown(const ZENTKeyEvent& e)
{
    ZENTGizmo::keyDown(e);
    // Ctrl alone: with Shift, or held down (auto-repeat), nothing.
    if (e.getModifiers() != ZENTKeyEvent::modifierCtrl) {
        return;
    }
    switch (e.getKey()) {
    case 's':
    case 'S': {
        // No frame replaces the B-scan while the file is chosen and written.
        ZENTVQControlRR::Lock renderLock;
        const ZENTString path = chooseExportFile("Choose B-scan filename...", "csv", fileTypeCSV);
        if (path.getLength() != 0) {
            writeNamedFile([&] { exportCSV(path); });
        }
        break;
    }
    case 'i':
    case 'I':
        exportBMP();
        break;
    default:
        break;
    }
}

ZENTString ZENTVQBScanControl::chooseExportFile(const char* title, const char* extension, std::uint32_t fileType)
{
    // The default name is the B-scan's number counted from 1.
    const std::int64_t number = static_cast<std::int64_t>(readDouble(bScanIndexSetting, 44)) + 1;
    ZENTString name;
    name.format(u"%I64d.%S", number, extension);
    std::unique_ptr<ZENTVQExportFileChooser> chooser(
        createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
    ZENTString path;
    if (!chooser->chooseSaveFile(*this, ZENTString(title), name, fileType, path)) {
        return ZENTString();
    }
    return path;
}

void ZENTVQBScanControl::exportCSV(const ZENTString& path)
{
    const std::uint32_t nA = m_bScan.getNumberOfAScans();
    const std::uint32_t nS = m_bScan.getNumberOfSamples();
    if (nA == 0 || nS == 0) {
        return;
    }
    std::int16_t* const* rows = m_bScan.getSamples16();
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(path, ZENTFileMode(true, false));
    // One line per sample index (depth), one value per A-scan, in units of
    // full scale; a missing A-scan writes zeros.
    std::string line;
    for (std::uint32_t i = 0; i < nS; ++i) {
        line.clear();
        for (std::uint32_t a = 0; a < nA; ++a) {
            const std::int32_t sample = rows[a] != nullptr ? rows[a][i] : 0;
            appendFixed(line, sample / fullScale);
            line.append(a + 1 < nA ? ", " : "\n");
        }
        file->write(line.data(), static_cast<std::uint32_t>(line.size()));
    }
    file->close();
}

std::uint32_t ZENTVQBScanControl::exportImageWidth(std::uint32_t numberOfSamples)
{
    // One pixel per sample would make a picture of about 800 MB for the
    // longest A-scans: no wider than the widest monitor shows.
    std::uint32_t widest = minimumExportWidth;
    try {
        std::unique_ptr<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const int displays = info->getNumberOfDisplays();
        for (int i = 0; i < displays; ++i) {
            const ZENTSize2 size = info->getMonitorSize(static_cast<std::uint32_t>(i));
            widest = std::max(widest, static_cast<std::uint32_t>(std::max(size.getdX(), 0)));
        }
    } catch (ZENTException* e) {
        delete e;
    }
    return std::clamp(numberOfSamples, minimumExportWidth, widest);
}

ZENTRenderSurface* ZENTVQBScanControl::drawExportSurface()
{
    const std::uint32_t w = exportImageWidth(m_bScan.getNumberOfSamples());
    const auto width = static_cast<std::int32_t>(getLeftMargin() + w + getRightMargin());
    const auto height = static_cast<std::int32_t>((3 * w) / 4 + 2 * static_cast<std::uint32_t>(getVerticalMargin()));
    std::unique_ptr<ZENTRenderSurface> surface;
    try {
        surface.reset(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
        surface->setSize(ZENTSize2(width, height));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
    } catch (ZENTException* e) {
        ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
            u"ZENTVQBScanControl: no %d x %d surface for the image export: %s\n", width, height, e->getText());
        delete e;
        return nullptr;
    }
    const ZENTRect2 whole(ZENTPoint2(0, 0), surface->getSize());
    {
        // The export's frame must not take the place of the screen's record
        // of adapter 0: it is put back under the same locks.
        DataLock dataLock(*this, -1);
        ZENTCriticalSectionLock drawLock(m_drawLock.get());
        const SampleMapping screen = m_sampleMappings[0];
        const bool framed = m_framed[0];
        m_framed[0] = false;
        drawContent(whole, surface.get());
        drawOverlay(ZENTPaintEvent(false, false, false), whole, surface.get());
        setSampleMapping(0, screen);
        m_framed[0] = framed;
    }
    return surface.release();
}

void ZENTVQBScanControl::exportBMP()
{
    std::unique_ptr<ZENTRenderSurface> surface(drawExportSurface());
    if (!surface) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    const ZENTString path = chooseExportFile("Choose image filename...", "bmp", fileTypeBMP);
    if (path.getLength() != 0) {
        writeNamedFile([&] { surface->saveBitmap(path); });
    }
}
