/*
 * Prints text and pictures through cairo: coordinates given in logical units are mapped to printer
 * dots and drawn on the pages of a PDF file. A job runs through startDoc, startPage, the drawing
 * calls, endPage and endDoc, and drawing outside an open page is refused. The mapping, font,
 * colour and alignment live in Impl beside the job and stay set from one job to the next. Text is
 * measured first, then placed, then drawn through the job's context, which startDoc scales so that
 * one unit is one dot. While a job is recorded, what it draws is gathered page by page and handed
 * over when the job ends.
 */
#include "PrintDC.h"

#include "PrintPdfFile.h"
#include "PrintState.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace outside::print {
namespace {

constexpr double pointsPerInch = 72.0;
constexpr double millimetresPerInch = 25.4;

// Where one line of text sits, in dots: its left end, baseline and extent.
struct LineMetrics {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double underlinePosition = 0; // below the baseline
    double underlineThickness = 0;
};

// A mapping with extents of opposite sign flips an axis, so a mapped rectangle can arrive with its
// edges swapped; clipping and alignment need left <= right and top <= bottom.
Rect normalised(Rect r)
{
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// cairo refuses a malformed text by failing the whole drawing context, so
// such bytes are replaced before they get there.
std::string wellFormed(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code each length may carry, indexed by length. E0 80 80 decodes to 0, below
        // 0x800, and is refused as overlong. Surrogates are refused too, and so is zero, since the
        // text is passed on as a C string and would end there.
        const std::uint32_t least[5] = { 0, 0, 0x80, 0x800, 0x10000 };
        ok = ok && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code != 0;
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            // Only the lead byte is given up, and decoding resumes at the next one, so a good
            // character after a broken sequence survives. A refused three-byte sequence such as E0
            // 80 80 becomes three question marks.
            out += '?';
            ++i;
        }
    }
    return out;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double v)
{
    return static_cast<int>(std::lround(v));
}

// Metrics match between the measuring surface and the PDF only unhinted.
void setUnhinted(cairo_t* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

// cairo's simple font selection knows only two weights, so 600 and above becomes bold and anything
// lighter normal.
void selectFace(cairo_t* context, const Font& font)
{
    cairo_select_font_face(context, font.face.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// The font's own underline, as a fraction of its em size.
void underlineOf(cairo_t* context, double& position, double& thickness)
{
    // These stay in force when the font is not a FreeType one or states no usable underline.
    position = 0.106; // the usual figures of a sans face
    thickness = 0.073;
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(context);
    if (cairo_scaled_font_get_type(scaled) != CAIRO_FONT_TYPE_FT) {
        return;
    }
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face != nullptr) {
        if (face->units_per_EM > 0 && face->underline_thickness > 0) {
            // FreeType counts upwards from the baseline and cairo's y grows downwards, hence the
            // sign: -100 in a font of 1000 units per em becomes 0.1 em below the baseline.
            position = -static_cast<double>(face->underline_position) / face->units_per_EM;
            thickness = static_cast<double>(face->underline_thickness) / face->units_per_EM;
        }
        cairo_ft_scaled_font_unlock_face(scaled);
    }
}

// cairo and fontconfig keep font caches for the life of the process; they
// are let go at exit, once no context is left that could still use them,
// so that leak checkers see only what was really lost.
std::atomic<int> g_liveContexts { 0 };

// Resetting cairo's static data while a context is still alive would pull caches from under it, so
// with a device context left at exit the caches are simply kept.
void releaseFontCaches()
{
    if (g_liveContexts.load() == 0) {
        cairo_debug_reset_static_data();
        FcFini();
    }
}

// The exit handler is registered once, by the first device context, however many are made and from
// whichever thread.
void countContext()
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(releaseFontCaches); });
    ++g_liveContexts;
}

} // namespace

struct PrinterDC::Impl {
    Printer printer;

    MapMode mapMode = MapMode::Text;
    // Neither extent may ever hold a zero: the scales divide by the window's, and font and text
    // sizes are divided by the resulting scale. The setters refuse zeros to keep this so.
    Size windowExt { 1, 1 };
    Size viewportExt { 1, 1 };
    Point windowOrg;
    Point viewportOrg;

    Font font;
    Rgb colour;
    unsigned textAlign = taLeft | taTop;

    // Set exactly while a document is open; finishRecord lets it go.
    std::unique_ptr<detail::PdfFile> job;
    bool pageOpen = false;
    // Stays set once a page end has failed, so that endDoc fails the whole document even if later
    // pages succeed.
    bool pageFailed = false;
    bool pageHasImages = false; // such a page is also written as a BMP
    // Taken once in startDoc, so that switching recording on or off in the middle of a job cannot
    // leave a page without its record.
    bool recording = false;
    headless::JobRecord record;

    // A surface of one pixel is enough, as nothing is drawn on it; it lets text be measured while
    // no job is open.
    cairo_surface_t* measureSurface = nullptr;
    cairo_t* measureContext = nullptr;

    explicit Impl(const Printer& p)
        : printer(p)
    {
        countContext();
        measureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        measureContext = cairo_create(measureSurface);
        setUnhinted(measureContext);
    }
    ~Impl()
    {
        cairo_destroy(measureContext);
        cairo_surface_destroy(measureSurface);
        --g_liveContexts;
    }

    // Text mode is one unit to one dot and ignores extents and origins, though they stay stored
    // for the other modes. Otherwise a window of 2100 on a viewport of 4200 gives 2 dots per unit;
    // a negative result flips the axis.
    double scaleX() const { return mapMode == MapMode::Text ? 1.0 : double(viewportExt.cx) / windowExt.cx; }
    double scaleY() const { return mapMode == MapMode::Text ? 1.0 : double(viewportExt.cy) / windowExt.cy; }
    double toDeviceX(double x) const
    {
        return mapMode == MapMode::Text ? x : (x - windowOrg.x) * scaleX() + viewportOrg.x;
    }
    double toDeviceY(double y) const
    {
        return mapMode == MapMode::Text ? y : (y - windowOrg.y) * scaleY() + viewportOrg.y;
    }

    // The font's em size in dots.
    double emSize()
    {
        if (font.height == 0) {
            return printer.dotsPerInchY * 12.0 / pointsPerInch;
        }
        const double height = std::fabs(font.height * scaleY());
        if (font.height < 0) {
            return height;
        }
        // A positive height asks for the whole cell.
        selectFace(measureContext, font);
        // Measured at a large size and divided back, to get the cell as a fraction of the em. The
        // size stays on the measuring context, so applyFont has to set its own afterwards.
        cairo_set_font_size(measureContext, 1000.0);
        cairo_font_extents_t extents;
        cairo_font_extents(measureContext, &extents);
        const double cell = (extents.ascent + extents.descent) / 1000.0;
        return cell > 0 ? height / cell : height;
    }

    // Sets the font on context and measures text with it.
    LineMetrics applyFont(cairo_t* context, const std::string& text, double em)
    {
        selectFace(context, font);
        cairo_set_font_size(context, em);
        cairo_font_extents_t fontExtents;
        cairo_font_extents(context, &fontExtents);
        cairo_text_extents_t textExtents;
        cairo_text_extents(context, text.c_str(), &textExtents);
        LineMetrics m;
        // The advance, not the inked width, so that trailing spaces count in alignment and
        // underline.
        m.width = textExtents.x_advance;
        m.ascent = fontExtents.ascent;
        m.descent = fontExtents.descent;
        underlineOf(context, m.underlinePosition, m.underlineThickness);
        m.underlinePosition *= em;
        m.underlineThickness *= em;
        return m;
    }

    // Draws one line with its left end at x and its baseline at baseline
    // (dots), clipped to clip when given; returns where it landed.
    Rect drawLine(const std::string& text, const LineMetrics& m, double x, double baseline, const Rect* clip)
    {
        cairo_t* context = job->getContext();
        cairo_save(context);
        if (clip != nullptr) {
            cairo_rectangle(context, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
            cairo_clip(context);
        }
        cairo_set_source_rgb(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
        cairo_move_to(context, x, baseline);
        cairo_show_text(context, text.c_str());
        if (font.underline) {
            // The position is the middle of the underline, so half the thickness is taken off to
            // find its top. With an em of 100 and the default figures, a baseline at 1000 gives a
            // bar from 1006.95, 7.3 dots high. It is at least one dot high, so that small text
            // keeps a visible line.
            cairo_rectangle(context, x, baseline + m.underlinePosition - m.underlineThickness / 2, m.width,
                std::max(m.underlineThickness, 1.0));
            cairo_fill(context);
        }
        cairo_restore(context);
        // The full extent of the line, even where clip cut part of it away.
        return Rect { roundToInt(x), roundToInt(baseline - m.ascent), roundToInt(x + m.width),
            roundToInt(baseline + m.descent) };
    }

    // Null when the job is not recorded. The caller must first have checked that a page was
    // started, as back() on an empty list is undefined.
    headless::PageRecord* currentPage() { return recording ? &record.pages.back() : nullptr; }

    // Ends the job whatever its outcome and leaves the device context ready for another startDoc.
    // The PDF object goes here, so anything still needed from it has to be read before.
    void finishRecord(headless::JobRecord::Outcome outcome, std::string path)
    {
        if (recording) {
            record.outcome = outcome;
            record.path = std::move(path);
            detail::keepJobRecord(std::move(record));
        }
        record = {};
        job.reset();
        pageOpen = false;
        pageFailed = false;
    }
};

PrinterDC::PrinterDC(const Printer& printer)
    : m_impl(std::make_unique<Impl>(printer))
{
}

PrinterDC::~PrinterDC()
{
    // Aborting also frees the job's cairo context before Impl is destroyed. Otherwise it would go
    // only after ~Impl had lowered the live count, and the count could read zero too early.
    if (m_impl->job) {
        abortDoc();
    }
}

const Printer& PrinterDC::getPrinter() const
{
    return m_impl->printer;
}

int PrinterDC::getDeviceCaps(int index) const
{
    const Printer& p = m_impl->printer;
    switch (index) {
    case capHorzSize:
        return p.widthMm;
    case capVertSize:
        return p.heightMm;
    case capHorzRes:
        // Millimetres times ten over 254 is inches in whole numbers, rounded down: 210 mm at 600
        // dots per inch gives 1260000 / 254 = 4960 dots.
        return p.widthMm * 10 * p.dotsPerInchX / 254;
    case capVertRes:
        return p.heightMm * 10 * p.dotsPerInchY / 254;
    case capBitsPixel:
        return 32;
    case capLogPixelsX:
        return p.dotsPerInchX;
    case capLogPixelsY:
        return p.dotsPerInchY;
    default:
        return 0;
    }
}

int PrinterDC::startDoc(const std::string& documentName)
{
    Impl& d = *m_impl;
    const Printer& p = d.printer;
    // One job at a time; the resolutions are divided by below, so they must be positive.
    if (d.job || p.dotsPerInchX <= 0 || p.dotsPerInchY <= 0) {
        return -1;
    }
    // The page size goes in as points: 210 x 297 mm is about 595.3 x 841.9.
    d.job = detail::PdfFile::create(getPrintFolder(), documentName, p.widthMm * pointsPerInch / millimetresPerInch,
        p.heightMm * pointsPerInch / millimetresPerInch);
    if (!d.job) {
        return -1;
    }
    cairo_t* context = d.job->getContext();
    setUnhinted(context);
    // The context works in dots.
    cairo_scale(context, pointsPerInch / p.dotsPerInchX, pointsPerInch / p.dotsPerInchY);
    d.recording = detail::getIsRecording();
    d.record = {};
    d.record.documentName = documentName;
    d.record.printerName = p.name;
    return detail::nextJobNumber();
}

int PrinterDC::startPage()
{
    Impl& d = *m_impl;
    if (!d.job || d.pageOpen) {
        return -1;
    }
    d.pageOpen = true;
    d.pageHasImages = false;
    if (d.recording) {
        d.record.pages.emplace_back();
    }
    return 1;
}

int PrinterDC::endPage()
{
    Impl& d = *m_impl;
    if (!d.job || !d.pageOpen) {
        return -1;
    }
    d.pageOpen = false;
    if (headless::PageRecord* page = d.currentPage()) {
        page->mapMode = d.mapMode;
        page->windowExt = d.windowExt;
        page->viewportExt = d.viewportExt;
    }
    const bool withImage = d.pageHasImages && detail::getKeepsPageImages();
    // A scripted failure is asked for first and skips showPage altogether. A resolution of 0 is
    // passed when no page image is wanted.
    if (detail::takePageEndFailure()
        || !d.job->showPage(withImage ? d.printer.dotsPerInchX : 0, withImage ? d.printer.dotsPerInchY : 0)) {
        d.pageFailed = true;
        if (headless::PageRecord* page = d.currentPage()) {
            page->endFailed = true;
        }
        return -1;
    }
    return 1;
}

int PrinterDC::endDoc()
{
    Impl& d = *m_impl;
    if (!d.job) {
        return -1;
    }
    if (d.pageOpen) {
        // The result can be ignored, as a failure is kept in pageFailed and tested next.
        endPage();
    }
    if (d.pageFailed) {
        d.job->discard();
        d.finishRecord(headless::JobRecord::Outcome::Failed, {});
        return -1;
    }
    std::string path = d.job->finish();
    if (path.empty()) {
        d.finishRecord(headless::JobRecord::Outcome::Failed, {});
        return -1;
    }
    // Has to come before finishRecord, which drops the job. Without recording there are no pages
    // and the loop does nothing.
    for (std::size_t index = 0; index < d.record.pages.size(); ++index) {
        d.record.pages[index].imagePath = d.job->getPageImagePath(index);
    }
    d.finishRecord(headless::JobRecord::Outcome::Printed, std::move(path));
    return 1;
}

int PrinterDC::abortDoc()
{
    Impl& d = *m_impl;
    if (!d.job) {
        return -1;
    }
    // A page still open is not ended first, so its record keeps the default mapping.
    d.job->discard();
    d.finishRecord(headless::JobRecord::Outcome::Aborted, {});
    return 1;
}

bool PrinterDC::getIsJobOpen() const
{
    return m_impl->job != nullptr;
}

bool PrinterDC::getIsPageOpen() const
{
    return m_impl->pageOpen;
}

MapMode PrinterDC::setMapMode(MapMode mode)
{
    return std::exchange(m_impl->mapMode, mode);
}

Size PrinterDC::setWindowExt(int cx, int cy)
{
    if (cx == 0 || cy == 0) {
        return m_impl->windowExt; // refused, as a zero extent would divide by zero
    }
    return std::exchange(m_impl->windowExt, Size { cx, cy });
}

Point PrinterDC::setWindowOrg(int x, int y)
{
    return std::exchange(m_impl->windowOrg, Point { x, y });
}

Size PrinterDC::setViewportExt(int cx, int cy)
{
    // A zero would make the scale zero, by which font and text sizes are divided; the extent in
    // force is kept and returned.
    if (cx == 0 || cy == 0) {
        return m_impl->viewportExt;
    }
    return std::exchange(m_impl->viewportExt, Size { cx, cy });
}

Point PrinterDC::setViewportOrg(int x, int y)
{
    return std::exchange(m_impl->viewportOrg, Point { x, y });
}

Point PrinterDC::logicalToDevice(Point point) const
{
    return Point { roundToInt(m_impl->toDeviceX(point.x)), roundToInt(m_impl->toDeviceY(point.y)) };
}

// Corners are mapped one by one and not sorted, so under a flipped axis the result can have top
// below bottom; callers that need order use normalised.
Rect PrinterDC::logicalToDevice(const Rect& rect) const
{
    const Point topLeft = logicalToDevice(Point { rect.left, rect.top });
    const Point bottomRight = logicalToDevice(Point { rect.right, rect.bottom });
    return Rect { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y };
}

Font PrinterDC::makePointFont(int tenthsOfPoint, const std::string& face) const
{
    // Twelve points, given as 120, at 600 dots per inch are 120 * 600 / 720 = 100 dots. At half a
    // dot per unit that becomes a height of -200, negative to ask for the em size. The mapping has
    // to be set before, as a later change rescales the font.
    const double dots = tenthsOfPoint * double(m_impl->printer.dotsPerInchY) / (10 * pointsPerInch);
    Font font;
    font.face = face;
    font.height = -roundToInt(dots / std::fabs(m_impl->scaleY()));
    return font;
}

Font PrinterDC::selectFont(const Font& font)
{
    return std::exchange(m_impl->font, font);
}

Rgb PrinterDC::setTextColor(Rgb colour)
{
    return std::exchange(m_impl->colour, colour);
}

unsigned PrinterDC::setTextAlign(unsigned align)
{
    return std::exchange(m_impl->textAlign, align);
}

int PrinterDC::drawText(const std::string& original, const Rect& rect, unsigned format)
{
    Impl& d = *m_impl;
    if (!d.job || !d.pageOpen) {
        return 0;
    }
    const std::string text = wellFormed(original);
    const Rect box = normalised(logicalToDevice(rect));
    const LineMetrics m = d.applyFont(d.job->getContext(), text, d.emSize());
    // Left and top apply when no flag says otherwise; centre wins over right, and bottom over
    // vertical centre. For a box from 100 to 300 with ascent 80 and descent 20, the baseline is
    // 180 at the top, 280 at the bottom and 230 centred.
    double x = box.left;
    if (format & dtCenter) {
        x = (box.left + box.right) / 2.0 - m.width / 2;
    } else if (format & dtRight) {
        x = box.right - m.width;
    }
    double baseline = box.top + m.ascent;
    if (format & dtBottom) {
        baseline = box.bottom - m.descent;
    } else if (format & dtVCenter) {
        baseline = box.top + (box.bottom - box.top - (m.ascent + m.descent)) / 2 + m.ascent;
    }
    const Rect landed = d.drawLine(text, m, x, baseline, (format & dtNoClip) ? nullptr : &box);
    if (headless::PageRecord* page = d.currentPage()) {
        page->texts.push_back({ headless::TextRecord::Kind::InRect, text, rect, {}, format, d.font, d.colour, landed });
    }
    // The line's height in logical units, at least 1, so that 0 is returned only when nothing
    // could be drawn.
    return std::max(1, roundToInt((m.ascent + m.descent) / std::fabs(d.scaleY())));
}

bool PrinterDC::textOut(int x, int y, const std::string& original)
{
    Impl& d = *m_impl;
    if (!d.job || !d.pageOpen) {
        return false;
    }
    const std::string text = wellFormed(original);
    const LineMetrics m = d.applyFont(d.job->getContext(), text, d.emSize());
    double left = d.toDeviceX(x);
    // All bits of taCenter must be set, and it is tested before taRight, so an alignment that
    // holds only some of them does not centre the text. The baseline test below works the same
    // way.
    if ((d.textAlign & taCenter) == taCenter) {
        left -= m.width / 2;
    } else if (d.textAlign & taRight) {
        left -= m.width;
    }
    double baseline = d.toDeviceY(y);
    if ((d.textAlign & taBaseline) == taBaseline) {
        // the point is on the baseline already
    } else if (d.textAlign & taBottom) {
        baseline -= m.descent;
    } else {
        baseline += m.ascent;
    }
    const Rect landed = d.drawLine(text, m, left, baseline, nullptr);
    if (headless::PageRecord* page = d.currentPage()) {
        page->texts.push_back(
            { headless::TextRecord::Kind::AtPoint, text, {}, Point { x, y }, d.textAlign, d.font, d.colour, landed });
    }
    return true;
}

// Const for the caller, yet it changes the font of the shared measuring context, so two threads
// must not measure on one object at once.
Size PrinterDC::getTextExtent(const std::string& text) const
{
    Impl& d = *m_impl;
    const LineMetrics m = d.applyFont(d.measureContext, wellFormed(text), d.emSize());
    return Size { roundToInt(m.width / std::fabs(d.scaleX())),
        roundToInt((m.ascent + m.descent) / std::fabs(d.scaleY())) };
}

bool PrinterDC::stretchBlt(int x, int y, int width, int height, const Pixels& source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight)
{
    Impl& d = *m_impl;
    // Subtracting instead of adding keeps the bounds test from overflowing: in a picture 100 wide,
    // a source at 30 may be at most 70 wide. The pitch is compared in 64 bits for the same reason,
    // and must hold a full row, which also rules out negative ones.
    const bool inside = source.data != nullptr && sourceX >= 0 && sourceY >= 0 && sourceWidth > 0 && sourceHeight > 0
        && sourceWidth <= source.width - sourceX && sourceHeight <= source.height - sourceY
        && std::int64_t(source.pitch) >= std::int64_t(source.width) * 4;
    if (!d.job || !d.pageOpen || !inside) {
        return false;
    }
    const Rect deviceRect = normalised(logicalToDevice(Rect { x, y, x + width, y + height }));
    // A small target can round to no dots at all. That counts as success, but leaves no record and
    // does not mark the page as holding pictures.
    if (deviceRect.right == deviceRect.left || deviceRect.bottom == deviceRect.top) {
        return true; // nothing to cover
    }
    // This format ignores the top byte of each pixel, so the picture is opaque whatever the source
    // holds there; the recorded copy keeps that byte.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sourceWidth, sourceHeight);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    // cairo requires a flush before its pixels are written directly and mark_dirty after, or it
    // may draw from stale data.
    cairo_surface_flush(image);
    auto* target = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto* from = reinterpret_cast<const unsigned char*>(source.data);
    std::vector<std::uint32_t> kept;
    for (int row = 0; row < sourceHeight; ++row) {
        const unsigned char* line = from + std::size_t(sourceY + row) * source.pitch + std::size_t(sourceX) * 4;
        std::memcpy(target + std::size_t(row) * stride, line, std::size_t(sourceWidth) * 4);
        if (d.recording) {
            const std::size_t at = kept.size();
            kept.resize(at + std::size_t(sourceWidth));
            std::memcpy(kept.data() + at, line, std::size_t(sourceWidth) * 4);
        }
    }
    cairo_surface_mark_dirty(image);

    cairo_t* context = d.job->getContext();
    cairo_save(context);
    // After this one unit is one source pixel: 100 pixels over 400 dots give a scale of 4, on top
    // of the scale from points to dots.
    cairo_translate(context, deviceRect.left, deviceRect.top);
    cairo_scale(context, double(deviceRect.right - deviceRect.left) / sourceWidth,
        double(deviceRect.bottom - deviceRect.top) / sourceHeight);
    cairo_set_source_surface(context, image, 0, 0);
    // Enlarged pixels keep hard edges and their exact colours instead of blending with their
    // neighbours.
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
    cairo_rectangle(context, 0, 0, sourceWidth, sourceHeight);
    cairo_fill(context);
    cairo_restore(context);
    cairo_surface_destroy(image);

    d.pageHasImages = true;
    if (headless::PageRecord* page = d.currentPage()) {
        page->images.push_back({ Rect { x, y, x + width, y + height }, deviceRect,
            Rect { sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight }, std::move(kept) });
    }
    return true;
}

bool PrinterDC::bitBlt(int x, int y, int width, int height, const Pixels& source, int sourceX, int sourceY)
{
    return stretchBlt(x, y, width, height, source, sourceX, sourceY, width, height);
}

} // namespace outside::print
