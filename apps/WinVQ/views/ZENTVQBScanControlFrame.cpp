// The B-scan view's frame: the fetch, the image geometry of the view modes,
// rows of samples turned into pixels straight in the locked surface, the
// black frame around a moved image, the "Sync." label, and the overlay of
// rulers and current-A-scan ticks.

#include "ZENTVQBScanControl.h"

#include "ZENTBScanDataSource.h"
#include "ZENTBitmapFont.h"
#include "ZENTCriticalSection.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQScanViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t one = 0x10000u; // 1 in 16.16
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;

// A count of pixels, samples or A-scans: cut toward zero into 0 to 2^32 - 1.
std::uint32_t toUnsigned(double value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives 0 and never reaches the cast. A value of 7.9 gives 7, and anything above the 32-bit
    // range gives its largest value.
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min(std::trunc(value), 4294967295.0));
}

std::uint32_t toUnsigned(std::uint64_t value)
{
    // Held to the largest 32-bit value, since a plain cast would wrap: 2^32 would become 0.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

// The magnitude of sample p of a row of n samples; 0 outside the row.
inline std::int32_t magnitudeAt(const std::int16_t* row, std::uint32_t n, std::int64_t p)
{
    // The test against 0 and n comes before the read, so a shifted position outside the row never
    // touches memory. The sample is widened first, so -32768 gives 32768.
    return p >= 0 && p < static_cast<std::int64_t>(n) ? std::abs(std::int32_t { row[p] }) : 0;
}

// Black in the rectangle, held to the clip, on locked pixels.
void fillPixels(std::uint32_t* pixels, std::uint32_t pitch, const ZENTRect2& rectangle, const ZENTRect2& clip)
{
    // The edges are computed in 64 bits because an origin plus a size can exceed 32 bits. The clip
    // has to lie inside the surface, as nothing else bounds the writes.
    const std::int64_t left = std::max<std::int64_t>(rectangle.getPoint().getX(), clip.getPoint().getX());
    const std::int64_t top = std::max<std::int64_t>(rectangle.getPoint().getY(), clip.getPoint().getY());
    const std::int64_t right
        = std::min<std::int64_t>(std::int64_t { rectangle.getPoint().getX() } + rectangle.getSize().getdX(),
            std::int64_t { clip.getPoint().getX() } + clip.getSize().getdX());
    const std::int64_t bottom
        = std::min<std::int64_t>(std::int64_t { rectangle.getPoint().getY() } + rectangle.getSize().getdY(),
            std::int64_t { clip.getPoint().getY() } + clip.getSize().getdY());
    for (std::int64_t y = top; y < bottom; ++y) {
        std::uint32_t* row = pixels + y * pitch;
        // When the rectangle and the clip do not overlap, right is below left. The max turns that
        // into an empty range instead of a backward one.
        std::fill(row + left, row + std::max(left, right), opaqueBlack);
    }
}

// The drawing area held to the surface.
ZENTRect2 clippedArea(const ZENTRect2& area, const ZENTSize2& surface)
{
    // An area from x = -10 with width 100 on a surface 80 wide becomes left 0, right min(90, 80) =
    // 80, width 80. An area wholly outside gets size 0, which drawFrame then turns away as too
    // small.
    const std::int32_t left = std::max(area.getPoint().getX(), 0);
    const std::int32_t top = std::max(area.getPoint().getY(), 0);
    const std::int64_t right
        = std::min<std::int64_t>(std::int64_t { area.getPoint().getX() } + area.getSize().getdX(), surface.getdX());
    const std::int64_t bottom
        = std::min<std::int64_t>(std::int64_t { area.getPoint().getY() } + area.getSize().getdY(), surface.getdY());
    return ZENTRect2(ZENTPoint2(left, top),
        ZENTSize2(static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0)),
            static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top, 0))));
}

} // namespace

// Geometry ------------------------------------------------------------------------------

ZENTVQBScanControl::ImageGeometry ZENTVQBScanControl::fitGeometry(
    std::uint32_t nS, std::uint32_t nA, std::uint32_t w, std::uint32_t h)
{
    ImageGeometry geometry;
    geometry.firstSample = 0;
    geometry.shownSamples = nS;
    // Both w and h must be at least 1 or the subtraction wraps. drawFrame makes sure of at least
    // 2, so there is always one column and one row to draw.
    geometry.columns = w - 1;
    geometry.firstAScan = 0;
    geometry.shownAScans = nA;
    geometry.rows = h - 1;
    return geometry;
}

// Finds how many pixel rows the A-scans from first onward need at the zoom. If they fit, all are
// shown on that many rows; if not, the share that fits is shown on h - 1 rows.
void ZENTVQBScanControl::scaleRows(ImageGeometry& geometry, std::uint32_t nA, std::uint32_t h, std::uint32_t first,
    std::uint32_t c, std::uint32_t hPix, std::uint32_t zoom)
{
    geometry.firstAScan = first;
    if (first >= nA) {
        // Panned beyond the last A-scan: nothing to show.
        geometry.shownAScans = 0;
        geometry.rows = 0;
        return;
    }
    const std::uint64_t remaining = nA - first;
    // A-scans per pixel row at the zoom, in 16.16; the settings' limits keep
    // the divisors from 0, which is guarded all the same.
    const std::uint64_t perRow
        = std::max<std::uint64_t>(((std::uint64_t { c } * one / std::max(hPix, 1u)) * one) / std::max(zoom, 1u), 1);
    // With c = 100, hPix = 400 and zoom 1.0, perRow is 16384, a quarter A-scan per pixel row. From
    // first = 28 of 128 A-scans, 100 remain and need 100 * 65536 / 16384 = 400 rows.
    const std::uint64_t needed = remaining * one / perRow;
    if (needed < h) {
        geometry.shownAScans = static_cast<std::uint32_t>(remaining);
        geometry.rows = static_cast<std::uint32_t>(needed);
    } else {
        // Continuing with 400 rows needed: h = 300 shows 100 * 300 / 400 = 75 A-scans on 299 rows,
        // while h = 500 takes the other branch and shows all 100 on 400 rows.
        geometry.shownAScans = toUnsigned(remaining * h / needed);
        geometry.rows = h - 1;
    }
    // At a small zoom a few A-scans can need less than one row. One row is kept so the image does
    // not vanish and drawImage has a divisor.
    if (geometry.rows == 0) {
        geometry.rows = 1;
    }
}

// The horizontal counterpart of scaleRows. It leaves the geometry untouched when it returns false,
// and computeGeometry then ends the frame.
bool ZENTVQBScanControl::scaleColumns(ImageGeometry& geometry, std::uint32_t nS, std::uint32_t w, std::uint32_t first,
    std::uint32_t wPix, std::uint32_t zoom, std::uint32_t aspect)
{
    if (first >= nS) {
        return false;
    }
    geometry.firstSample = first;
    const std::uint64_t remaining = nS - first;
    // Samples per pixel column in 16.16.
    const std::uint64_t perColumn
        = ((std::uint64_t { 0xFFFFFFFFu } / std::max(zoom, 1u)) * nS / std::max(wPix, 1u)) / std::max(aspect, 1u) + 1;
    // In that example 1000 * 65536 / 131071 gives 500 columns. For w = 800 all 1000 samples are
    // shown on 500 columns; for w = 300 it is 1000 * 300 / 500 = 600 samples on 299 columns.
    const std::uint64_t needed = remaining * one / perColumn;
    if (needed < w) {
        geometry.shownSamples = static_cast<std::uint32_t>(remaining);
        geometry.columns = static_cast<std::uint32_t>(needed);
    } else {
        geometry.shownSamples = toUnsigned(remaining * w / needed);
        geometry.columns = w - 1;
    }
    return true;
}

// Starts from the fitted image and replaces only the axes the mode scales: mode 1 the rows, mode 2
// the columns and the rows. Panning past the last sample returns false, but panning past the last
// A-scan returns true with no rows, so the frame still records an empty image.
bool ZENTVQBScanControl::computeGeometry(ImageGeometry& geometry, std::uint32_t nS, std::uint32_t nA, std::uint32_t w,
    std::uint32_t h, std::uint32_t adapter)
{
    std::int64_t mode = readLong(viewModeSetting);
    if (mode < 0 || mode > 2) {
        // The setting allows 3 (settings files may hold it) but no mode
        // answers it: drawn as the fitted image rather than failing every
        // frame.
        if (!m_loggedViewMode.exchange(true)) {
            ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
                u"ZENTVQBScanControl: b-scan view mode %d is drawn as mode 0\n", static_cast<std::int32_t>(mode));
        }
        mode = 0;
    }
    geometry = fitGeometry(nS, nA, w, h);
    if (mode == 0) {
        return true;
    }
    const std::int32_t instance = getInstance();
    if (mode == 2) {
        // The length of all nS samples in metres is turned into pixel columns of the adapter's
        // display, since the unit of the second conversion depends on the adapter.
        const double length
            = valueOf(ZENTVQSetting(instance, onlineStateSetting, unitSamples, nS).convert(unitMetres, false));
        const std::uint32_t wPix = toUnsigned(
            valueOf(ZENTVQSetting(instance, onlineStateSetting, unitMetres, length).convert(adapter ? 15 : 13, false)));
        const std::uint32_t panU = toUnsigned(readDouble(panUSetting, unitSamples));
        const auto zoom = toUnsigned(readDouble(zoomSetting, 17));
        // Clamped while still 64 bits wide, so a negative or oversized setting cannot wrap in the
        // cast, and the aspect is never 0.
        const auto aspect = static_cast<std::uint32_t>(std::clamp<std::int64_t>(readLong(aspectRatioSetting), 1, 256));
        if (!scaleColumns(geometry, nS, w, panU, wPix, zoom, aspect)) {
            return false;
        }
    }
    const double pitch = valueOf(getVerticalAxisSetting().convert(unitMetres, false));
    const auto c = static_cast<std::uint32_t>(std::clamp<std::int64_t>(readLong(cScanHeightSetting), 0, 0xFFFFFFFF));
    // c A-scans at the vertical pitch give a height in metres, converted to pixel rows with the
    // adapter's own unit. scaleRows only uses the ratio of c to hPix.
    const std::uint32_t hPix
        = toUnsigned(valueOf(ZENTVQSetting(0, 0, unitMetres, double(c) * pitch).convert(adapter ? 16 : 14, false)));
    const std::uint32_t first = toUnsigned(mode == 1 ? readDouble(cScanPanVSetting, 27) : readDouble(panVSetting, 45));
    const std::uint32_t zoom = toUnsigned(mode == 1 ? readDouble(cScanZoomSetting, 17) : readDouble(zoomSetting, 17));
    scaleRows(geometry, nA, h, first, c, hPix, zoom);
    return true;
}

// Rows ------------------------------------------------------------------------------------

std::uint32_t ZENTVQBScanControl::drawRow(const std::int16_t* row, std::uint32_t nS, std::int64_t shift,
    const ImageGeometry& geometry, const ZENTVQBoundedColourLUT& table, std::uint32_t* out, std::uint32_t& lastColour)
{
    const std::uint32_t columns = geometry.columns;
    // Where in the row the first shown sample lies; before 0 while the
    // row's trigger lies before the reference.
    std::int64_t p = std::int64_t { geometry.firstSample } + shift;
    // The starting position is kept because p moves on during the lead-in, while the count of
    // columns with data depends on where the row began.
    const std::int64_t start = p;
    std::uint32_t accumulator = 0;
    std::uint32_t x = 0;

    if (geometry.shownSamples > columns) {
        // Reduced: each column shows the largest magnitude of its group of
        // samples (the first column the first sample alone).
        const auto step = static_cast<std::uint32_t>((std::uint64_t { columns } << 16) / geometry.shownSamples + 1);
        while (p < 0 && x < columns) {
            ++x; // left unwritten
            do {
                ++p;
                accumulator += step;
            } while (accumulator < one);
            accumulator -= one;
        }
        std::int64_t k = columns;
        // A row read from a later start runs out of samples early. With 1000 samples on 500
        // columns and a start of 100, (1000 - 100) * 500 / 1000 = 450 columns have data and the
        // last 50 take the colour of zero. A start past the end gives a negative count, which the
        // clamp makes 0.
        if (start > 0) {
            k = ((std::int64_t { nS } - start) * columns) / std::int64_t { geometry.shownSamples };
            k = std::clamp<std::int64_t>(k, 0, columns);
        }
        const auto withData = static_cast<std::uint32_t>(k);
        if (x < withData) {
            std::int32_t peak = magnitudeAt(row, nS, p);
            for (; x < withData; ++x) {
                // The colour is written before the column's own group is read, so each column
                // shows the peak gathered in the step before it. In the 3, 2, 3, 2 example, column
                // 0 shows sample 0, column 1 the peak of samples 0 to 2 and column 2 that of
                // samples 3 and 4.
                out[x] = table.getColourForValue(peak);
                peak = 0;
                do {
                    peak = std::max(peak, magnitudeAt(row, nS, p));
                    ++p;
                    accumulator += step;
                } while (accumulator < one);
                accumulator -= one;
            }
        }
        const std::uint32_t zero = table.getColourForValue(0);
        for (; x < columns; ++x) {
            out[x] = zero;
        }
        return columns;
    }

    // Magnified: each sample over one or more columns.
    const auto step = static_cast<std::uint32_t>((std::uint64_t { geometry.shownSamples } << 16) / columns + 1);
    // Covers the columns of one sample. x advances even when nothing is written, so the lead-in
    // keeps its width, and the test against columns stops rounding from writing past the row.
    auto writeColumns = [&](std::uint32_t colour, bool write) {
        do {
            if (write && x < columns) {
                out[x] = colour;
            }
            ++x;
            accumulator += step;
        } while (accumulator < one);
        accumulator -= one;
    };
    const std::int64_t end = std::int64_t { geometry.firstSample } + geometry.shownSamples;
    std::int64_t s = geometry.firstSample;
    std::int64_t e = end;
    if (p < 0) {
        // Each sample before the start of the row uses up its columns without writing, so whatever
        // is already on the surface stays there.
        while (p < 0 && s < end) {
            writeColumns(0, false); // left unwritten
            ++p;
            ++s;
        }
    } else if (shift > 0) {
        // The last shift + 1 samples are not read; their columns repeat the last colour drawn.
        // With 100 samples shown from 0 and a shift of 5, samples 0 to 93 are drawn from row
        // positions 5 to 98, and 94 to 99 repeat the final colour.
        e = end - (shift + 1);
    }
    for (; s < e; ++s, ++p) {
        lastColour = table.getColourForValue(magnitudeAt(row, nS, p));
        writeColumns(lastColour, true);
    }
    for (; s < end; ++s) {
        writeColumns(lastColour, true);
    }
    return std::min(x, columns);
}

void ZENTVQBScanControl::drawImage(const ImageSource& source, const ImageGeometry& geometry,
    const ZENTVQBoundedColourLUT& table, std::uint32_t* pixels, std::uint32_t pitch, std::uint32_t& lastColour)
{
    const std::uint32_t nA = source.numberOfAScans;
    // These tests protect the divisions by rows and columns below and the nA - 1 in the loop,
    // which would wrap for an empty B-scan.
    if (geometry.shownSamples == 0 || geometry.columns == 0 || geometry.rows == 0 || nA == 0
        || geometry.firstAScan >= nA) {
        return;
    }
    // A-scans per image row in 16.16. With 75 A-scans on 299 rows the step is 4915200 / 299 + 1 =
    // 16439, so rows 0 to 3 show the first A-scan and row 4, at 65756, moves on to the second.
    const std::uint64_t rowStep = (std::uint64_t { geometry.shownAScans } << 16) / geometry.rows + 1;
    std::uint64_t position = std::uint64_t { geometry.firstAScan } << 16;
    // A row that shows the same A-scan with the same shift as the row above
    // is the same pixels: copied rather than drawn again (an image shows an
    // A-scan on several rows whenever it has more rows than A-scans). Rows
    // with a lead-in leave pixels unwritten and are always drawn.
    std::int64_t previousAScan = -1;
    std::int64_t previousShift = 0;
    const std::uint32_t* previousRow = nullptr;
    std::uint32_t previousWritten = 0;
    for (std::uint32_t y = 0; y < geometry.rows; ++y, position += rowStep) {
        // The last rows may reach one past the A-scans shown: they show the
        // last A-scan there is.
        const auto a = static_cast<std::uint32_t>(std::min<std::uint64_t>(position >> 16, nA - 1));
        // With a trigger at 120 and the reference at 100 the shift is 20: the row is read 20
        // samples later, which puts its trigger in the same column as the reference.
        const std::int64_t shift
            = source.triggers != nullptr ? std::int64_t { source.triggers[a] } - source.reference : 0;
        std::uint32_t* out = pixels + std::uint64_t { y } * pitch;
        if (a == previousAScan && shift == previousShift && previousRow != nullptr) {
            // Copies only the columns the drawn row wrote, so the copy leaves the same pixels
            // untouched.
            std::copy(previousRow, previousRow + previousWritten, out);
            continue;
        }
        // The row of zeros must hold at least numberOfSamples values, because drawRow reads it
        // like any other row. drawFrame grows it before the image is drawn.
        const std::int16_t* row = source.rows[a] != nullptr ? source.rows[a] : source.zeroRow;
        const std::uint32_t written = drawRow(row, source.numberOfSamples, shift, geometry, table, out, lastColour);
        const bool leadIn = std::int64_t { geometry.firstSample } + shift < 0;
        previousAScan = a;
        previousShift = shift;
        previousRow = leadIn ? nullptr : out;
        previousWritten = written;
    }
}

// Frame ---------------------------------------------------------------------------------

ZENTRect2 ZENTVQBScanControl::framedRectangle(const SampleMapping& mapping) const
{
    const std::int32_t left = getLeftMargin();
    const std::int32_t right = getRightMargin();
    const std::int32_t margin = getVerticalMargin();
    return ZENTRect2(ZENTPoint2(mapping.screenOrigin.getX() - left, mapping.screenOrigin.getY() - margin),
        ZENTSize2(mapping.screenSize.getdX() + left + right, mapping.screenSize.getdY() + 2 * margin));
}

void ZENTVQBScanControl::fillFrameBetween(
    ZENTRenderSurface* surface, const ZENTRect2& area, const SampleMapping& previous, const SampleMapping& next)
{
    const ZENTRect2 outer = framedRectangle(previous);
    const ZENTRect2 inner = framedRectangle(next);
    std::uint32_t* pixels = surface->getPixels();
    // The surface gives its pitch in bytes; pixels are 32-bit words, hence the division by 4.
    const auto pitch = static_cast<std::uint32_t>(surface->getPitch() / 4);
    const std::int32_t ol = outer.getPoint().getX();
    const std::int32_t ot = outer.getPoint().getY();
    const std::int32_t orr = ol + outer.getSize().getdX();
    const std::int32_t ob = ot + outer.getSize().getdY();
    // The inner edges are clamped into the outer rectangle, so no band gets a negative size. If
    // the new image covers the old one, or both are equal, all four bands are empty and nothing is
    // blackened. If the width shrinks from 450 to 350, the right band covers columns 350 to 449.
    const std::int32_t il = std::clamp(inner.getPoint().getX(), ol, orr);
    const std::int32_t it = std::clamp(inner.getPoint().getY(), ot, ob);
    const std::int32_t ir = std::clamp(inner.getPoint().getX() + inner.getSize().getdX(), il, orr);
    const std::int32_t ib = std::clamp(inner.getPoint().getY() + inner.getSize().getdY(), it, ob);
    // Bands above and below the inner rectangle, then beside it.
    fillPixels(pixels, pitch, ZENTRect2(ZENTPoint2(ol, ot), ZENTSize2(orr - ol, it - ot)), area);
    fillPixels(pixels, pitch, ZENTRect2(ZENTPoint2(ol, ib), ZENTSize2(orr - ol, ob - ib)), area);
    fillPixels(pixels, pitch, ZENTRect2(ZENTPoint2(ol, it), ZENTSize2(il - ol, ib - it)), area);
    fillPixels(pixels, pitch, ZENTRect2(ZENTPoint2(ir, it), ZENTSize2(orr - ir, ib - it)), area);
}

void ZENTVQBScanControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || surface == nullptr) {
        return;
    }
    ZENTVQColourMappedScanControl::drawContent(area, surface);
    if (getDisplayMode() != displayModeData) {
        return;
    }
    // Everything after this writes straight to pixels, so the area is cut to the surface first.
    // The later fills and the image offset rely on it.
    const ZENTRect2 context = clippedArea(area, surface->getSize());
    // A first look without the draw lock. drawFrame loads the source again under the lock, because
    // setBScanDataSource may have changed it in between.
    if (m_bScanSource.load() == nullptr) {
        surface->fillRectangle(context.getPoint(), context.getSize(), opaqueBlack);
        return;
    }
    try {
        drawFrame(context, surface);
    } catch (ZENTException* e) {
        // A frame that fails skips; the next one tries again.
        logOnce(e);
    }
}

// Fetches the B-scan, works out the geometry, clears what the old image leaves behind, draws the
// new one and then stores its record. The locks are held to the end, so the B-scan, the trigger
// positions and the records stay together for one frame.
void ZENTVQBScanControl::drawFrame(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    ZENTVQBoundedColourLUT* table = getColourLUT();
    if (table == nullptr) {
        return; // the first rebuild has not run yet
    }
    FrameLock frameLock(*this);
    if (!frameLock.getIsHeld()) {
        return;
    }
    ZENTCriticalSectionLock drawLock(m_drawLock.get());
    ZENTBScanDataSource* source = m_bScanSource.load();
    if (source == nullptr) {
        logOnce(new ZENTExceptionVQBScanViewNoBScanSource);
        return;
    }
    if (getState() == nullptr) {
        logOnce(new ZENTExceptionVQBScanViewNoVQState);
        return;
    }

    const bool locked = readLong(lockToTriggerSetting) != 0;
    const auto lw = static_cast<std::uint32_t>(getLeftMargin());
    const auto rw = static_cast<std::uint32_t>(getRightMargin());
    const auto tm = static_cast<std::uint32_t>(getVerticalMargin());
    const auto cw = static_cast<std::uint32_t>(area.getSize().getdX());
    const auto ch = static_cast<std::uint32_t>(area.getSize().getdY());
    // The image needs two columns and two rows; a smaller context shows
    // nothing.
    if (cw < lw + rw + 2 || ch < 2 * tm + 2) {
        return;
    }
    // The size test above keeps both subtractions from wrapping and leaves w and h at 2 or more,
    // as fitGeometry needs.
    const std::uint32_t w = cw - (lw + rw);
    const std::uint32_t h = ch - 2 * tm;
    const std::uint32_t adapter = ZENTVQAScanControl::getMappingIndex(surface);

    beginCaptureTiming();
    const std::uint32_t b = toUnsigned(readDouble(sharedBScanIndexSetting, 44));
    std::int32_t reference = 0;
    // Trigger positions and the reference are requested only when the view is locked to the
    // trigger; the null pointers otherwise leave the view's own values to be reset below.
    source->getBScan(m_bScanClient, b, &m_bScan, locked ? &m_triggerPositions : nullptr, locked ? &reference : nullptr);
    endCaptureTiming();
    beginRenderTiming();

    const std::uint32_t nS = m_bScan.getNumberOfSamples();
    const std::uint32_t nA = m_bScan.getNumberOfAScans();
    // The row only grows and is handed out as const, so its zeros stay valid from frame to frame
    // and a refill is needed only when it is enlarged.
    if (m_zeroRow.getSize() < nS) {
        m_zeroRow.setSize(nS);
        m_zeroRow.fill(0);
    }
    if (m_triggerPositions.getSize() < nA) {
        // The source grows the profile when locked; a short one reads as
        // no shift.
        const std::uint32_t old = m_triggerPositions.getSize();
        m_triggerPositions.setSize(nA);
        for (std::uint32_t a = old; a < nA; ++a) {
            // Filling with the reference makes trigger minus reference 0, so A-scans without a
            // position are drawn unshifted.
            m_triggerPositions[a] = locked ? reference : 0;
        }
    }
    // Positions from an earlier locked frame would still be in the sequence and would shift the
    // rows, so they are set to 0 along with the reference.
    if (!locked) {
        for (std::uint32_t a = 0; a < nA; ++a) {
            m_triggerPositions[a] = 0;
        }
        reference = 0;
    }
    if (nA == 0 || nS == 0) {
        return;
    }

    ImageGeometry geometry;
    if (!computeGeometry(geometry, nS, nA, w, h, adapter)) {
        return;
    }

    const std::int32_t cx = area.getPoint().getX();
    const std::int32_t cy = area.getPoint().getY();
    SampleMapping next;
    next.screenOrigin = ZENTPoint2(cx + getLeftMargin(), cy + getVerticalMargin());
    next.screenSize = ZENTSize2(static_cast<std::int32_t>(geometry.columns), static_cast<std::int32_t>(geometry.rows));
    next.logicalOrigin
        = ZENTPoint2(static_cast<std::int32_t>(geometry.firstSample), static_cast<std::int32_t>(geometry.firstAScan));
    next.logicalSize
        = ZENTSize2(static_cast<std::int32_t>(geometry.shownSamples), static_cast<std::int32_t>(geometry.shownAScans));
    // Copied before the member is overwritten, because both fills below need the old rectangle as
    // well as the new one.
    const SampleMapping previous = m_sampleMappings[adapter];

    m_target.setRenderSurface(surface);
    ZENTRenderer* renderer = nullptr;
    {
        // The pixel pointer is fetched while this drawing is open and is used only inside the
        // scope. The scope ends before the target is detached from the surface.
        ZENTRenderTarget::Drawing drawing(&m_target, renderer);
        std::uint32_t* pixels = surface->getPixels();
        const auto pitch = static_cast<std::uint32_t>(surface->getPitch() / 4);
        // drawMarkedAScan leaves the two indices different after the mark has moved, so a moved
        // mark also causes the left margin to be cleared, even if the image itself stayed in
        // place.
        if (!(next == previous) || m_lastMarkedAScanIndex != m_previousMarkedAScanIndex) {
            // The old image or the old ticks may lie outside the new image.
            fillFrameBetween(surface, area, previous, next);
            fillPixels(
                pixels, pitch, ZENTRect2(ZENTPoint2(cx, cy), ZENTSize2(getLeftMargin(), area.getSize().getdY())), area);
        }

        ImageSource image;
        image.rows = m_bScan.getSamples16();
        image.zeroRow = m_zeroRow.getData();
        image.numberOfAScans = nA;
        image.numberOfSamples = nS;
        image.triggers = &m_triggerPositions[0];
        image.reference = reference;
        std::uint32_t lastColour = 0xFFFFFFFFu;
        // The offset of the image's corner in pixels. The casts rely on cx and cy not being
        // negative, which clippedArea ensures. With cx = cy = 0, a top margin of 20, a left margin
        // of 40 and a pitch of 1024 it is 20 * 1024 + 40 = 20520.
        const std::uint64_t base = (std::uint64_t(std::uint32_t(cy)) + tm) * pitch + std::uint32_t(cx) + lw;
        drawImage(image, geometry, *table, pixels + base, pitch, lastColour);

        endRenderTiming();
        drawDebugOverlay(*renderer);
        if (readLong(lockToTriggerSetting) != 0) {
            drawSyncLabel(*renderer, next);
        }
        // The flag is false on the first frame after sizeChanged and during the image export, when
        // the stored record does not describe what is on this surface.
        if (m_framed[adapter]) {
            fillFrameBetween(surface, area, previous, next);
        }
        // Stored only after the image is drawn. If something above throws, the old record stays,
        // and the next frame still clears the area of the image it describes.
        m_sampleMappings[adapter] = next;
        m_framed[adapter] = true;
    }
    m_target.setRenderSurface(nullptr);
}

void ZENTVQBScanControl::drawSyncLabel(ZENTRenderer& renderer, const SampleMapping& mapping)
{
    if (m_labelFont == nullptr) {
        return;
    }
    const auto f = static_cast<std::int32_t>(m_labelFont->getHeight());
    // One font height in from the top-right corner of the image: with the image at x = 40, 400
    // wide, and a font height of 16, the anchor is at x = 424.
    const ZENTPoint2 point(
        mapping.screenOrigin.getX() + mapping.screenSize.getdX() - f, mapping.screenOrigin.getY() + f);
    renderer.drawText(ZENTString("Sync."), point, 2, m_labelFont, false, true, opaqueBlack, 255, nullptr, 4);
}

// Overlay -------------------------------------------------------------------------------

void ZENTVQBScanControl::drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || getDisplayMode() != displayModeData
        || surface == nullptr) {
        return;
    }
    if (getAreRulersShown()) {
        try {
            // Read again for each overlay, so the ruler follows changes to the settings behind the
            // conversion. A failed conversion is caught below, and the base's overlay is still
            // drawn.
            m_horizontalAxisSetting
                = ZENTVQSetting(getInstance(), onlineStateSetting, unitSamples, 1u).convert(unitMillimetres, false);
            const std::uint32_t adapter = ZENTVQAScanControl::getMappingIndex(surface);
            // Works on a copy, so the margins, rulers and ticks of this overlay all use the same
            // record.
            const SampleMapping mapping = m_sampleMappings[adapter];
            const ZENTVQScanViewport viewport(
                mapping.screenOrigin, mapping.screenSize, mapping.logicalOrigin, mapping.logicalSize);
            eraseMargins(surface, viewport);
            // A target of its own: the overlay takes no view lock, and the
            // image export may be drawing with the frame's target meanwhile.
            ZENTRenderTarget target;
            target.setRenderSurface(surface);
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            drawRulers(*renderer, viewport, true);
            drawMarkedAScan(*renderer, adapter, mapping);
        } catch (ZENTException* exception) {
            logOnce(exception);
        }
    }
    ZENTControlRR::drawOverlay(e, area, surface);
}

void ZENTVQBScanControl::drawMarkedAScan(ZENTRenderer& renderer, std::uint32_t adapter, const SampleMapping& mapping)
{
    std::int32_t y = 0;
    const std::int32_t marked = m_markedAScanIndex.load();
    // An index without a row on this adapter's record draws no ticks and leaves the remembered
    // indices as they are.
    if (!aScanIndexToScreenY(marked, y, adapter)) {
        return;
    }
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t x1 = x0 + mapping.screenSize.getdX();
    const auto t = static_cast<std::int32_t>(getTickLength());
    // The ticks normally point outward from the image edges into the margins. For an image without
    // width they are turned the other way.
    const bool narrow = mapping.screenSize.getdX() < 1;
    renderer.drawLine(ZENTPoint2(narrow ? x0 + t : x0 - t, y), ZENTPoint2(x0, y), markerColour, m_markerTable.get(),
        nullptr, 2, nullptr);
    renderer.drawLine(ZENTPoint2(narrow ? x1 - t : x1 + t, y), ZENTPoint2(x1, y), markerColour, m_markerTable.get(),
        nullptr, 2, nullptr);
    // Keeps the last two marks drawn. Marks 5, 5, 9 leave 5 and 9, which differ, so the next frame
    // clears the left margin; drawing 9 again makes them equal and the clearing stops.
    m_previousMarkedAScanIndex = m_lastMarkedAScanIndex;
    m_lastMarkedAScanIndex = marked;
}

// Looks for new data without drawing. It fetches into a B-scan of its own, so the one the frame
// and the exports use is not replaced, and it asks for no trigger positions.
void ZENTVQBScanControl::tick()
{
    ZENTBScanDataSource* source = m_bScanSource.load();
    if (getIsFrozen() || source == nullptr || !source->getIsLive()) {
        return;
    }
    try {
        const std::uint32_t b = toUnsigned(readDouble(sharedBScanIndexSetting, 44));
        source->getBScan(m_bScanClient, b, &m_tickBScan, nullptr, nullptr);
    } catch (ZENTException* e) {
        delete e; // the drawing meets it again and reports it
        return;
    }
    const std::int16_t* const* rows = m_tickBScan.getSamples16();
    // Without rows the number of A-scans is passed as 0, so the comparison has no row pointers to
    // follow. A render is requested only when the samples are reported as changed, which spares
    // drawing the same B-scan on each tick.
    if (takeChangedSamples(m_tickSamples, rows, rows != nullptr ? m_tickBScan.getNumberOfAScans() : 0,
            m_tickBScan.getNumberOfSamples())) {
        requestRender();
    }
}
