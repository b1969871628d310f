// The C-scan view's flat frame: the early exits, the scale of the image to
// its true physical size (16.16 fixed point), the pan (following the scan
// while it runs), the placement (mirrored for reverse scans), the image
// through the image view's rasteriser, the probe highlight and the memory
// gauge.

#include "ZENTVQCScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTLogEntryHook.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSleeper.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTimer.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Unit codes handed to ZENTVQSetting, convert and readDouble. The same quantity read under another
// code comes back as a different number, so a value and the arithmetic on it must agree on the
// code.
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitZoom = 17;
constexpr std::int32_t unitRatio = 18;
// Reading the pan under these two codes gives it in samples of the image, which is what
// computeExtent subtracts from the sample counts.
constexpr std::int32_t unitSamplesU = 26;
constexpr std::int32_t unitSamplesV = 27;
constexpr std::uint32_t black = 0xFF000000u;
// Value of cScanStateSetting, whereas the next two are values of applicationStateSetting. The two
// settings number their states differently, so these constants must not be compared across them.
constexpr std::int64_t stateScanning = 4;
constexpr std::int64_t applicationLiveIdle = 0;
constexpr std::int64_t applicationScanning = 2;

// Gives the index, 0 or 1, used for the per-adapter rectangles, images and pixel units. A null
// surface counts as the first adapter.
std::uint32_t adapterOfSurface(const ZENTRenderSurface* surface)
{
    return surface != nullptr && surface->getIsOnSecondAdapter() ? 1u : 0u;
}

// A setting's stored value as an unsigned 64-bit number.
std::uint64_t asUnsigned64(const ZENTVQSetting& setting)
{
    // Read directly, because a double holds only 53 significant bits and would round a large
    // 64-bit value.
    if (setting.getType() == ZENTValue::typeUnsignedInt64) {
        return setting.getUnsignedInt64();
    }
    const double value = zentSettingAsDouble(setting);
    // Negative values and NaN both fail the comparison and become 0, which keeps the cast to an
    // unsigned type defined.
    return value > 0.0 ? static_cast<std::uint64_t>(value) : 0;
}

} // namespace

// Frame arithmetic ---------------------------------------------------------------------------

bool ZENTVQCScanControl::computeScale(std::uint64_t zoom, double aspect, std::uint32_t U, std::uint32_t V,
    std::uint32_t pixU, std::uint32_t pixV, std::int64_t availW, std::int64_t availH, FrameScale& scale)
{
    // Cleared first, so that a refused scale leaves zeros behind and not the values of an earlier
    // call.
    scale = FrameScale();
    const double ratio = aspect > 0.0 ? double(zoom) / aspect : 0.0;
    // A zoom below the aspect, or an absurd ratio, has no scale to draw at.
    if (!(ratio >= 1.0 && ratio < 1.8e19) || zoom == 0 || pixU == 0 || pixV == 0 || availW <= 1 || availH <= 1) {
        // The negated test also catches NaN. A ratio of at least 1 keeps t from being 0 as a
        // divisor, and the upper bound lies just under 2^64, so the cast below stays in range.
        return false;
    }
    const auto t = static_cast<std::uint64_t>(ratio);
    // The zoom is 16.16 fixed point, so 65536 means true size. Dividing 2^32 by it gives the
    // reciprocal, again in 16.16. The largest unit is 2^32, so its product with a 32-bit U still
    // fits 64 bits.
    const std::uint64_t unit = (std::uint64_t { 1 } << 32) / t;
    // Samples per screen pixel in 16.16. With zoom 65536, aspect 1, U 1000 and pixU 500 the unit
    // is 65536 and sU is 131072, that is 2.0; an availW of 400 then gives a visU of 800 samples.
    // When U is 0, pixU is the width of a single sample.
    scale.sU = static_cast<std::uint32_t>(U != 0 ? unit * U / pixU : unit / pixU);
    // Computed in 64 bits: the 32-bit product wraps for the widest images.
    scale.visU = static_cast<std::uint32_t>((std::uint64_t(scale.sU) * std::uint64_t(availW)) >> 16);
    // The aspect ratio acts on the U axis only, so V is divided by the plain zoom.
    scale.sV = static_cast<std::uint32_t>(((std::uint64_t { 1 } << 32) / zoom) * V / pixV);
    const std::int64_t visV = (std::int64_t(scale.sV) * availH) >> 16;
    scale.visV = static_cast<std::int32_t>(std::min<std::int64_t>(visV, std::numeric_limits<std::int32_t>::max()));
    // A very large zoom makes the integer division end at 0. Such a scale is refused, because
    // computeExtent divides by both values.
    return scale.sU != 0 && scale.sV != 0;
}

bool ZENTVQCScanControl::computeExtent(const FrameScale& scale, std::uint32_t U, std::uint32_t V, std::uint32_t panU,
    std::uint32_t panV, std::int64_t availW, std::int64_t availH, FrameExtent& extent)
{
    // Turns the scale and pan into the block of samples to read and the pixels it fills. Where the
    // remaining samples overfill the room, the block is cut in proportion.
    extent = FrameExtent();
    if (scale.sU == 0 || scale.sV == 0 || availW <= 1 || availH <= 1) {
        return false;
    }
    // A pan at or beyond the last column or row in use shows nothing.
    const std::int64_t remU = std::int64_t(U) - std::int64_t(panU);
    const std::int64_t remV = std::int64_t(V) - std::int64_t(panV);
    if (remU <= 0 || remV <= 0) {
        return false;
    }
    // Pixel width of everything right of the pan. For U 1000, pan 100 and sU 131072 the 900
    // remaining samples need 450 pixels; with availW 400, srcW becomes 900 * 400 / 450 = 800 and
    // wPx 399. With pan 300 the need is 350 pixels, and all 700 samples are kept.
    std::int64_t wPx = (remU << 16) / scale.sU;
    std::int64_t srcW = remU;
    if (wPx >= availW) {
        // Must run before wPx is overwritten, since it uses the uncut width. The divisor cannot be
        // 0 here: wPx is at least availW, which is above 1.
        srcW = remU * availW / wPx;
        wPx = availW - 1;
    }
    // At least one row of pixels, so that a scan with few V samples stays visible when it scales
    // to less than a pixel.
    std::int64_t hPx = std::max<std::int64_t>((remV << 16) / scale.sV, 1);
    std::int64_t srcH = remV;
    if (hPx >= availH) {
        srcH = remV * availH / hPx;
        hPx = availH - 1;
    }
    // The proportional cut can round down to no rows at all, and one source row is then kept. The
    // width gets no such minimum: an extent without columns makes the method return false.
    if (srcH == 0) {
        srcH = 1;
    }
    extent.srcW = static_cast<std::uint32_t>(srcW);
    extent.wPx = static_cast<std::uint32_t>(wPx);
    extent.srcH = static_cast<std::int32_t>(srcH);
    extent.hPx = static_cast<std::int32_t>(hPx);
    return extent.srcW != 0 && extent.wPx != 0;
}

std::uint32_t ZENTVQCScanControl::toPixels(double metres, bool across, std::uint32_t adapter) const
{
    // Each adapter has its own pair of pixel units, one across and one down, so the same length
    // can give a different pixel count on each screen.
    const std::int32_t unit = across ? (adapter != 0 ? 15 : 13) : (adapter != 0 ? 16 : 14);
    const ZENTVQSetting length(getInstance(), 0, unitMetres, metres);
    const double pixels = zentSettingAsDouble(length.convert(unit, false));
    // Zero stands for a length that is not positive, is NaN or does not fit 32 bits. computeScale
    // refuses a zero pixel size.
    return pixels > 0.0 && pixels < 4294967296.0 ? static_cast<std::uint32_t>(pixels) : 0;
}

// INI values read once ---------------------------------------------------------------------

void ZENTVQCScanControl::readFrameSettings()
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("CScan");
    // The three parts are collected first and packed only after all reads succeed, so a failure
    // halfway cannot leave a mixed colour.
    std::array<std::uint32_t, 3> components { 0, 0, 0 };
    const char* keys[3] = { "probeHighlightRed", "probeHighlightGreen", "probeHighlightBlue" };
    try {
        for (std::size_t i = 0; i < components.size(); ++i) {
            ini->getUnsignedLong(section, ZENTString(keys[i]), components[i]);
        }
    } catch (ZENTException* e) {
        // Without its colour the highlight is off; the frame goes on.
        const std::u16string entry = std::u16string(u"ZENTVQCScanControl probe highlight off: ") + e->getText() + u"\n";
        delete e;
        ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, entry.c_str());
        m_probeHighlightColour = 0;
        return;
    }
    // Packed as red, green, blue with only the low 8 bits of each: 255, 128, 0 gives 0xFF8000. The
    // result 0 means off to drawProbeHighlight, so a configured black also shows no highlight.
    m_probeHighlightColour = ((components[0] & 0xFFu) << 16) | ((components[1] & 0xFFu) << 8) | (components[2] & 0xFFu);
}

// The frame -----------------------------------------------------------------------------------

void ZENTVQCScanControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || surface == nullptr) {
        return;
    }
    // The render lock comes before the view lock, the same order as in the mouse and focus
    // handlers. Taking them the other way round could deadlock against those.
    ZENTControlRR::Lock renderLock(this);
    const std::unique_ptr<ViewLock> viewLock = takeFrameViewLock();
    // Without the view lock this frame is skipped, and nothing has been drawn or changed yet.
    if (!viewLock) {
        return;
    }
    // The flat frame has no 3-D picture to export.
    m_contextSurface.store(nullptr);
    ZENTVQImageScanControl::drawContent(area, surface);
    if (getDisplayMode() != displayModeData || getColourLUT() == nullptr) {
        return;
    }
    // Only view 0 sleeps, although the delay is shared by all the views. It sleeps with both locks
    // held, so input to this view waits as well.
    if (getCScanViewIndex() == 0) {
        std::unique_ptr<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
        sleeper->sleep(s_drawDelay.load());
    }
    const std::uint32_t adapter = adapterOfSurface(surface);
    m_contextRectangles[adapter] = area;
    if (updateRenderMode()) {
        return; // the 3-D-mapped drawing takes over
    }
    ZENTCScanDataSource* source = m_dataSource.load();
    if (source == nullptr) {
        return;
    }
    if (getState() == nullptr) {
        throw new ZENTExceptionVQCScanViewNoVQState();
    }
    const std::int64_t scanState = readLong(cScanStateSetting);
    // Called before the test for missing data, so the view keeps up with the scan state even on
    // frames that end there.
    const std::int32_t code = followScanState(static_cast<std::int32_t>(scanState));
    if (isScanDataUnavailable()) {
        return;
    }
    // A scan whose display has just started must not show the remains of the previous picture.
    if (code == scanDisplayStarted) {
        surface->clear();
    }
    // Placed after the last early return: the live path and the image path below each call
    // endRenderTiming to match it.
    beginRenderTiming();
    applyAcceptanceMask();
    const std::int64_t applicationState = readLong(applicationStateSetting);
    // Outside a scan the arm is put into machine mode 1, and the mode is written only if it
    // differs. A device failure is logged and the frame is still drawn.
    if (isPositionDeviceConnected() && applicationState != applicationScanning) {
        try {
            if (ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()) {
                if (device->getMachineMode() != 1) {
                    device->setMachineMode(1);
                }
            }
        } catch (ZENTException* e) {
            logOncePerKind(e);
        }
    }
    ZENTRenderTarget target;
    target.setRenderSurface(surface);
    if (applicationState == applicationLiveIdle) {
        drawLiveReadout(area, surface);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            endRenderTiming();
            drawDebugOverlay(*renderer);
        }
        target.setRenderSurface(nullptr);
        clearPreviousImages();
        // What the last scan's image had over it goes with it.
        forgetDrawnImage(adapter);
        return;
    }

    // Scale.
    const std::int64_t cw = area.getSize().getdX();
    const std::int64_t ch = area.getSize().getdY();
    const std::int64_t left = getLeftMargin();
    const std::int64_t right = getRightMargin();
    const std::int64_t top = getVerticalMargin();
    const std::int64_t availW = cw - (left + right);
    const std::int64_t availH = ch - 2 * top;
    // Blackens the whole area with its margins, so whatever the image does not cover, or a frame
    // without an image, is left black.
    surface->fillRectangle(area.getPoint(), area.getSize(), black);
    const std::uint32_t U = m_image.getNumberOfUSamples();
    const std::uint32_t V = m_image.getNumberOfVSamples();
    const double pitchU = readDouble(pitchUSetting, unitMetres);
    const double pitchV = readDouble(pitchVSetting, unitMetres);
    const std::uint64_t zoom = asUnsigned64(readSetting(zoomSetting).convert(unitZoom, false));
    const double aspect = readDouble(aspectRatioSetting, unitRatio);
    std::uint32_t pixU = 0;
    if (U != 0) {
        // At least 1 pixel, since a scan narrower than that would otherwise round to 0 and be
        // refused by computeScale.
        pixU = std::max<std::uint32_t>(toPixels(double(U) * pitchU, true, adapter), 1);
    } else {
        // With no U samples yet the width of one sample sets the scale. That still gives
        // followScanRegion a visible size, while computeExtent finds no samples and draws nothing.
        pixU = toPixels(pitchU, true, adapter);
    }
    const std::uint32_t pixV = toPixels(double(V) * pitchV, false, adapter);
    FrameScale scale;
    FrameExtent extent;
    std::int32_t panU = 0;
    std::int32_t panV = 0;
    bool drawsImage = computeScale(zoom, aspect, U, V, pixU, pixV, availW, availH, scale);

    // Pan and extent.
    if (drawsImage) {
        if (scanState == stateScanning) {
            // During a scan the pan settings are not read; the pan is worked out from the number
            // of samples that fit the view. visU is capped because the parameter is signed.
            followScanRegion(
                static_cast<std::int32_t>(std::min<std::uint32_t>(scale.visU, 0x7FFFFFFF)), scale.visV, panU, panV);
        } else {
            panU = static_cast<std::int32_t>(std::min<std::uint64_t>(
                asUnsigned64(readSetting(panUSetting).convert(unitSamplesU, false)), 0x7FFFFFFF));
            panV = static_cast<std::int32_t>(std::min<std::uint64_t>(
                asUnsigned64(readSetting(panVSetting).convert(unitSamplesV, false)), 0x7FFFFFFF));
        }
        drawsImage = computeExtent(scale, U, V, static_cast<std::uint32_t>(std::max(panU, 0)),
            static_cast<std::uint32_t>(std::max(panV, 0)), availW, availH, extent);
    }

    // Placement and image.
    ZENTRenderer* renderer = nullptr;
    {
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        if (drawsImage) {
            ImageMapping m;
            const ZENTPoint2 corner = area.getPoint();
            if (m_isReverseScanRender.load()) {
                // A mirrored image starts at the last pixel inside the right margin and has a
                // negative width. With corner 0, cw 420, both side margins 10 and wPx 399 it
                // starts at x 409 and runs left to 11.
                m.screenCorner = ZENTPoint2(static_cast<std::int32_t>(corner.getX() + cw - right - 1),
                    static_cast<std::int32_t>(corner.getY() + top));
                m.screenSize = ZENTSize2(-static_cast<std::int32_t>(extent.wPx), extent.hPx);
            } else {
                m.screenCorner = ZENTPoint2(
                    static_cast<std::int32_t>(corner.getX() + left), static_cast<std::int32_t>(corner.getY() + top));
                m.screenSize = ZENTSize2(static_cast<std::int32_t>(extent.wPx), extent.hPx);
            }
            m.dataOrigin = ZENTPoint2(panU, panV);
            m.dataSize = ZENTSize2(static_cast<std::int32_t>(extent.srcW), extent.srcH);
            m.image = &m_image;
            m.surface = surface;
            m.colourLUT = getColourLUT();
            m_isImageDrawn.store(true);
            drawImage(m, false, false);
            // Drawn after drawImage so that the crosses lie on top of the image, and only while
            // the application is scanning.
            if (applicationState == applicationScanning) {
                drawProbeHighlight(*renderer, m);
            }
        }
        endRenderTiming();
        drawDebugOverlay(*renderer);
        if (drawsImage) {
            eraseVacatedArea(surface);
        }
    }
    target.setRenderSurface(nullptr);
}

void ZENTVQCScanControl::drawProbeHighlight(ZENTRenderer& renderer, const ImageMapping& m)
{
    const std::uint32_t rgb = m_probeHighlightColour;
    const ZENTCScan::QuadIntersectionSequence& records = m_image.getQuadIntersections();
    // Besides the switched-off colour this rejects an empty data size, which would be a divisor
    // below, and an empty record list, before record 0 is looked at. A negative U in the first
    // record suppresses all crosses.
    if (m.dataSize.getdX() <= 0 || m.dataSize.getdY() <= 0 || rgb == 0 || records.getSize() == 0
        || records.getAt(0).second.getCentre().getU() < 0) {
        return;
    }
    const std::uint32_t colour = black | rgb;
    const std::int64_t ox = m.screenCorner.getX();
    const std::int64_t oy = m.screenCorner.getY();
    const std::int64_t dx = m.screenSize.getdX();
    const std::int64_t dy = m.screenSize.getdY();
    const std::int64_t lx = m.dataOrigin.getX();
    const std::int64_t ly = m.dataOrigin.getY();
    const std::int64_t sx = m.dataSize.getdX();
    const std::int64_t sy = m.dataSize.getdY();
    // The clip rectangle of the image, also when it is mirrored.
    const ZENTRect2 clip(
        ZENTPoint2(static_cast<std::int32_t>(dx < 0 ? ox + dx + 1 : ox), static_cast<std::int32_t>(oy)),
        ZENTSize2(static_cast<std::int32_t>(dx < 0 ? -dx : dx), static_cast<std::int32_t>(dy)));
    // Takes the smaller of the two counts, so the loop stays inside the sequence even if they
    // differ.
    const std::uint32_t count = std::min(m_image.getNumberOfQuadIntersections(), records.getSize());
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& info = records.getAt(i).second;
        const std::int64_t k = info.getUnity();
        if (k == 0) {
            continue; // a record without a unit places nothing
        }
        const std::int64_t cu = info.getCentre().getU();
        const std::int64_t cv = info.getCentre().getV();
        // Centres are fixed-point numbers in which k stands for one sample, so each arm of the
        // cross is two samples long at whatever scale the image has.
        const std::int64_t d = 2 * k;
        const auto toScreen = [&](std::int64_t p, std::int64_t q) {
            // The second term adds half a sample, so the point falls in the middle of its cell.
            // With k 256, ox 10, lx 100, dx 400, sx 800 and p 76800 (sample 300) the quotient is
            // 20531200 / 204800 = 100, so x is 110. A negative dx runs leftwards by the same
            // formula.
            const std::int64_t x = ox + ((p - lx * k) * dx + (dx >> 1) * k) / (sx * k);
            const std::int64_t y = oy + ((q - ly * k) * dy + (dy >> 1) * k) / (sy * k);
            return ZENTPoint2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        };
        const ZENTPoint2 centre = toScreen(cu, cv);
        for (const ZENTPoint2& end :
            { toScreen(cu + d, cv), toScreen(cu, cv - d), toScreen(cu - d, cv), toScreen(cu, cv + d) }) {
            renderer.drawLine(centre, end, colour, nullptr, nullptr, 0, &clip);
        }
    }
}

// The memory gauge ----------------------------------------------------------------------------

const std::array<std::uint32_t, 768>& ZENTVQCScanControl::getMemoryGaugeColours()
{
    // Built on the first call and then shared. Each third of the table blends two neighbouring
    // keys: steady green, green to yellow, yellow to red.
    static const std::array<std::uint32_t, 768> ramp = [] {
        constexpr std::array<std::uint32_t, 4> keys { 0x00FF00u, 0x00FF00u, 0xFFFF00u, 0xFF0000u };
        std::array<std::uint32_t, 768> colours {};
        for (std::uint32_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t s = i / 256;
            const std::uint32_t t = i % 256;
            std::uint32_t entry = black;
            for (std::uint32_t shift : { 16u, 8u, 0u }) {
                const std::uint32_t a = (keys[s] >> shift) & 0xFFu;
                const std::uint32_t b = (keys[s + 1] >> shift) & 0xFFu;
                // The weights add up to 256, so a channel equal in both keys keeps its value.
                // Entry 384 has s 1 and t 128: red is 128 * 255 >> 8 = 127 and green stays 255,
                // giving 0xFF7FFF00.
                entry |= (((256 - t) * a + t * b) >> 8) << shift;
            }
            colours[i] = entry;
        }
        return colours;
    }();
    return ramp;
}

void ZENTVQCScanControl::drawMemoryGauge(ZENTRenderer& renderer, const ZENTRect2& area, ZENTRenderSurface* surface,
    double usedPercent, std::uint32_t availableMegabytes)
{
    const std::array<std::uint32_t, 768>& ramp = getMemoryGaugeColours();
    const ImageMapping& m = getCurrentImage(adapterOfSurface(surface));
    const std::int64_t left = std::int64_t(area.getPoint().getX()) + getLeftMargin();
    // The gauge hangs directly under the image last recorded for this adapter, so its place
    // follows the image height and not the bottom of the area.
    const std::int64_t top = std::int64_t(m.screenCorner.getY()) + m.screenSize.getdY();
    const std::int64_t gw = std::int64_t(area.getSize().getdX()) - (getLeftMargin() + getRightMargin());
    std::int64_t gh = getVerticalMargin();
    if (surface != nullptr && top + gh > surface->getSize().getdY()) {
        // Shortened so that the lines end on the last row of the surface.
        gh = surface->getSize().getdY() - top - 1;
    }
    // Must precede the division by gw below.
    if (gw <= 0) {
        return;
    }
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(double(gw) * usedPercent / 100.0), gw);
    // The 768 colours are spread over the full width in 16.16, so a colour belongs to a position
    // and not to the fill. For gw 384 the step is 2.0 entries; at 50 percent 192 lines are drawn,
    // the last with entry 382, and red appears only when the gauge is nearly full.
    const std::uint32_t step = 0x3000000u / static_cast<std::uint32_t>(gw);
    // Plenty means more than one and a half times the threshold: for a threshold of 512, anything
    // above 768.
    const bool plenty = availableMegabytes > ((m_lowMemoryThreshold * 3) >> 1);
    // On for the first half of every 500000 timer counts. Without a timer it stays off, so low
    // memory then shows a steady black bar.
    const bool blinkOn = m_blinkTimer != nullptr && std::uint32_t(m_blinkTimer->getElapsed()) % 500000u < 250000u;
    const bool showsRamp = plenty || blinkOn;
    std::uint32_t j = 0;
    for (std::int64_t i = 0; i < n; ++i, j += step) {
        const std::uint32_t colour = showsRamp ? ramp[std::min<std::uint32_t>(j >> 16, 767)] : black;
        renderer.drawLine(ZENTPoint2(static_cast<std::int32_t>(left + i), static_cast<std::int32_t>(top)),
            ZENTPoint2(static_cast<std::int32_t>(left + i), static_cast<std::int32_t>(top + gh)), colour, nullptr,
            nullptr, 2, nullptr);
    }
}
