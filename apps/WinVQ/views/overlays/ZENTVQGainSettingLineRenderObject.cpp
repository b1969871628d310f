/*
 * Shows the overall gain as a draggable horizontal line with a text label. A committed gain passes
 * through settingAccepted, which sets the label value and the height of both end points; a drag
 * passes through moveSelf, which works the gain out of the height and proposes it. The flag
 * m_isDragging keeps the echo of that proposal from moving the end points. Picking and drawing
 * both depend on the line having its two end points, which are made by createEndPoint and may come
 * later than the line.
 */
#include "ZENTVQGainSettingLineRenderObject.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTRenderer.h"
#include "ZENTSmartPointer.h"
#include "ZENTVQGainSettingPointRenderObject.h"

namespace {

// Made with the first line, kept until the program ends.
ZENTSmartPointer<ZENTGaussianColourLUT> gainColourTable;

// The largest 32-bit distance, larger even than the farAway of the end points.
constexpr std::uint32_t neverNear = 0xFFFFFFFFu;
// The gain over the full height.
constexpr double fullScale = 80.0;
// Where the label sits from the line's left end, in pixels.
constexpr std::int32_t labelShiftX = 2;
constexpr std::int32_t labelShiftY = 3;

} // namespace

ZENTVQGainSettingLineRenderObject::ZENTVQGainSettingLineRenderObject()
{
    setIsYFlipped(true);
    if (gainColourTable.get() == nullptr) {
        gainColourTable.smartPointerSet(createLineColourTable(tableColour));
        gainColourTable.smartPointerAddReference();
    }
    m_labelFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 1024, labelColour, 0, false, false, 0xFF000001u);
}

ZENTVQGainSettingLineRenderObject::~ZENTVQGainSettingLineRenderObject() = default;

ZENTGaussianColourLUT* ZENTVQGainSettingLineRenderObject::getLineColourTable()
{
    return gainColourTable.get();
}

ZENTColourLUT* ZENTVQGainSettingLineRenderObject::getColourLUT()
{
    return gainColourTable.get();
}

ZENTPointRenderObjectProximityNode* ZENTVQGainSettingLineRenderObject::createEndPoint()
{
    auto* point = new ZENTVQGainSettingPointRenderObject;
    point->setPoint(ZENTPoint2(coordinateSpaceExtent * m_endPointCounter, 0));
    // The counter alternates between 0 and 1, so the points come out left, right, and a further
    // pair would start at the left again. Both lie at height 0 until a gain is committed.
    m_endPointCounter = (m_endPointCounter + 1) % 2;
    return point;
}

// Height 2048 of 4096 gives 80 * 2048 / 4096 = 40 dB. The double factor comes first, so the
// division is not an integer one.
double ZENTVQGainSettingLineRenderObject::gainAt(std::int32_t y)
{
    return fullScale * y / coordinateSpaceExtent;
}

std::uint32_t ZENTVQGainSettingLineRenderObject::getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    return m_isOnline && getChildCount() >= 2 ? ZENTLineRenderObjectProximityNode::getProximity(point, mapping)
                                              : neverNear;
}

void ZENTVQGainSettingLineRenderObject::findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping,
    std::uint32_t& index, std::uint32_t& minimum, std::uint32_t& maximum)
{
    // All three results are set before returning, so the caller never reads them unset while the
    // line cannot be picked.
    if (!m_isOnline || getChildCount() < 2) {
        index = 0;
        minimum = neverNear;
        maximum = neverNear;
        return;
    }
    ZENTLineRenderObjectProximityNode::findNearestChild(point, mapping, index, minimum, maximum);
}

void ZENTVQGainSettingLineRenderObject::moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    ZENTSize2 pixels = delta;
    if (!getIsYFlipped()) {
        pixels.setdY(-pixels.getdY());
    }
    // One end point is enough, since settingAccepted gives both the same height. The motion is
    // added to the current height, so this counts on the end points not having been moved yet by
    // the same step.
    const std::int32_t y = getEndPoint(0)->getPoint().getY() + mapSizeToCoordinateSpace(pixels, mapping).getdY();
    const EchoSuppression held(m_isDragging);
    // Set before the proposal, so that the label shows this gain even when it is refused. The echo
    // is ignored while the flag is held and does not replace it.
    m_labelGain = gainAt(y - mapping.source.getPoint().getY());
    proposeValue(gainSetting, gainUnit, ZENTValue(*m_labelGain));
}

void ZENTVQGainSettingLineRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    // Handled before the drag test, so a change of the online state takes effect during a drag
    // too.
    if (setting.getSettingIndex() == onlineStateSetting) {
        m_isOnline = setting.getBool();
        return;
    }
    if (setting.getSettingIndex() != gainSetting || m_isDragging || getChildCount() < 2) {
        return;
    }
    const double gain = setting.convert(gainUnit, false).getDouble();
    m_labelGain = gain;
    // The height loses its fraction: 59.75 dB gives 3059.2 and is stored as 3059, worth about
    // 59.746 dB, which would print as 59.7. The label therefore keeps the committed value itself.
    const auto y = static_cast<std::int32_t>(gain * coordinateSpaceExtent / fullScale);
    for (std::uint32_t i = 0; i < 2; ++i) {
        ZENTPointRenderObject* point = getEndPoint(i);
        point->setPoint(ZENTPoint2(point->getPoint().getX(), y));
    }
}

// Without a stored gain this reads end point 0, so the line must have its end points by then, as
// draw makes sure.
ZENTString ZENTVQGainSettingLineRenderObject::getLabelText(const ZENTRenderMapping& mapping) const
{
    ZENTString text;
    text.format(u"%2.1fdB",
        m_labelGain ? *m_labelGain : gainAt(getEndPoint(0)->getPosition().getY() - mapping.source.getPoint().getY()));
    return text;
}

void ZENTVQGainSettingLineRenderObject::draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // Made by the view's arbitrator, the line gets its end points from the
    // A-scan sphere; until then there is nothing to draw.
    if (getChildCount() < 2) {
        return;
    }
    ZENTPoint2 at = mapPoint(getEndPoint(0)->getPosition(), mapping);
    if (getIsYFlipped()) {
        at = flipPointVertically(at, mapping);
    }
    if (m_labelFont != nullptr) {
        renderer->drawText(getLabelText(mapping), ZENTPoint2(at.getX() + labelShiftX, at.getY() + labelShiftY), 0,
            m_labelFont, false, false, 0, 0xFF, nullptr, 4);
    }
    ZENTLineRenderObjectProximityNode::draw(renderer, mapping);
}
