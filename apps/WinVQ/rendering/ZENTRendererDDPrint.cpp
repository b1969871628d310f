// ZENTRendererDD: printing a surface's picture at the end of its pass.
//
// The picture goes onto the printer either at the scale its print
// resolution gives (picture pixels per metre of paper) or fitted to the
// page, tiled over as many pages as it needs; each page carries a footer
// line naming the picture and the page's column and row, counted from 1 as
// a reader counts pages.
#include "ZENTRendererDD.h"

#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderWarning.h"
#include "ZENTSysLogSingleton.h"

#include "PrintDC.h"
#include "PrintDialog.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace pr = outside::print;
namespace dd = outside::ddraw;

namespace {

// No selection, no page numbers, copies and collation from the device
// mode, no print-to-file box.
constexpr std::uint32_t printDialogFlags = 0x14000C;
// Margins are in millimetres. The bottom 10 mm are kept free of the picture on every page so that
// the footer has room.
constexpr std::int64_t topMarginMm = 0;
constexpr std::int64_t bottomMarginMm = 10;
// The unit is a tenth of a point, so 100 gives a 10 point footer.
constexpr int footerTenthsOfPoint = 100;

// Logging must not disturb printing: a ZENTException raised while getting or writing the log is
// caught here and deleted, since these exceptions are thrown as pointers. Without a log the reason
// is dropped.
void logWhy(const char16_t* why, const ZENTString& name)
{
    try {
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->log(
                ZENTSysLogSingleton::levelError, u"ZENTRendererDD::printSurface: nothing printed of %s: %s", name, why);
        }
    } catch (ZENTException* e) {
        delete e;
    }
}

std::string utf8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The surface's drawing context for the scope: a read view of its pixels.
class SurfaceDC {
public:
    // A null surface or a failed GetDC leaves the context null, so get() has to be tested before
    // its result is dereferenced.
    explicit SurfaceDC(dd::IDirectDrawSurface7* surface)
        : m_surface(surface)
    {
        if (m_surface != nullptr && dd::FAILED(m_surface->GetDC(&m_dc))) {
            m_dc = nullptr;
        }
    }
    // ReleaseDC runs only for a context that was obtained. Copying is deleted because two holders
    // would release the same context twice.
    ~SurfaceDC()
    {
        if (m_dc != nullptr) {
            m_surface->ReleaseDC(m_dc);
        }
    }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    dd::HDC get() const { return m_dc; }

private:
    dd::IDirectDrawSurface7* m_surface;
    dd::HDC m_dc = nullptr;
};

// sx and sy are picture pixels per metre of paper; the other four are lengths in picture pixels,
// derived from them. setMapping divides by sx and sy, so they must be above zero before it is
// called.
struct Layout {
    std::int64_t sx = 0;
    std::int64_t sy = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t pageWidth = 0;
    std::int64_t pageHeight = 0;
};

// The mapping from picture pixels to printer dots for a page of the extent.
void setMapping(pr::PrinterDC& printer, std::int64_t width, std::int64_t height, const Layout& layout)
{
    // An extent in pixels divided by pixels per metre gives metres, 10000 / 254 turns metres into
    // inches, and the resolution turns inches into dots. With width 1000, sx 5000 and 600 dots per
    // inch: 1000 * 10000 / 254 = 39370, times 600 is 23622000, over 5000 is 4724 dots, which is
    // 0.2 m. Multiplying first, in 64 bits, keeps the rounding small.
    const std::int64_t dpiX = printer.getDeviceCaps(pr::capLogPixelsX);
    const std::int64_t dpiY = printer.getDeviceCaps(pr::capLogPixelsY);
    printer.setMapMode(pr::MapMode::Anisotropic);
    printer.setWindowExt(static_cast<int>(width), static_cast<int>(height));
    printer.setWindowOrg(0, 0);
    printer.setViewportExt(static_cast<int>(width * 10000 / 254 * dpiX / layout.sx),
        static_cast<int>(height * 10000 / 254 * dpiY / layout.sy));
    printer.setViewportOrg(0, 0);
}

} // namespace

void ZENTRendererDD::printSurface(ZENTRenderSurface* surface)
{
    // A surface of another back end, or one with no DirectDraw surface behind it, is passed over
    // without a log entry.
    auto* ddSurface = dynamic_cast<ZENTRenderSurfaceDD*>(surface);
    if (ddSurface == nullptr || ddSurface->getDirectDrawSurface() == nullptr) {
        return;
    }
    const ZENTString name = surface->getName();
    const std::int64_t w = surface->getSize().getdX();
    const std::int64_t h = surface->getSize().getdY();
    const ZENTSize2 resolution = surface->getPrintResolution();
    const std::int64_t rx = resolution.getdX();
    const std::int64_t ry = resolution.getdY();
    const bool fits = surface->getPrintFitsPage();
    const bool keepsAspect = surface->getPrintKeepsAspectRatio();
    if (w <= 0 || h <= 0) {
        logWhy(u"the picture is empty", name);
        return;
    }
    // Actual size needs the resolution, and so does keeping the aspect ratio.
    if ((!fits && (rx <= 0 || ry <= 0)) || (fits && keepsAspect && (rx == 0 || ry == 0))) {
        logWhy(u"no print resolution is set", name);
        return;
    }

    pr::PrintDialog dialog(printDialogFlags);
    // The dialog also appears when the defaults cannot be had, even if the surface did not ask for
    // it. Leaving it by anything but OK ends the call silently.
    if (surface->getPrintShowsDialog() || !dialog.getDefaults()) {
        if (dialog.doModal() != pr::idOk) {
            return;
        }
    }
    std::unique_ptr<pr::PrinterDC> printer = dialog.createPrinterDC();
    if (!printer) {
        return;
    }
    const std::int64_t widthMm = printer->getDeviceCaps(pr::capHorzSize);
    const std::int64_t heightMm = printer->getDeviceCaps(pr::capVertSize);
    // Only the height loses margins; the picture may use the full printable width.
    const std::int64_t usableHeightMm = heightMm - topMarginMm - bottomMarginMm;
    if (widthMm <= 0 || usableHeightMm <= 0) {
        logWhy(u"the printer has no printable area", name);
        return;
    }

    Layout layout;
    if (!fits) {
        layout.sx = rx;
        layout.sy = ry;
    } else if (!keepsAspect) {
        // Each direction is scaled alone so that the picture just fills the page: 2000 pixels on
        // 200 mm give 10000 pixels per metre.
        layout.sx = w * 1000 / widthMm;
        layout.sy = h * 1000 / usableHeightMm;
    } else {
        // The width is fitted first and sy follows from the ratio ry / rx; the resolution's
        // magnitude does not matter here. If the height then overflows, it is fitted instead and
        // sx follows. A 1000 x 2000 picture with equal resolutions on 200 mm by 287 mm usable
        // starts at 5000; 2000000 exceeds 287 * 5000 = 1435000, so both become 2000000 / 287 =
        // 6968.
        std::int64_t sx = w * 1000 / widthMm;
        std::int64_t sy = ry * sx / rx;
        // Too tall is judged against the height left between the margins,
        // so that a picture scaled to fit lies on one page.
        if (h * 1000 > usableHeightMm * sy) {
            sy = h * 1000 / usableHeightMm;
            sx = rx * sy / ry;
        }
        layout.sx = sx;
        layout.sy = sy;
    }
    // Whole-number division can bring a scale down to 0, which setMapping would divide by.
    if (layout.sx <= 0 || layout.sy <= 0) {
        logWhy(u"the scale leaves no usable page", name);
        return;
    }
    layout.top = layout.sy * topMarginMm / 1000;
    layout.bottom = layout.sy * bottomMarginMm / 1000;
    // The added 1 makes up for the divisions rounding down. A 1000 pixel picture fitted to 210 mm
    // gets sx 4761, and 210 * 4761 / 1000 is 999; without the 1, the last pixel column would need
    // a second page.
    layout.pageWidth = widthMm * layout.sx / 1000 + 1;
    layout.pageHeight = heightMm * layout.sy / 1000 - layout.top - layout.bottom + 1;
    if (layout.pageWidth <= 0 || layout.pageHeight <= 0) {
        logWhy(u"the scale leaves no usable page", name);
        return;
    }
    // This is division rounded up, valid because w and h are at least 1: 2500 pixels on pages of
    // 1001 give 2499 / 1001 + 1 = 3 pages.
    const std::int64_t across = (w - 1) / layout.pageWidth + 1;
    const std::int64_t down = (h - 1) / layout.pageHeight + 1;

    // The context stays held until the function returns, because the pixel view built from it is
    // read by every bitBlt below.
    const SurfaceDC surfaceDC(ddSurface->getDirectDrawSurface());
    if (surfaceDC.get() == nullptr) {
        logWhy(u"the surface's pixels cannot be read", name);
        return;
    }
    const dd::SurfaceDC& view = *surfaceDC.get();
    const pr::Pixels pixels { reinterpret_cast<const std::uint32_t*>(view.bits), view.width, view.height, view.pitch };

    // The font is made under a full page's mapping. Later pages change the extents but not the
    // scale, so the one font serves them all.
    setMapping(*printer, layout.pageWidth, layout.pageHeight, layout);
    const pr::Font previousFont = printer->selectFont(printer->makePointFont(footerTenthsOfPoint, "Arial"));
    printer->setTextColor(pr::Rgb { 0, 0, 0 });
    const bool started = printer->startDoc(utf8(ZENTString(u"WinVQ: ") + name)) > 0;
    bool lastEnded = started;
    bool printedPage = false;

    std::int64_t tileY = 0;
    for (std::int64_t row = 0; row < down; ++row) {
        // The last row and column take what is left of the picture, so their tiles can be smaller
        // than a page.
        const std::int64_t tileHeight = std::min(layout.pageHeight, h - tileY);
        std::int64_t tileX = 0;
        for (std::int64_t column = 0; column < across; ++column) {
            const std::int64_t tileWidth = std::min(layout.pageWidth, w - tileX);
            const std::int64_t pageRectWidth = tileWidth;
            const std::int64_t pageRectHeight = tileHeight + layout.top + layout.bottom;
            printer->startPage();
            // Window and viewport shrink together for a smaller tile, so the picture keeps the
            // same scale on each page.
            setMapping(*printer, pageRectWidth, pageRectHeight, layout);
            printer->bitBlt(0, static_cast<int>(layout.top), static_cast<int>(tileWidth), static_cast<int>(tileHeight),
                pixels, static_cast<int>(tileX), static_cast<int>(tileY));
            ZENTString footer;
            footer.format(u"%s: page %d, %d.", name, static_cast<int>(column + 1), static_cast<int>(row + 1));
            // The footer's rectangle is a single point: dtCenter centres the text on it and
            // dtNoClip lets the text run beyond it.
            const int footerX = static_cast<int>(pageRectWidth / 2);
            // The text starts a quarter of the way into the bottom margin, just under the tile.
            // With a tile 2000 high, top 0 and bottom 69, the page is 2069 high and the footer
            // lies at 2069 - 69 + 17 = 2017. Under a short last tile it moves up with the picture.
            const int footerY = static_cast<int>(pageRectHeight - layout.bottom + layout.bottom / 4);
            printer->drawText(utf8(footer), pr::Rect { footerX, footerY, footerX, footerY },
                pr::dtCenter | pr::dtSingleLine | pr::dtNoClip);
            lastEnded = printer->endPage() > 0;
            printedPage = true;
            tileX += tileWidth;
        }
        tileY += tileHeight;
    }

    // The result of the last endPage decides whether the document is completed or aborted.
    if (printedPage ? lastEnded : started) {
        printer->endDoc();
    } else {
        printer->abortDoc();
    }
    printer->selectFont(previousFont);
}
