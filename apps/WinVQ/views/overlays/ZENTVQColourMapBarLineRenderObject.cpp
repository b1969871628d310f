/*
 * Keeps one edge of the threshold rectangle in step with the settings. Values come in through
 * settingAccepted, which caches them and has the visible window and the corner rows worked out
 * again as needed. A drag runs the other way: moveSelf turns a row into a value and proposes it,
 * leaving the corners to be placed when the threshold is accepted. The setting indices stay at -1
 * until a view becomes active, and until then nothing can be matched or proposed for its block.
 */
#include "ZENTVQColourMapBarLineRenderObject.h"

#include "ZENTVQColourMapBarPointRenderObject.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSetting.h"

#include <algorithm>

namespace {

constexpr std::uint32_t neverNear = 0xFFFFFFFFu;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitDecibels = 10;
// The rectangle's corners in logical units, the lower edge running from
// corner 0 to corner 1.
constexpr std::int32_t cornerPlaces[4][2] = { { 3584, 512 }, { 512, 512 }, { 512, 3584 }, { 3584, 3584 } };

} // namespace

ZENTVQColourMapBarLineRenderObject::ZENTVQColourMapBarLineRenderObject()
{
    setIsYFlipped(true);
}

ZENTVQColourMapBarLineRenderObject::~ZENTVQColourMapBarLineRenderObject() = default;

void ZENTVQColourMapBarLineRenderObject::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    if ((m_role == roleLower || m_role == roleUpper) && getChildCount() >= 2) {
        ZENTLineRenderObjectProximityNode::render(renderer, mapping);
    }
}

ZENTPointRenderObjectProximityNode* ZENTVQColourMapBarLineRenderObject::createEndPoint()
{
    auto* point = new ZENTVQColourMapBarPointRenderObject;
    // The role must be set before the end points are made, as it picks the corner. Role 2 gives
    // places 2 and 3, both at height 3584; role 3 gives 3 and then wraps to 0, so that edge runs
    // downwards.
    const auto& corner = cornerPlaces[std::size_t((m_role + m_endPointCounter) % 4)];
    point->setPoint(ZENTPoint2(corner[0], corner[1]));
    m_endPointCounter = (m_endPointCounter + 1) % 2;
    return point;
}

std::uint32_t ZENTVQColourMapBarLineRenderObject::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    if ((m_role != roleLower && m_role != roleUpper) || getChildCount() < 2) {
        return neverNear;
    }
    return ZENTLineRenderObjectProximityNode::getProximity(point, mapping);
}

void ZENTVQColourMapBarLineRenderObject::findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping,
    std::uint32_t& index, std::uint32_t& minimum, std::uint32_t& maximum)
{
    if ((m_role != roleLower && m_role != roleUpper) || getChildCount() < 2) {
        // The outputs are filled in here too, so the caller gets a defined answer that loses to a
        // real distance.
        index = 0;
        minimum = neverNear;
        maximum = neverNear;
        return;
    }
    ZENTLineRenderObjectProximityNode::findNearestChild(point, mapping, index, minimum, maximum);
}

void ZENTVQColourMapBarLineRenderObject::moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    if ((m_role != roleLower && m_role != roleUpper) || getChildCount() < 2) {
        return;
    }
    ZENTSize2 pixels = delta;
    // The constructor turns the flip on, so the vertical delta is used as it comes unless the flip
    // has been switched off since.
    if (!getIsYFlipped()) {
        pixels.setdY(-pixels.getdY());
    }
    // One corner is enough, since a lower or upper edge is level. With a visible window from 0 to
    // 100 and a source origin of 0, row 1024 of 4096 gives the value 25.
    const std::int32_t y = getEndPoint(0)->getPoint().getY() + mapSizeToCoordinateSpace(pixels, mapping).getdY();
    const double value = m_visibleMinimum
        + (m_visibleMaximum - m_visibleMinimum) * double(y - mapping.source.getPoint().getY()) / coordinateSpaceExtent;
    const std::int32_t index = m_role == roleLower ? m_lowerIndex : m_upperIndex;
    // A proposal that is turned down ends the step here, so nothing is recorded for it.
    if (!proposeValue(index, m_displayUnit, ZENTValue(value))) {
        return;
    }
    // The threshold the drag left is recorded as a setting, so that a macro
    // plays the drag back as its result.
    if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
        ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
        // Playback must not add entries of its own. What is logged is the setting read back after
        // the proposal, not the value computed above.
        if (!player->isPlaying()) {
            player->logSetting(ZENTVQSetting(getSphereInstanceIndex()).getCurrentSetting(index));
        }
    }
}

double ZENTVQColourMapBarLineRenderObject::inDisplayUnit(const ZENTVQSetting& setting) const
{
    // Before a view is active there is no display unit: the value as it
    // stands.
    if (m_displayUnit == 0) {
        return setting.getDouble();
    }
    return setting.convert(m_displayUnit, false).getDouble();
}

// With data from 0 to 100 and thresholds at -20 and 110 this gives 130.
double ZENTVQColourMapBarLineRenderObject::getUnzoomedSpan() const
{
    // The data's range, widened to the thresholds': unzoomed, the bar shows
    // the whole map, whatever part of it the data fill.
    return std::max(m_dataMaximum - m_dataMinimum, m_upper - m_lower);
}

// The mean coordinate says how far up the window the thresholds' midpoint lies. With an unzoomed
// span of 100, zoom 2, thresholds 20 and 60 and a mean of 32768, the span is 50, the midpoint 40
// and the window 15 to 65.
void ZENTVQColourMapBarLineRenderObject::updateVisibleRange()
{
    const double span = getUnzoomedSpan() / m_zoom;
    const double centre = (m_lower + m_upper) / 2;
    const double f = m_meanCoordinate / 65536.0;
    m_visibleMinimum = centre - f * span;
    m_visibleMaximum = centre + (1 - f) * span;
}

double ZENTVQColourMapBarLineRenderObject::thresholdRow(double value) const
{
    // The window's minimum falls on row 0 and its maximum on the last row, 4095: in a window from
    // 0 to 100 the value 20 gives row 819. The width is the divisor, so the caller has to rule out
    // an empty window first.
    return (value - m_visibleMinimum) * (coordinateSpaceExtent - 1) / (m_visibleMaximum - m_visibleMinimum);
}

void ZENTVQColourMapBarLineRenderObject::placeCorners()
{
    // An empty window keeps the corners where they are, and so does one
    // that would put them beyond 32 bits of rows.
    if (m_visibleMaximum == m_visibleMinimum || getChildCount() < 2) {
        return;
    }
    const double rowL = thresholdRow(m_lower);
    const double rowH = thresholdRow(m_upper);
    const double limit = 2147483647.0;
    // Written as a negated whole so that a NaN row, which fails every comparison, returns here as
    // well. Casting such a row or one out of range to an integer would be undefined.
    if (!(rowL > -limit && rowL < limit && rowH > -limit && rowH < limit)) {
        return;
    }
    const auto yL = static_cast<std::int32_t>(rowL);
    const auto yH = static_cast<std::int32_t>(rowH);
    std::int32_t first = yL;
    std::int32_t second = yL;
    // Both ends start at the lower threshold and each case raises those that belong to an upper
    // corner. The left edge runs up from corner 1 to 2, so its second end is raised; the right
    // edge runs down from 3 to 0, so its first is.
    switch (m_role) {
    case roleLeft:
        second = yH;
        break;
    case roleUpper:
        first = yH;
        second = yH;
        break;
    case roleRight:
        first = yH;
        break;
    default:
        break;
    }
    ZENTPointRenderObject* p0 = getEndPoint(0);
    ZENTPointRenderObject* p1 = getEndPoint(1);
    p0->setPoint(ZENTPoint2(p0->getPoint().getX(), first));
    p1->setPoint(ZENTPoint2(p1->getPoint().getX(), second));
}

void ZENTVQColourMapBarLineRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index == activeIndexSetting) {
        m_viewIndex = static_cast<std::int32_t>(setting.getAsLong());
        // View 2, for example, has its block at 68062 + 6 x 2 = 68074, which puts the lower
        // threshold at 68075, the upper at 68076, the zoom at 68077 and the mean at 68079.
        const std::int32_t block = firstBlockSetting + settingsPerBlock * m_viewIndex;
        m_lowerIndex = block + lowerOffset;
        m_upperIndex = block + upperOffset;
        m_zoomIndex = block + zoomOffset;
        m_meanIndex = block + meanOffset;
        // The lower threshold is read first because its unit decides the display unit, which
        // inDisplayUnit and the read of the upper threshold then convert to.
        const ZENTVQSetting lower = ZENTVQSetting(getSphereInstanceIndex()).getCurrentSetting(m_lowerIndex);
        m_displayUnit = ZENTVQSetting::getCounterpartUnit(ZENTVQSetting::getUnitDomain(), lower.getUnit());
        // A display unit other than these two makes the view a time-of-flight one, and this
        // decides which pair of data limits is listened to below.
        m_isAmplitude = m_displayUnit == unitPercent || m_displayUnit == unitDecibels;
        m_lower = inDisplayUnit(lower);
        m_upper = readSetting(m_upperIndex, m_displayUnit).getDouble();
        m_zoom = readSetting(m_zoomIndex, zoomUnit).getDouble();
        m_meanCoordinate = static_cast<std::int32_t>(readSetting(m_meanIndex, plainUnit).getAsLong());
        updateVisibleRange();
        placeCorners();
        return;
    }
    const bool amplitudeRange = index == dataMinimumAmplitudeSetting || index == dataMaximumAmplitudeSetting;
    const bool timeOfFlightRange = index == dataMinimumTimeOfFlightSetting || index == dataMaximumTimeOfFlightSetting;
    // Stands ahead of the test for an active view: with none, m_isAmplitude is still true, so
    // amplitude limits are taken in as they stand and time-of-flight limits are passed over.
    if ((amplitudeRange && m_isAmplitude) || (timeOfFlightRange && !m_isAmplitude)) {
        const bool isMinimum = index == dataMinimumAmplitudeSetting || index == dataMinimumTimeOfFlightSetting;
        (isMinimum ? m_dataMinimum : m_dataMaximum) = inDisplayUnit(setting);
        updateVisibleRange();
        placeCorners();
        return;
    }
    if (m_viewIndex < 0) {
        return;
    }
    // The window stays where it is while a threshold moves inside it, and a new mean is proposed
    // for the midpoint. In a window from 0 to 100, thresholds 20 and 60 give 40 x 65535 / 100 =
    // 26214. The clamp keeps the cast within 32 bits.
    if (index == m_lowerIndex || index == m_upperIndex) {
        (index == m_lowerIndex ? m_lower : m_upper) = inDisplayUnit(setting);
        // The midpoint's place in the window; an empty window has none.
        if (m_visibleMaximum != m_visibleMinimum) {
            const double mean
                = ((m_lower + m_upper) / 2 - m_visibleMinimum) * 65535 / (m_visibleMaximum - m_visibleMinimum);
            proposeValue(m_meanIndex, plainUnit,
                ZENTValue(static_cast<std::int32_t>(std::clamp(mean, -2147483648.0, 2147483647.0))));
        }
        placeCorners();
    } else if (index == m_zoomIndex) {
        // The mean is kept, so the window grows or shrinks around the midpoint without changing
        // its relative height.
        m_zoom = setting.convert(zoomUnit, false).getDouble();
        updateVisibleRange();
        placeCorners();
    } else if (index == m_meanIndex) {
        m_meanCoordinate = static_cast<std::int32_t>(setting.getAsLong());
        placeCorners();
    }
}

bool ZENTVQColourMapBarLineRenderObject::proposeZoom(double zoom)
{
    if (m_zoomIndex < 0) {
        return false;
    }
    return proposeValue(m_zoomIndex, zoomUnit, ZENTValue(std::max(zoom, minimumZoom)));
}

void ZENTVQColourMapBarLineRenderObject::resetView()
{
    if (m_meanIndex < 0) {
        return;
    }
    proposeValue(m_meanIndex, plainUnit, ZENTValue(std::int32_t(meanCentred)));
    // Equal thresholds would divide by zero, so the zoom is then left alone. With an unzoomed span
    // of 100 and thresholds 20 and 60 the zoom becomes about 0.833, which makes the span 120,
    // three times their distance of 40.
    if (m_upper != m_lower) {
        proposeZoom(getUnzoomedSpan() * 0.3333333 / (m_upper - m_lower));
        updateVisibleRange();
        placeCorners();
    }
}
