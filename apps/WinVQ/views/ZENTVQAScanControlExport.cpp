// The A-scan view's exports: Ctrl+S writes the last fetched A-scan as a
// CSV file, Ctrl+I a BMP picture of the view drawn into a surface of its
// own.

#include "ZENTVQAScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTFile.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQFileWriteFailure.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

namespace {

constexpr double fullScale = 2048.0;

} // namespace

void ZENTVQAScanControl::keyDown(const ZENTKeyEvent& e)
{
    ZENTVQScanControl::keyDown(e);
    // Ctrl alone: with Shift, or held down (auto-repeat), nothing.
    if (e.getModifiers() != ZENTKeyEvent::modifierCtrl) {
        return;
    }
    switch (e.getKey()) {
    case 's':
    case 'S': {
        // No frame replaces the A-scan while the file is chosen and written.
        ZENTVQControlRR::Lock renderLock;
        ZENTString path;
        if (chooseExportFile("Choose A-scan filename...", "csv", fileTypeCSV, path)) {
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

bool ZENTVQAScanControl::chooseExportFile(
    const char* title, const char* extension, std::uint32_t fileType, ZENTString& path)
{
    // The B-scan's number counted from 1, then the A-scan's index.
    const auto bScan = static_cast<std::int64_t>(std::max(readDouble(bScanIndexSetting, 44, 0.0), 0.0)) + 1;
    const auto aScan = static_cast<std::int64_t>(std::max(readDouble(aScanIndexSetting, 42, 0.0), 0.0));
    ZENTString name;
    name.format(u"%I64d,%I64d.%S", bScan, aScan, extension);
    std::unique_ptr<ZENTVQExportFileChooser> chooser(
        createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
    return chooser->chooseSaveFile(*this, ZENTString(title), name, fileType, path);
}

void ZENTVQAScanControl::exportCSV(const ZENTString& path)
{
    const std::uint32_t n = m_aScan.getNumberOfSamples();
    if (n == 0) {
        return;
    }
    const std::int16_t* samples = m_aScan.getSamples16();
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(path, ZENTFileMode(true, false));
    // Each line whole, in the form of "%f" (six decimals), in the C locale.
    std::string text;
    char line[64];
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::to_chars_result result
            = std::to_chars(line, line + sizeof line - 1, samples[i] / fullScale, std::chars_format::fixed, 6);
        *result.ptr = '\n';
        text.append(line, result.ptr + 1);
    }
    file->write(text.data(), static_cast<std::uint32_t>(text.size()));
    file->close();
}

ZENTRenderSurface* ZENTVQAScanControl::drawExportSurface()
{
    // The frame's own locks: the A-scan and the screen's record are not
    // touched by a frame on the render thread meanwhile.
    ZENTCriticalSectionLock drawLock(m_drawLock.get());
    DataLock dataLock(*this, -1);
    const std::uint32_t w = ZENTVQBScanControl::exportImageWidth(m_aScan.getNumberOfSamples());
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
            u"ZENTVQAScanControl: no %d x %d surface for the image export: %s\n", width, height, e->getText());
        throw;
    }
    const ZENTRect2 whole(ZENTPoint2(0, 0), surface->getSize());
    // The export's frame must not take the place of the screen's record of
    // adapter 0, which the next screen frame would otherwise start from.
    const SampleMapping screen = m_sampleMappings[0];
    drawContent(whole, surface.get());
    drawOverlay(ZENTPaintEvent(false, false, false), whole, surface.get());
    m_sampleMappings[0] = screen;
    return surface.release();
}

void ZENTVQAScanControl::exportBMP()
{
    // Drawn before the render lock is taken: the frame takes the view's
    // own locks.
    std::unique_ptr<ZENTRenderSurface> surface(drawExportSurface());
    ZENTVQControlRR::Lock renderLock;
    ZENTString path;
    if (chooseExportFile("Choose image filename...", "bmp", fileTypeBMP, path)) {
        writeNamedFile([&] { surface->saveBitmap(path); });
    }
}
