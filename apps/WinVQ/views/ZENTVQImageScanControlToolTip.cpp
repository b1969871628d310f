// The image view's cursor tool tip: the value under the evaluation cursor
// and its position, floating next to the cursor (after the mouse has rested
// and fading in) or docked in the view's corner. The timing flags and
// stop-watches are shared by every image view.
#include "ZENTVQImageScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"
#include "ZENTTimer.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <cmath>

namespace {

constexpr std::int32_t hoverDelayMs = 400;
constexpr std::int32_t fadeInMs = 400;
constexpr std::int32_t fadeOutMs = 10;
constexpr std::int32_t opaque = 255;

// Unit numbers in the form ZENTVQSetting takes them, both for converting a value and for looking
// up a unit's name.
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t imperialDomain = 1;

constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t justifyRight = 2;
constexpr std::uint32_t tabWidth = 4;
constexpr std::uint32_t dockedBoxColour = 0xFF000000u;

// The box alpha for a fade-in stop-watch reading: anything above 255 read
// as unsigned (every negative value too) is opaque.
std::uint32_t fadeInLevel(std::int32_t elapsed, bool floating)
{
    // The product is formed in 64 bits because a stop-watch left running for hours would overflow
    // 32 bits when multiplied by 255. A floating reading of 600 ms gives (600 - 400) * 255 / 400 =
    // 127; a docked one of 200 ms gives the same.
    const std::int64_t level = (std::int64_t(floating ? elapsed - hoverDelayMs : elapsed) * opaque) / fadeInMs;
    return (level < 0 || level > opaque) ? opaque : std::uint32_t(level);
}

// A setting of the view's instance in another unit; fallback when the
// instance lacks it.
double readSetting(const ZENTVQState* state, std::int32_t index, std::int32_t unit, double fallback)
{
    // A negative index stands for a setting that does not exist, so the settings model is not
    // asked.
    if (state == nullptr || index < 0) {
        return fallback;
    }
    try {
        return ZENTVQSetting(state->getInstanceSphereIndex()).getCurrentSetting(index).convert(unit, false).getDouble();
    } catch (ZENTException* e) {
        // The toolkit throws exceptions by pointer, so the handler that swallows one has to delete
        // it.
        delete e;
        return fallback;
    }
}

} // namespace

// Timing ---------------------------------------------------------------------------

void ZENTVQImageScanControl::setToolTipFlag(std::atomic<bool>& flag, bool value)
{
    // The exchange returns the previous value, so of several threads setting the same value only
    // the one that really changed it goes on to request the redraws.
    if (flag.exchange(value) == value) {
        return;
    }
    ZENTControlRRArbitrator* arbitrator = ZENTControlRR::getArbitrator();
    // Without an arbitrator the count is zero and the loop never touches the null pointer.
    const std::uint32_t n = arbitrator != nullptr ? arbitrator->getNumberOfControls() : 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The flags belong to all image views together, so each of them is redrawn, not just the
        // one under the pointer; controls of other kinds are skipped.
        if (auto* view = dynamic_cast<ZENTVQImageScanControl*>(arbitrator->getControl(i))) {
            view->requestRender();
        }
    }
}

// Tells tick whether the tip's look still changes with time. A fade-out counts wherever the
// pointer is. Otherwise the pointer must be over an image, and the floating tip is followed up to
// 400 + 400 + 50 = 850 ms of hovering, the docked one up to 450 ms of fading.
bool ZENTVQImageScanControl::getIsToolTipAnimating()
{
    // A frame beyond each end, so that the last step is drawn.
    constexpr std::int32_t settled = 50;
    if (s_isToolTipFading.load()) {
        return true;
    }
    if (!s_isMouseOverImage.load()) {
        return false;
    }
    if (getIsToolTipFloating()) {
        return getHoverElapsed() <= hoverDelayMs + fadeInMs + settled;
    }
    return getFadeElapsed() <= fadeInMs + settled;
}

void ZENTVQImageScanControl::tick()
{
    // Frames are requested only while the tip is changing, so a resting view is not redrawn on
    // every tick.
    if (!getIsFrozen() && getIsToolTipEnabled() && getIsToolTipAnimating()) {
        requestRender();
    }
}

void ZENTVQImageScanControl::setIsToolTipShown(bool shown)
{
    // Hiding a visible tip starts the fade-out. The shown flag drops at once, but drawToolTip
    // raises it again while the fading flag stands and clears both when the fade has run out.
    // Hiding a tip that is already hidden starts no fade.
    if (s_isToolTipShown.load() && !shown) {
        setIsToolTipFadingFlag(true);
        restartFadeTimer();
    }
    setIsToolTipShownFlag(shown);
}

void ZENTVQImageScanControl::setIsMouseOverImage(bool over)
{
    setIsMouseOverImageFlag(over);
    // A docked tool tip fades in from the moment the pointer arrives.
    if (over && !getIsToolTipFloating() && !s_isToolTipShown.load()) {
        // A tip that is already shown keeps its stop-watch, so moving on to another image does not
        // make it fade in again.
        restartFadeTimer();
    }
}

// Text ------------------------------------------------------------------------------

ZENTString ZENTVQImageScanControl::formatToolTipText(const ZENTVQImageScanSampleValue& value, double referencePercent,
    double x, double y, std::int32_t unit, bool floating)
{
    const std::int32_t decimals = unit == unitInches ? 3 : 2;
    // Only the time-of-flight reading needs this factor, since it arrives in millimetres; x and y
    // are already in the requested unit. A reading of 50.8 becomes 2.000 in inches.
    const double factor = unit == unitInches ? 1.0 / 25.4 : 1.0;
    const ZENTString unitName = ZENTVQSetting::getUnitName(unit);
    ZENTString position;
    position.format(u"(%4.*f%s, %4.*f%s). ", decimals, x, unitName, decimals, y, unitName);
    // The floating tip puts the reading on a line above the position; the docked one keeps both on
    // one line.
    const char16_t* const gap = floating ? u"\n" : u" ";
    ZENTString reading;
    if (value.metric == ZENTVQImageScanSampleValue::metricAmplitude) {
        // No echo (0 %) has no finite dB figure, and no reference nothing to
        // compare with: either way the figure is left out.
        if (value.value != 0.0 && referencePercent > 0.0) {
            // An echo of 40 % against a reference of 80 % gives 20 * log10(0.5), shown as -6.02dB.
            reading.format(u"%4.2f%%. %4.2fdB.%s", value.value, 20.0 * std::log10(value.value / referencePercent), gap);
        } else {
            reading.format(u"%4.2f%%.%s", value.value, gap);
        }
    } else if (value.metric == ZENTVQImageScanSampleValue::metricTimeOfFlight) {
        reading.format(u"%4.*f%s.%s", decimals, value.value * factor, unitName, gap);
    }
    // For metricNone the reading stays empty and the text is the position alone.
    return reading + position;
}

// Drawing ---------------------------------------------------------------------------

void ZENTVQImageScanControl::drawToolTip(
    ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v)
{
    const std::int64_t dataWidth = v.dataSize.getdX();
    const std::int64_t dataHeight = v.dataSize.getdY();
    // Both sizes are divisors in the cursor calculation below.
    if (dataWidth == 0 || dataHeight == 0) {
        return;
    }
    const bool floating = getIsToolTipFloating();
    if (((getHoverElapsed() > hoverDelayMs || !floating) && s_isMouseOverImage.load()) || s_isToolTipFading.load()) {
        // The flag is stored directly, without setToolTipFlag, so that drawing a frame does not
        // itself request another one from all views.
        s_isToolTipShown.store(true);
    }
    // Off every image and not fading out, no tip is drawn: the pointer may
    // have left while this frame marked the tip shown.
    if (!s_isMouseOverImage.load() && !s_isToolTipFading.load()) {
        s_isToolTipShown.store(false);
    }
    if (!s_isToolTipShown.load()) {
        return;
    }
    std::uint32_t level = opaque;
    if (!s_isToolTipFading.load()) {
        level = fadeInLevel(getFadeElapsed(), floating);
    } else {
        const std::int32_t elapsed = getFadeElapsed();
        if (elapsed > fadeOutMs) {
            // The text is drawn once more, transparent.
            level = 0;
            s_isToolTipFading.store(false);
            s_isToolTipShown.store(false);
            // The next floating tip has to wait the full hover delay again.
            restartHoverTimer();
        } else {
            // After 4 ms the level is 6 * 255 / 10 = 153. A negative reading would exceed 255 and
            // is capped; elapsed is at most fadeOutMs here, so the result cannot be negative.
            const std::int64_t fading = (std::int64_t(fadeOutMs - elapsed) * opaque) / fadeOutMs;
            level = fading > opaque ? opaque : std::uint32_t(fading);
        }
    }

    const std::int32_t unit = ZENTVQSetting::getUnitDomain() == imperialDomain ? unitInches : unitMillimetres;
    const ZENTVQState* state = getState();
    // When the setting is missing the reference is 0, which makes formatToolTipText leave out the
    // dB figure.
    const double reference = readSetting(state, getReferenceAmplitudeSettingIndex(), unitPercent, 0.0);

    ZENTPoint2 f(0, 0);
    getFocusSample(f);
    // Maps the sample back to the screen, multiplying before dividing so that the fraction is not
    // lost. With 200 samples from origin 50 drawn 800 pixels wide, sample 100 lies 800 * 50 / 200
    // = 200 pixels right of the corner; a mirrored image has a negative width and gets 200 pixels
    // to the left.
    const ZENTPoint2 cursor(static_cast<std::int32_t>(v.screenCorner.getX()
                                + v.screenSize.getdX() * (f.getX() - std::int64_t(v.dataOrigin.getX())) / dataWidth),
        static_cast<std::int32_t>(v.screenCorner.getY()
            + v.screenSize.getdY() * (f.getY() - std::int64_t(v.dataOrigin.getY())) / dataHeight));
    setCursorPosition(cursor);

    const ZENTPoint2 offset = getRulerOffset();
    const double cellU = convertLength(getHorizontalAxisSetting(), unit);
    const double cellV = convertLength(getVerticalAxisSetting(), unit);
    double x = double(std::int64_t(f.getX()) - offset.getX()) * cellU;
    double y = double(std::int64_t(f.getY()) - offset.getY()) * cellV;
    const bool onCorners = getIsCursorOnCellCorners();
    // An index names the edge of its cell, so half a cell is added to give the centre. Index 10
    // with 0.5 mm cells and no ruler offset reads 5.25 mm, or 5.00 mm when the cursor sits on
    // corners.
    if (!onCorners) {
        x += cellU / 2.0;
        y += cellV / 2.0;
    }

    ZENTVQImageScanSampleValue value;
    getSampleValue(value, f);
    const ZENTString text = formatToolTipText(value, reference, x, y, unit, floating);

    ZENTRect2 extent;
    // The measured size only places the floating tip, which is also drawn in m_toolTipFont; the
    // docked tip uses another font and ignores it.
    renderer.measureText(text, ZENTPoint2(0, 0), justifyLeft, m_toolTipFont, extent, tabWidth);
    const std::int32_t textWidth = extent.getdX();
    const std::int32_t textHeight = extent.getdY();

    const ZENTRect2 context = getOverlayArea(surface, v);
    ZENTPoint2 position(0, 0);
    std::uint32_t justification = justifyLeft;
    if (floating) {
        // The tip sits above the cursor with a gap of two pixels and extends to the right when
        // that fits inside the image, otherwise to the left.
        position = ZENTPoint2(cursor.getX(), cursor.getY() - (textHeight + 2));
        justification
            = std::int64_t(position.getX()) + textWidth < std::int64_t(v.screenCorner.getX()) + v.screenSize.getdX()
            ? justifyLeft
            : justifyRight;
        if (position.getY() < v.screenCorner.getY()) {
            // Too close to the top edge, the tip drops back to start at the cursor's own height.
            position = ZENTPoint2(position.getX(), position.getY() + textHeight + 2);
        }
        // Falls back step by step when the text would begin left of the surface. With the cursor
        // at 60 and a text 100 wide, right justification would start at -40, so it is centred and
        // starts at 10; if that were negative too, it would be left justified.
        if (justification == justifyRight && position.getX() - textWidth < 0) {
            justification = justifyCentre;
        }
        if (justification == justifyCentre && position.getX() - textWidth / 2 < 0) {
            justification = justifyLeft;
        }
    } else {
        position = ZENTPoint2(v.screenCorner.getX(), context.getPoint().getY());
    }
    if (position.getX() < 0 || position.getY() < 0) {
        return;
    }
    ZENTFont* font = floating ? static_cast<ZENTFont*>(m_toolTipFont) : getFont(adapterOf(surface));
    // Loaded once, so that the index tested against the palette size is the one used; an index out
    // of range takes the first colour.
    const std::uint32_t index = m_toolTipColourIndex.load();
    const std::uint32_t boxColour
        = floating ? toolTipPalette[index < toolTipPalette.size() ? index : 0] : dockedBoxColour;
    renderer.drawText(text, position, justification, font, true, floating, boxColour, level, &context, tabWidth);
}

ZENTRect2 ZENTVQImageScanControl::getOverlayArea(const ZENTRenderSurface* surface, const ZENTVQImageViewport& v) const
{
    // Without a surface the tip is confined to the viewport's own rectangle instead of the stored
    // overlay area.
    if (surface == nullptr) {
        return ZENTRect2(v.screenCorner, v.screenSize);
    }
    return m_overlayArea;
}
