// The image view's export: the bare image to a bitmap file at one pixel per
// sample, and the report picture (the image at a physical scale, rulers,
// colour bar, defect primitives and the window's title) to the printer or
// to a bitmap file. All of it runs on the user-interface thread.
#include "ZENTVQImageScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTImageScan.h"
#include "ZENTMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// ZENTVQFileSelector's type bit of bitmap files.
constexpr std::uint32_t fileTypeBitmap = 0x40;

constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;

constexpr std::uint32_t smallFontSize = 1024;
constexpr std::uint32_t largeFontSize = 2048;
constexpr std::uint32_t fontColour = 0xFF010101u;
constexpr std::uint32_t fontSecondColour = 0xFF000001u;
constexpr std::uint32_t paperColour = 0xFFFFFFFFu;
constexpr std::uint32_t hatchColour = 0xFF999999u;
constexpr std::uint32_t exportEmptyColour = 0xFFDDDDDDu;
constexpr std::uint32_t titleColour = 0xFF000000u;
// Counted in samples, not pixels, so the margin grows with the scale: at 3 pixels per sample it is
// 72 pixels wide on each side.
constexpr std::int32_t marginSamples = 24;

// The font comes from the factory singleton, and the callers here use the pointer without deleting
// it.
ZENTBitmapFont* exportFont(std::uint32_t size)
{
    return ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), size, fontColour, 0, false, false, fontSecondColour);
}

// Gives the empty samples the export's colour for the scope (the colour is
// shared by every table, so the screen gets its own back afterwards).
class ExportEmptyColour {
public:
    ExportEmptyColour()
        : m_saved(ZENTVQBoundedColourLUT::getNoCoverageColour())
    {
        ZENTVQBoundedColourLUT::setNoCoverageColour(exportEmptyColour);
    }
    // Runs on an exception too, so a failed export still gives the screen its colour back. A copy
    // would restore the colour a second time, hence the deleted copy operations.
    ~ExportEmptyColour() { ZENTVQBoundedColourLUT::setNoCoverageColour(m_saved); }
    ExportEmptyColour(const ExportEmptyColour&) = delete;
    ExportEmptyColour& operator=(const ExportEmptyColour&) = delete;

private:
    std::uint32_t m_saved;
};

// A ZENTException raised while logging is dropped here, so that a failing log does not turn a
// refused export into a thrown one. Exceptions of this kind arrive as pointers and are deleted by
// whoever catches them.
void logExportError(const char16_t* what, const ZENTString& detail)
{
    try {
        ZENTSysLogSingleton::getInstance()->log(
            ZENTSysLogSingleton::levelError, u"ZENTVQImageScanControl: %s%s\n", what, detail);
    } catch (ZENTException* e) {
        delete e;
    }
}

} // namespace

// The bare image ------------------------------------------------------------------------

void ZENTVQImageScanControl::saveImage(const ZENTString& file, bool flip1, bool flip2)
{
    // The picture is drawn tile by tile into a small surface and copied into one packed array,
    // which is then encoded and written. flip1 mirrors the columns and flip2 the rows. Without an
    // image, a colour table or samples it returns without writing a file.
    ZENTWaitCursor wait;
    ZENTImageScan* image = m_currentImage[0].image;
    ZENTVQBoundedColourLUT* table = getColourLUT();
    if (image == nullptr || table == nullptr) {
        return;
    }
    const std::int32_t width = std::int32_t(image->getNumberOfUSamples());
    const std::int32_t height = std::int32_t(image->getNumberOfVSamples());
    if (width <= 0 || height <= 0) {
        return; // no samples: no picture
    }
    // Both factors are widened before the product: 50000 x 50000 samples are 2.5 thousand million,
    // more than a signed 32-bit number holds.
    std::vector<std::uint32_t> picture(std::size_t(width) * std::size_t(height));
    std::unique_ptr<ZENTRenderSurface> tile(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    tile->setMemoryPlacement(ZENTRenderSurface::placementSystem);
    bool made = false;
    for (std::int32_t top = 0; top < height; top += bareImageTileSize) {
        for (std::int32_t left = 0; left < width; left += bareImageTileSize) {
            const ZENTSize2 extent(
                std::min(bareImageTileSize, width - left), std::min(bareImageTileSize, height - top));
            // Tiles at the right and bottom edges can be smaller, so the surface is made again
            // when the extent changes and reused otherwise.
            if (!made || !(tile->getSize() == extent)) {
                tile->setSize(extent);
                tile->create();
                made = true;
            }
            // The render thread records its layouts too.
            ZENTControlRR::Lock renderLock(this);
            // The pixel pointer below is used only while this lock is held. Both locks end with
            // each tile, so the render thread can get in between tiles.
            ZENTRenderSurfaceLock lock(tile.get());
            // Screen size and data size are the same extent, which gives one pixel per sample; the
            // data origin (left, top) picks the tile's part of the image.
            drawExportImage(ZENTVQImageViewport(
                ZENTVQScanViewport(ZENTPoint2(0, 0), extent, ZENTPoint2(left, top), extent), image, tile.get(), table));
            const std::uint32_t* pixels = tile->getPixels();
            // The pitch is in bytes and a pixel has four. Rows are stepped by it because a surface
            // row may be longer than the tile is wide.
            const std::size_t stride = std::size_t(tile->getPitch()) / 4;
            for (std::int32_t y = 0; y < extent.getdY(); ++y) {
                const std::uint32_t* in = pixels + std::size_t(y) * stride;
                // Flipping is done on the whole picture's row, not within the tile: with height
                // 100, top 64 and y 0 the row becomes 99 - 64 = 35.
                const std::int32_t row = flip2 ? height - 1 - (top + y) : top + y;
                std::uint32_t* out = picture.data() + std::size_t(row) * std::size_t(width);
                for (std::int32_t x = 0; x < extent.getdX(); ++x) {
                    out[flip1 ? width - 1 - (left + x) : left + x] = in[x];
                }
            }
        }
    }
    tile.reset();
    std::vector<std::uint8_t> bytes
        = ZENTRenderSurface::encodeBitmap(picture.data(), ZENTSize2(width, height), width * 4, ZENTSize2(-1, -1));
    picture = {};
    ZENTRenderSurface::writeBitmapFile(file, bytes);
}

// False means that no file was chosen, and both callers then stop without writing.
bool ZENTVQImageScanControl::chooseExportFile(ZENTString& path)
{
    std::unique_ptr<ZENTVQExportFileChooser> chooser(
        createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
    return chooser->chooseSaveFile(
        *this, ZENTString("Choose image filename..."), ZENTString("image"), fileTypeBitmap, path);
}

void ZENTVQImageScanControl::saveImageToChosenFile()
{
    ZENTString path;
    {
        // Held for the check and the choice of file, and released before the write, where
        // saveImage takes the lock again for each tile. A view that draws its own surfaces may go
        // on without a recorded image.
        ZENTControlRR::Lock renderLock(this);
        if (m_currentImage[0].image == nullptr && !drawsOwnSurfaces()) {
            return;
        }
        if (!chooseExportFile(path)) {
            return;
        }
    }
    ZENTWaitCursor wait;
    writeNamedFile([&] { saveImage(path, false, false); });
}

// The report picture ------------------------------------------------------------------

void ZENTVQImageScanControl::print(const ZENTPrinterEvent& event)
{
    ZENTWaitCursor wait;
    ZENTPrinterEvent request(event);
    // The fourth flag selects the bitmap file instead of the printer; the print dialog is then
    // suppressed whatever the third flag says.
    const bool toFile = request.getFourthFlag();
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
    surface->setPrintRequest(toFile ? 0 : 1);
    surface->setPrintFitsPage(request.getFirstFlag());
    surface->setPrintKeepsAspectRatio(request.getSecondFlag());
    surface->setPrintShowsDialog(request.getThirdFlag() && !toFile);
    // The printer's path ends here even on success; only a file still needs a name and a write.
    if (!renderForExport(surface.get()) || !toFile) {
        return;
    }
    ZENTControlRR::Lock renderLock(this);
    // renderForExport has released its own lock by now, so the image may have gone in the meantime
    // and is looked up again.
    if (m_currentImage[0].image == nullptr) {
        return;
    }
    // A name in the event comes from the operator's own print command; an
    // empty one is asked for.
    ZENTString name = request.getText();
    if (name.getLength() == 0 && !chooseExportFile(name)) {
        return;
    }
    ZENTWaitCursor writing;
    writeNamedFile([&] { surface->saveBitmap(name); });
}

// Sizes the surface from the cell lengths, then draws the image and its surroundings under the
// render lock and the data mutexes. The surface holds a finished picture only when the result is
// true.
bool ZENTVQImageScanControl::renderForExport(ZENTRenderSurface* surface)
{
    ZENTVQBoundedColourLUT* table = getColourLUT();
    if (table == nullptr || surface == nullptr) {
        return false;
    }
    ZENTControlRR::Lock renderLock(this);
    // Declared outside the try block so that both locks last until the function returns. A view
    // may have neither mutex; if the second times out, the first is released on the way out.
    std::unique_ptr<ZENTMutexLock> first;
    std::unique_ptr<ZENTMutexLock> second;
    try {
        if (ZENTMutex* mutex = getFirstMutex()) {
            first = std::make_unique<ZENTMutexLock>(mutex, dataMutexTimeoutMs);
        }
        if (ZENTMutex* mutex = getSecondMutex()) {
            second = std::make_unique<ZENTMutexLock>(mutex, dataMutexTimeoutMs);
        }
    } catch (ZENTExceptionMutexLockTimedOut* e) {
        delete e;
        logExportError(u"the view's data stayed busy; nothing exported", ZENTString());
        return false;
    }
    ZENTImageScan* image = m_currentImage[0].image;
    if (image == nullptr) {
        return false;
    }

    // Whole pixels per sample from the cell lengths and the size of a pixel
    // of monitor 0.
    double pitch = 0.0;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        pitch = info->getHorizontalPixelPitch(0);
    }
    const double cellU = convertLength(getHorizontalAxisSetting(), unitMillimetres);
    const double cellV = convertLength(getVerticalAxisSetting(), unitMillimetres);
    // One is added after truncation, so a cell is drawn at least one pixel wide: 0.5 mm at a pitch
    // of 0.2 mm gives 2 + 1 = 3 pixels. An unknown pitch falls back to one.
    const double perSampleU = pitch > 0.0 ? std::trunc(cellU / pitch) + 1.0 : 1.0;
    const double perSampleV = pitch > 0.0 ? std::trunc(cellV / pitch) + 1.0 : 1.0;
    // Computed in floating point so that an oversized picture reaches the check below without
    // integer overflow. 100 samples at 3 pixels give 300 + 144 = 444.
    const double width = image->getNumberOfUSamples() * perSampleU + 2.0 * marginSamples * perSampleU;
    const double height = image->getNumberOfVSamples() * perSampleV + 2.0 * marginSamples * perSampleV;
    // Written as a negated condition so that a NaN, which fails every comparison, is refused as
    // well. The casts to 32-bit integers below rely on this check.
    if (!(width <= exportSizeLimit && height <= exportSizeLimit && perSampleU >= 1.0 && perSampleV >= 1.0)) {
        refuseExport(width, height);
        return false;
    }
    const auto px = static_cast<std::int32_t>(perSampleU);
    const auto py = static_cast<std::int32_t>(perSampleV);
    const ZENTSize2 margin(marginSamples * px, marginSamples * py);
    const ZENTSize2 size(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const double metresU = convertLength(getHorizontalAxisSetting(), unitMetres);
    const double metresV = convertLength(getVerticalAxisSetting(), unitMetres);
    // Truncates samples per metre before multiplying by the pixels: a cell of 0.0003 m at 3 pixels
    // gives 3333 x 3 = 9999. A length of zero or less gives 0.
    const auto perMetre = [](double metres, std::int32_t pixels) {
        return metres > 0.0 ? static_cast<std::int32_t>(std::trunc(1.0 / metres)) * pixels : 0;
    };
    const ZENTString title = getParent() != nullptr ? getParent()->getTitle() : ZENTString();

    ZENTBitmapFont* smallFont = exportFont(smallFontSize);
    ZENTBitmapFont* largeFont = exportFont(largeFontSize);
    ZENTSmartPointer2<ZENTGaussianColourLUT> grey(createFromClassFactory<ZENTGaussianColourLUT>(globalClassFactory));
    grey->setCentreColour(0xFF000000u);
    grey->setOuterColour(0xFFFFFFFFu);
    grey->setNumberOfColours(markerProfileColours);
    grey->setStandardDeviation(markerProfileDeviation);
    grey->buildEntries();

    // Size, resolution and name are set before create, and the paper and hatching go on after it,
    // beneath everything drawn later.
    surface->setSize(size);
    surface->setPrintResolution(ZENTSize2(perMetre(metresU, px), perMetre(metresV, py)));
    surface->setName(title);
    surface->create();
    surface->clear(paperColour);
    surface->hatch(hatchColour);

    ZENTRenderTarget target;
    target.setRenderSurface(surface);
    {
        // Declared before the drawing scope and so destroyed after it: the screen's colour returns
        // once drawing has ended.
        ExportEmptyColour emptyColour;
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        const ZENTSize2 cells(std::int32_t(image->getNumberOfUSamples()), std::int32_t(image->getNumberOfVSamples()));
        // The margin is taken off both sides, which leaves exactly px by py pixels for each
        // sample: 444 - 2 x 72 = 300 for 100 samples.
        const ZENTVQImageViewport v(ZENTVQScanViewport(ZENTPoint2(margin.getdX(), margin.getdY()),
                                        ZENTSize2(size.getdX() - 2 * margin.getdX(), size.getdY() - 2 * margin.getdY()),
                                        ZENTPoint2(0, 0), cells),
            image, surface, table);
        // The image goes first, since the primitives and the rest are drawn over it.
        drawExportImage(v);
        drawDefectPrimitives(*renderer, v);
        drawRulers(*renderer, v, true, grey.get(), smallFont);
        drawColourBar(*renderer, nullptr, v);
        renderer->drawText(title, ZENTPoint2(margin.getdX() / 4, margin.getdY() / 4), 0, largeFont, false, true,
            titleColour, 255, nullptr, 4);
    }
    // The surface belongs to the caller and is detached only after the drawing scope has closed.
    target.setRenderSurface(nullptr);
    return true;
}

void ZENTVQImageScanControl::drawExportImage(const ZENTVQImageViewport& v)
{
    // Drawn as a recorded frame, so that the next frame on the screen erases
    // no vacated area; the screen's own layout stays the current one, since
    // the mouse is mapped through it and the export's surface goes.
    const std::uint32_t adapter = adapterOf(v.surface);
    // Copies, because drawImage overwrites both entries. The callers hold the render lock, so the
    // render thread does not see the export's layout in between.
    const ZENTVQImageViewport screen = m_currentImage[adapter];
    const bool drawn = m_imageDrawn[adapter];
    drawImage(v, false, false);
    m_currentImage[adapter] = screen;
    m_imageDrawn[adapter] = drawn;
    // drawImage has moved the screen's layout into the previous slot; with that emptied,
    // eraseVacatedArea finds no image there and returns at once.
    clearPreviousImages();
}

void ZENTVQImageScanControl::refuseExport(double width, double height)
{
    ZENTString size;
    // The message box takes 32-bit numbers, so a width of 3000000000 is shown as 2147483647; the
    // log line prints the unclamped values.
    const auto clampToInt = [](double value) {
        return static_cast<std::int32_t>(std::min(value, double(std::numeric_limits<std::int32_t>::max())));
    };
    size.format(u"the picture would be %.0f x %.0f pixels, more than %d on a side; nothing exported", width, height,
        exportSizeLimit);
    logExportError(size.getWideString(), ZENTString());
    try {
        ZENTString text;
        // The looked-up text serves as the format string, so its placeholders must take three
        // integers in this order: width, height, limit.
        text.format(getMessageBoxText(ZENTString("ExportPictureTooLarge")).getWideString(), clampToInt(width),
            clampToInt(height), exportSizeLimit);
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, text);
    } catch (ZENTException* e) {
        delete e; // the log has it
    }
}
