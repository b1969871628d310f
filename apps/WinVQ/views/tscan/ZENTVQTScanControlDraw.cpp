// The T-scan view's frame: the composite drawn through the span arithmetic,
// each C-scan source over it (clipped when unturned, through the rotated
// rasteriser with its centre mark when turned), the set names dodging the
// mouse, the hovered group's outline with its corner coordinates, and the
// group selection rectangle. Render thread, under the viewport mutex, then
// the data mutex.
#include "ZENTVQTScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScanDataSource.h"
#include "ZENTColourLUT.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTUniversalDataStore.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTScanControlSettings.h"
#include "ZENTVQTScanViewSphere.h"

#include <cmath>
#include <memory>

namespace S = ZENTVQTScanControlSettings;

namespace {

constexpr std::int32_t unitMetres = 7;
// The render-info level is compared with these two thresholds: names appear from 6, and the
// hovered group from 7, so a view that shows the hovered group also shows the names.
constexpr std::int32_t namesLevel = 6;
constexpr std::int32_t hoverLevel = 7;
constexpr std::uint32_t centreColour = 0xFF00FF00u;
constexpr std::uint32_t hoverColour = 0xFF0000FFu;
constexpr std::uint32_t groupColour = 0xFFFF0000u;
constexpr std::int32_t centreArm = 10;
constexpr std::int32_t centreSquareHalf = 2;
constexpr std::int32_t outlineHalfWidth = 2;
constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t justifyRight = 2;
constexpr std::uint32_t tabWidth = 4;
constexpr std::uint32_t opaque = 0xFF;
constexpr std::uint32_t none = 0xFFFFFFFFu;

// The labels' palette, the same entries as the tool tip's.
constexpr std::array<std::uint32_t, 8> labelPalette = ZENTVQImageScanControl::toolTipPalette;

// The line profile's weights as the renderer reads them: through a colour
// table, copied once from the shared alpha table.
class ProfileWeights : public ZENTColourLUT {
public:
    explicit ProfileWeights(const ZENTAlphaLUT* profile)
    {
        // A missing profile gives an empty table. The copy is bounded both by the nominal entry
        // count and by the entries held, so a profile that is not fully filled is not read past
        // its end.
        const std::uint32_t count = profile != nullptr ? profile->getNumberOfEntries() : 0;
        setNumberOfColours(count);
        for (std::uint32_t i = 0; i < count && i < profile->getNumberOfEntriesHeld(); ++i) {
            setColour(i, profile->getEntries()[i]);
        }
    }
    // The entries are the profile's; nothing to rebuild.
    void buildEntries() override { }
};

// The drawing steps call this before mapThrough and ignore its result; without the test they would
// go on with points that were never written.
bool hasData(const ZENTVQImageViewport& v)
{
    return v.dataSize.getdX() != 0 && v.dataSize.getdY() != 0;
}

ZENTRect2 screenRectangle(const ZENTVQImageViewport& v)
{
    return ZENTRect2(v.screenCorner, v.screenSize);
}

// An index outside the palette falls back to entry 0, so a stray colour setting still gives a
// colour.
std::uint32_t paletteEntry(const std::array<std::uint32_t, 8>& palette, std::uint32_t index)
{
    return palette[index < palette.size() ? index : 0];
}

} // namespace

void ZENTVQTScanControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    // These cases leave before any lock is taken, so a frozen view does not hold up the
    // user-interface thread.
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || surface == nullptr) {
        return;
    }
    try {
        // The viewport mutex comes first and the data mutex second. Code that needs both must keep
        // this order, or the two threads can end up waiting for each other.
        ZENTMutexLock viewportLock(s_viewportMutex.get(), dataMutexTimeoutMs);
        ZENTMutexLock dataLock(s_dataMutex.get(), dataMutexTimeoutMs);
        const std::uint32_t adapter = surface->getIsOnSecondAdapter() ? 1 : 0;
        m_drawingRectangles[adapter] = area;
        // The level is chosen anew for each frame, so a change of the verbose state shows with the
        // next one.
        const std::int32_t level = getIsVerbose() ? s_verboseRenderInfoLevel : s_nonVerboseRenderInfoLevel;
        {
            ZENTRenderTarget target;
            target.setRenderSurface(surface);
            {
                ZENTRenderer* renderer = nullptr;
                // Drawing fills in the renderer pointer, which the frame context then
                // dereferences. The inner block ends the drawing before the surface is taken off
                // the target, and the outer one ends the target before eraseVacatedArea works on
                // the same surface.
                ZENTRenderTarget::Drawing drawing(&target, renderer);
                const FrameContext frame { *renderer, area, surface, adapter };
                // The composite must come first: it stores the viewport that the later steps map
                // and clip with. What follows is painted over it, and the selection rectangle,
                // which depends on no level, ends on top.
                drawTScanImage(frame);
                drawCScanSources(frame);
                if (level >= namesLevel) {
                    drawGroupLabels(frame);
                }
                if (level >= hoverLevel) {
                    drawHoverGroup(frame);
                }
                drawGroupRectangle(frame);
            }
            target.setRenderSurface(nullptr);
        }
        eraseVacatedArea(surface);
        m_frameFailed = false;
    } catch (ZENTException* e) {
        // The frame is skipped; the arbitrator keeps drawing the view, and
        // the log hears of it once until a frame succeeds again.
        if (!m_frameFailed) {
            m_frameFailed = true;
            // Logging can throw as well. An exception that left this handler would end the drawing
            // pass, so it is dropped here.
            try {
                ZENTSysLogSingleton::getInstance()->log(
                    ZENTSysLogSingleton::levelError, u"ZENTVQTScanControl: frame skipped: %s\n", e->getText());
            } catch (ZENTException* inner) {
                delete inner;
            }
        }
        // These exceptions are thrown as pointers made with new, so the handler that ends them
        // must delete them.
        delete e;
    }
}

// Composite ----------------------------------------------------------------------------

void ZENTVQTScanControl::drawTScanImage(const FrameContext& frame)
{
    // An early return leaves the adapter's stored viewport as it was, and the later steps go on
    // with the one from the last composite drawn. The exception for a missing source instead ends
    // the whole frame in drawContent.
    ZENTVQBoundedColourLUT* lut = getColourLUT();
    if (lut == nullptr) {
        return;
    }
    if (m_tscanSource == nullptr) {
        throw new ZENTExceptionVQTScanViewNoTScanSource;
    }
    const ZENTCScanParameter parameter = getFocusParameter();
    if (!m_tscanSource->hasTScan(parameter)) {
        return;
    }
    // The composite is fetched into m_tscan for each frame, under the data mutex that
    // getSampleValue, getDataRange and updateHistogram also take, so they do not see it half
    // filled.
    m_tscanSource->getTScan(m_tscanClient, parameter, &m_tscan);
    // Another gate or metric means other values, so the colour table and the cached range, both
    // built from the old ones, are given up together. The new parameter is remembered so that this
    // happens once per change.
    if (parameter != m_lastCScanParameter) {
        requestColourLUTRebuild();
        m_lastCScanParameter = parameter;
        m_rangeIsStale = true;
    }
    applyAcceptanceMask();

    const ZENTPoint2 corner(
        frame.area.getPoint().getX() + getLeftMargin(), frame.area.getPoint().getY() + getVerticalMargin());
    // The left and right margins are separate, while one vertical margin serves top and bottom.
    // The sums are signed 64-bit because a small window can be narrower than its margins: 50
    // pixels less 40 and 20 leaves -10, which clampArea turns into 0 rather than a huge unsigned
    // width.
    const std::int64_t areaWidth = std::int64_t(frame.area.getdX()) - getLeftMargin() - getRightMargin();
    const std::int64_t areaHeight = std::int64_t(frame.area.getdY()) - 2 * std::int64_t(getVerticalMargin());
    const auto clampArea = [](std::int64_t value) { return value < 0 ? 0u : std::uint32_t(value); };

    const ZENTVQSetting context(getStateInstance());
    const auto metresOf
        = [&](std::int32_t index) { return context.getCurrentSetting(index).convert(unitMetres, false).getDouble(); };
    const double pitchU = metresOf(S::pitchU);
    const double pitchV = metresOf(S::pitchV);
    const double panU = metresOf(S::panU);
    const double panV = metresOf(S::panV);
    // The pan is held in metres and becomes whole samples, cut towards zero: 0.0105 m at a pitch
    // of 0.001 m is 10 samples. A pitch of zero or less gives no pan instead of a division by
    // zero.
    const auto samplesOf
        = [](double pan, double pitch) { return pitch > 0.0 ? static_cast<std::int64_t>(std::trunc(pan / pitch)) : 0; };
    const std::int64_t panSamplesU = samplesOf(panU, pitchU);
    const std::int64_t panSamplesV = samplesOf(panV, pitchV);
    const std::uint32_t nU = m_tscan.getNumberOfUSamples();
    const std::uint32_t nV = m_tscan.getNumberOfVSamples();
    // The composite's physical size in pixels of the display drawn on.
    const auto pixelsOf = [&](double metres, std::int32_t unit) {
        // The setting object only serves as a unit converter here: it carries the given length in
        // metres, and nothing is posted. That is why the pitchU index also does for the height.
        return ZENTVQSetting(getStateInstance(), S::pitchU, unitMetres, metres).convert(unit, false).getUnsignedLong();
    };
    // Each adapter has its own pair of pixel units, one across and one down, so the same composite
    // can have different pixel sizes on two displays.
    const std::uint32_t fullWidth = pixelsOf(nU * pitchU, frame.adapter == 0 ? 13 : 15);
    const std::uint32_t fullHeight = pixelsOf(nV * pitchV, frame.adapter == 0 ? 14 : 16);
    const std::uint64_t zoom = context.getCurrentSetting(S::zoom).getUnsignedInt64();
    const double aspect = context.getCurrentSetting(S::aspectRatioFactor).getDouble();
    // The aspect factor acts on the U zoom alone: a factor of 2 halves the zoom across and leaves
    // the zoom down unchanged. A factor of zero or less gives zoom 0 instead of a division by
    // zero.
    const std::uint64_t zoomU = aspect > 0.0 ? static_cast<std::uint64_t>(std::trunc(double(zoom) / aspect)) : 0;

    std::uint32_t shownSamplesU = 0;
    std::uint32_t shownPixelsU = 0;
    std::uint32_t shownSamplesV = 0;
    std::uint32_t shownPixelsV = 0;
    // A pan before the first sample shows nothing rather than wrapping.
    const auto start
        = [](std::int64_t pan) { return pan < 0 ? 0u : std::uint32_t(std::min<std::int64_t>(pan, 0xFFFFFFFF)); };
    // Each axis is fitted by itself and yields a sample count together with the pixels those
    // samples take. The pair sets the scale for everything drawn on top.
    fitSpan(zoomU, fullWidth, clampArea(areaWidth), start(panSamplesU), nU, shownSamplesU, shownPixelsU, true);
    fitSpan(zoom, fullHeight, clampArea(areaHeight), start(panSamplesV), nV, shownSamplesV, shownPixelsV, true);

    const ZENTVQImageViewport record(
        ZENTVQScanViewport(corner, ZENTSize2(std::int32_t(shownPixelsU), std::int32_t(shownPixelsV)),
            ZENTPoint2(std::int32_t(panSamplesU), std::int32_t(panSamplesV)),
            ZENTSize2(std::int32_t(shownSamplesU), std::int32_t(shownSamplesV))),
        &m_tscan, frame.surface, lut);
    drawImage(record, false, false);
    // Stored per adapter, since the displays can differ in size and scale. The later steps place
    // the sets, names and outlines through this record, so it has to be written before they run.
    m_imageViewports[frame.adapter] = record;
}

// Sources -------------------------------------------------------------------------------

void ZENTVQTScanControl::drawCScanSources(const FrameContext& frame)
{
    ZENTVQBoundedColourLUT* lut = getColourLUT();
    if (lut == nullptr || m_numberOfSources == 0) {
        return;
    }
    const ZENTVQImageViewport& v = m_imageViewports[frame.adapter];
    // A composite that was never drawn, or a pan past the image, leaves no
    // room to place the sources in.
    if (!hasData(v)) {
        return;
    }
    const ZENTPoint2 q0 = v.screenCorner;
    const ZENTPoint2 q1(v.screenCorner.getX() + v.screenSize.getdX(), v.screenCorner.getY() + v.screenSize.getdY());
    const ZENTCScanParameter focus = getFocusParameter();
    // Gate 8 stands for no reference. A parameter that is not relative gets it, and the relative
    // flag is derived from the result, so the gate and the flag handed to the sources cannot
    // disagree.
    const std::int32_t reference = focus.getIsRelative() != 0 ? focus.getReferenceGate() : 8;
    const ZENTCScanParameter parameter(focus.getGate(), focus.getMetric(), reference, reference != 8 ? 1 : 0);
    const bool transparent = readBool(S::cScanTransparency);

    for (std::uint32_t i = 0; i < m_numberOfSources; ++i) {
        ZENTCScanDataSource* source = m_cscanSources[i];
        if (source == nullptr) {
            continue;
        }
        // One C-scan buffer serves all the sources, and the record below points at it. Each source
        // must therefore be drawn before the next one is fetched.
        source->getCScan(m_cscanClients[i], parameter, &m_cscan, 1, nullptr, nullptr);
        const CScanSetGeometry g = getCScanSetGeometry(m_cscanSetNumbers[i]);
        // a and b are the set's near and far edges in composite samples, sa and sb the same edges
        // in pixels, with index 0 for U and 1 for V. The 64-bit type keeps the products of pixels
        // and samples from overflowing. The untouched position stays in origin, because clipping
        // moves a.
        std::array<std::int64_t, 2> a { g.positionU, g.positionV };
        std::array<std::int64_t, 2> b { a[0] + g.spanU, a[1] + g.spanV };
        const std::array<std::int64_t, 2> origin = a;
        std::array<std::int64_t, 2> sa {};
        std::array<std::int64_t, 2> sb {};
        const std::array<std::int64_t, 2> corner { v.screenCorner.getX(), v.screenCorner.getY() };
        const std::array<std::int64_t, 2> screen { v.screenSize.getdX(), v.screenSize.getdY() };
        const std::array<std::int64_t, 2> dataOrigin { v.dataOrigin.getX(), v.dataOrigin.getY() };
        const std::array<std::int64_t, 2> data { v.dataSize.getdX(), v.dataSize.getdY() };
        for (std::size_t c = 0; c < 2; ++c) {
            sa[c] = corner[c] + screen[c] * (a[c] - dataOrigin[c]) / data[c];
            sb[c] = corner[c] + screen[c] * (b[c] - dataOrigin[c]) / data[c];
        }
        if (g.theta == 0) {
            const std::array<std::int64_t, 2> lowEdge { q0.getX(), q0.getY() };
            const std::array<std::int64_t, 2> highEdge { q1.getX(), q1.getY() };
            for (std::size_t c = 0; c < 2; ++c) {
                if (sa[c] < lowEdge[c] && sb[c] != sa[c]) {
                    // The data edge moves in step with the screen edge, which keeps the scale. A
                    // set of samples 0 to 200 on pixels -100 to 300, with the low edge at 0, gets
                    // a = 0 + 100 * 200 / 400 = 50.
                    a[c] = a[c] + (lowEdge[c] - sa[c]) * (b[c] - a[c]) / (sb[c] - sa[c]);
                    sa[c] = lowEdge[c];
                }
            }
            for (std::size_t c = 0; c < 2; ++c) {
                if (sb[c] > highEdge[c] && sb[c] != sa[c]) {
                    // This starts from the edges already clipped on the low side. Going on with
                    // that example and a high edge of 200, b = 50 + 200 * 150 / 300 = 150, so 100
                    // samples fill 200 pixels at the old 2 pixels each.
                    b[c] = a[c] + (highEdge[c] - sa[c]) * (b[c] - a[c]) / (sb[c] - sa[c]);
                    sb[c] = highEdge[c];
                }
            }
        }
        const std::int64_t width = sb[0] - sa[0];
        const std::int64_t height = sb[1] - sa[1];
        // A set wholly outside the composite ends up here with a negative size: pixels -100 to -20
        // clipped at 0 give a width of -20.
        if (width <= 0 || height <= 0) {
            continue;
        }
        const auto i32 = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
        // The data origin is counted from the set's own first sample, since the C-scan knows
        // nothing of its position in the composite. For a turned set nothing was clipped and the
        // origin is 0, 0.
        const ZENTVQScanViewport placement(ZENTPoint2(i32(sa[0]), i32(sa[1])), ZENTSize2(i32(width), i32(height)),
            ZENTPoint2(i32(a[0] - origin[0]), i32(a[1] - origin[1])), ZENTSize2(i32(b[0] - a[0]), i32(b[1] - a[1])));
        const ZENTVQImageViewport record(placement, &m_cscan, frame.surface, lut);
        // The division in the clipping can leave pixels without samples: 3 visible pixels of a set
        // with 10 samples on 100 pixels give 3 * 10 / 100 = 0 samples, and there is nothing to
        // draw.
        if (record.dataSize.getdX() <= 0 || record.dataSize.getdY() <= 0) {
            continue;
        }
        if (g.theta == 0) {
            drawImage(record, true, transparent);
        } else {
            // This pivot is in the set's own samples, to match the record, whereas getPivot
            // answers in composite samples. The set is passed on unclipped because its edges no
            // longer run along the viewport's.
            const ZENTPoint2 pivot(std::int32_t(g.centreU), std::int32_t(g.centreV));
            drawRotatedImage(record, g.theta, pivot, transparent);
            drawRotationCentre(frame, record, pivot);
        }
    }
}

void ZENTVQTScanControl::drawRotationCentre(
    const FrameContext& frame, const ZENTVQImageViewport& record, const ZENTPoint2& pivot)
{
    const ZENTRect2 clip = screenRectangle(m_imageViewports[frame.adapter]);
    ZENTPoint2 c(0, 0);
    // The pivot is the one point the turn does not move, so the unturned record already gives its
    // place on the screen. The mark is clipped to the composite's rectangle, since the centre of a
    // turned set may lie outside it.
    if (!mapThrough(record, pivot, c)) {
        return;
    }
    frame.renderer.drawLine(ZENTPoint2(c.getX() - centreArm, c.getY()), ZENTPoint2(c.getX() + centreArm, c.getY()),
        centreColour, nullptr, nullptr, 0, &clip);
    frame.renderer.drawLine(ZENTPoint2(c.getX(), c.getY() - centreArm), ZENTPoint2(c.getX(), c.getY() + centreArm),
        centreColour, nullptr, nullptr, 0, &clip);
    frame.renderer.fillRectangle(ZENTPoint2(c.getX() - centreSquareHalf, c.getY() - centreSquareHalf),
        ZENTPoint2(c.getX() + centreSquareHalf, c.getY() + centreSquareHalf), centreColour, false, &clip);
}

// Names, hovered group, selection -------------------------------------------------------

ZENTColourLUT* ZENTVQTScanControl::lineWeights()
{
    // The table is a copy made once and kept by the view, so the hover outline and the selection
    // rectangle share it without rebuilding it for each line.
    if (!m_lineWeights) {
        m_lineWeights = std::make_unique<ProfileWeights>(getLineProfile());
    }
    return m_lineWeights.get();
}

ZENTPoint2 ZENTVQTScanControl::placeLabel(const ZENTPoint2& anchor, std::int32_t radius)
{
    const ZENTPoint2 mouse = getLastMousePoint();
    // Squared distances are compared, so a name far enough from the mouse costs no square root.
    if (mouse.dSqr(anchor) >= radius * radius) {
        return anchor;
    }
    ZENTSize2 d(anchor.getX() - mouse.getX(), anchor.getY() - mouse.getY());
    std::int64_t n = static_cast<std::int64_t>(
        std::sqrt(double(std::int64_t(d.getdX()) * d.getdX() + std::int64_t(d.getdY()) * d.getdY())));
    if (n == 0) {
        // The mouse is exactly on the anchor, so there is no direction to move in. The last one
        // used is taken, and with n equal to the radius the name moves by that remembered offset
        // itself. Before the first dodge it is zero, and the name stays where it is.
        n = radius;
        d = m_labelDodgeDirection;
    } else {
        m_labelDodgeDirection = d;
    }
    // The name is pushed out along the line from the mouse through its anchor until it is a radius
    // away. With the mouse at 100, 100, the anchor at 103, 104 and a radius of 50, the offset 3, 4
    // has length 5 and the name goes to 130, 140.
    return ZENTPoint2(mouse.getX() + std::int32_t(std::int64_t(radius) * d.getdX() / n),
        mouse.getY() + std::int32_t(std::int64_t(radius) * d.getdY() / n));
}

void ZENTVQTScanControl::drawGroupLabels(const FrameContext& frame)
{
    const std::uint32_t position = readUnsigned(S::cScanNamePosition);
    // The shift makes the radius a sixteenth of the screen width: 1920 pixels give 120.
    const std::int32_t radius = (ZENTGizmo::getScreenSize().getdX() * 4096) >> 16;
    const ZENTVQImageViewport& v = m_imageViewports[frame.adapter];
    if (!hasData(v) || m_sphere == nullptr) {
        return;
    }
    const ZENTRect2 clip = screenRectangle(v);
    ZENTBitmapFont* font = getToolTipFont();
    // Lifting the text by half its height centres it on the anchor vertically; without a font
    // there is no lift.
    const std::int32_t raise = font != nullptr ? std::int32_t(font->getHeight() >> 1) : 0;
    const std::uint32_t colour = paletteEntry(labelPalette, getLabelColourIndex());
    const std::uint32_t groups = m_sphere->getNumberOfCScanGroups();
    for (std::uint32_t group = 0; group < groups; ++group) {
        const std::uint32_t members = m_sphere->getNumberOfCScanSetsInGroup(group);
        for (std::uint32_t member = 0; member < members; ++member) {
            const std::uint32_t k = m_sphere->getCScanSetNumber(group, member);
            std::array<ZENTPoint2, 4> s;
            const std::array<ZENTPoint2, 4> corners = getCScanSetGeometry(k).getCorners();
            for (std::size_t i = 0; i < 4; ++i) {
                mapThrough(v, corners[i], s[i]);
            }
            const auto halfWithPerpendicular = [](const ZENTPoint2& from, const ZENTPoint2& to) {
                const std::int32_t dx = to.getX() - from.getX();
                const std::int32_t dy = to.getY() - from.getY();
                // The point is the middle of the edge, moved at right angles to it by half the
                // edge's length. For an edge from 100, 100 down to 100, 200 this gives 150, 150.
                // It is built from the mapped corners, so it turns with the set.
                return ZENTPoint2(from.getX() + dx / 2 + dy / 2, from.getY() + dy / 2 - dx / 2);
            };
            ZENTPoint2 anchor(0, 0);
            switch (position) {
            case 0:
                anchor = ZENTPoint2((s[0].getX() + s[1].getX() + s[2].getX() + s[3].getX()) >> 2,
                    (s[0].getY() + s[1].getY() + s[2].getY() + s[3].getY()) >> 2);
                break;
            case 1:
                // The left edge is taken downwards and the right edge, in the next case, upwards.
                // The opposite directions make the perpendicular point into the set both times.
                anchor = halfWithPerpendicular(s[0], s[3]);
                break;
            case 2:
                anchor = halfWithPerpendicular(s[2], s[1]);
                break;
            default:
                // The handler in drawContent catches this, so an unknown position ends the frame,
                // including the steps after the names.
                throw new ZENTExceptionVQTScanControlUnsupportedCScanNamePosition;
            }
            ZENTString text;
            text.format(u"%d: %s", std::int32_t(k), m_sphere->getCScanSetName(k).getFileNameStem());
            // The distance to the mouse is measured from the anchor itself; the lift by half the
            // text height comes afterwards and does not affect the dodge.
            anchor = placeLabel(anchor, radius);
            anchor = ZENTPoint2(anchor.getX(), anchor.getY() - raise);
            frame.renderer.drawText(text, anchor, justifyCentre, font, true, true, colour, opaque, &clip, tabWidth);
        }
    }
}

void ZENTVQTScanControl::drawHoverGroup(const FrameContext& frame)
{
    const ZENTVQImageViewport& v = m_imageViewports[frame.adapter];
    const std::uint32_t group = readUnsigned(S::hoverCScanSetIndex);
    // The setting's value is used as a group number in the sphere's calls below, and 0xFFFFFFFF
    // means that no group is hovered.
    if (group == none || readBool(S::selectEvaluationSphere) || v.image == nullptr || m_sphere == nullptr || !hasData(v)
        || v.screenSize.getdX() == 0 || v.screenSize.getdY() == 0) {
        return;
    }
    const ZENTRect2 clip = screenRectangle(v);
    ZENTBitmapFont* font = getToolTipFont();
    const double pitchU = readMillimetres(S::pitchU);
    const double pitchV = readMillimetres(S::pitchV);
    const std::uint32_t colour = paletteEntry(toolTipPalette, getToolTipColourIndex());
    const std::int64_t rightEdge = std::int64_t(v.screenCorner.getX()) + v.screenSize.getdX();
    const std::uint32_t members = m_sphere->getNumberOfCScanSetsInGroup(group);
    for (std::uint32_t member = 0; member < members; ++member) {
        const std::uint32_t k = m_sphere->getCScanSetNumber(group, member);
        // The corners are kept in samples as well as in pixels: the mapped ones place the lines
        // and the text, the others supply the coordinates to print.
        const std::array<ZENTPoint2, 4> corners = getCScanSetGeometry(k).getCorners();
        std::array<ZENTPoint2, 4> s;
        for (std::size_t i = 0; i < 4; ++i) {
            mapThrough(v, corners[i], s[i]);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            // The remainder joins the last corner back to the first, which closes the outline.
            frame.renderer.drawLine(s[i], s[(i + 1) % 4], hoverColour, nullptr, lineWeights(), outlineHalfWidth, &clip);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            ZENTString text;
            // The corner is printed after the turn, in millimetres from the composite's first
            // sample: 120 samples at a pitch of 0.5 mm read 60.00.
            text.format(u"%4.2f, %4.2f%s.", corners[i].getX() * pitchU, corners[i].getY() * pitchV, u"mm");
            ZENTRect2 extent;
            frame.renderer.measureText(text, s[i], justifyLeft, font, extent, tabWidth);
            // The text is measured as if it ran to the right of the corner. If it would reach the
            // right edge of the composite, it is set to the left of the corner instead, where the
            // clip rectangle does not cut it off.
            const std::uint32_t justification
                = std::int64_t(extent.getPoint().getX()) + extent.getdX() < rightEdge ? justifyLeft : justifyRight;
            frame.renderer.drawText(text, s[i], justification, font, true, true, colour, opaque, &clip, tabWidth);
        }
    }
}

void ZENTVQTScanControl::drawGroupRectangle(const FrameContext& frame)
{
    const ZENTVQImageViewport& v = m_imageViewports[frame.adapter];
    if (!readBool(S::groupArePointsValid) || !hasData(v)) {
        return;
    }
    // The two points are composite samples at opposite corners and may come in either order, as
    // only an outline is drawn. They go through the same viewport as the sets, so the rectangle
    // follows pan and zoom.
    ZENTPoint2 sa(0, 0);
    ZENTPoint2 sb(0, 0);
    mapThrough(
        v, ZENTPoint2(std::int32_t(readUnsigned(S::groupPointAU)), std::int32_t(readUnsigned(S::groupPointAV))), sa);
    mapThrough(
        v, ZENTPoint2(std::int32_t(readUnsigned(S::groupPointBU)), std::int32_t(readUnsigned(S::groupPointBV))), sb);
    // The other two corners are mixed from the mapped points, so the rectangle stays parallel to
    // the screen whatever the angles of the sets below it.
    const std::array<ZENTPoint2, 4> r { sa, ZENTPoint2(sb.getX(), sa.getY()), sb, ZENTPoint2(sa.getX(), sb.getY()) };
    const ZENTRect2 clip = screenRectangle(v);
    for (std::size_t i = 0; i < 4; ++i) {
        frame.renderer.drawLine(r[i], r[(i + 1) % 4], groupColour, nullptr, lineWeights(), outlineHalfWidth, &clip);
    }
}
