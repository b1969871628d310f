#pragma once

// One segment i of the custom TCG curve, from point i to point i + 1 (its
// children, ZENTVQCustomTCGSettingPointRenderObject). It can be picked only
// while the curve is editable (TCG.TCGActiveState 1). The first segment
// cannot be grabbed between its points, only by them; later segments can,
// and then move both their points. Drawn in the line colour with a grey
// colour table shared by all segments.
//
// Build order (the TCG sphere's): construct, setNegotiator,
// setSegmentIndex, addEndPoints (the points take the segment's negotiator
// and objects' mutex), then ZENTVQCustomTCGRenderObject::addSegment. Owned
// by its curve; owns its points. User-interface thread; drawn by the
// render thread under the objects' mutex.

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>

class ZENTGaussianColourLUT;

class ZENTVQCustomTCGSettingLineRenderObject : public ZENTLineRenderObjectProximityNode,
                                               public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr std::int32_t activeStateSetting = 23954;
    static constexpr std::uint32_t tableColour = 0xFFDDDDDDu;

    // Mirrored vertically (y up). Makes the segments' colour table with the
    // first segment; a class
    // factory without its row throws and the segment is not made.
    ZENTVQCustomTCGSettingLineRenderObject();
    ~ZENTVQCustomTCGSettingLineRenderObject() override;

    ZENTColourLUT* getColourLUT() override;
    // Point i + (0, then 1), linked to the segment's negotiator.
    ZENTPointRenderObjectProximityNode* createEndPoint() override;

    // Never near unless editable; the first segment is only as near as the
    // nearer of its points, less one, so that a point is always taken.
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    void findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping, std::uint32_t& index,
        std::uint32_t& minimum, std::uint32_t& maximum) override;
    // Follows TCG.TCGActiveState.
    void settingAccepted(const ZENTVQSetting& setting) override;

    void setSegmentIndex(std::int32_t i) { m_segmentIndex = i; }
    std::int32_t getSegmentIndex() const { return m_segmentIndex; }
    bool getIsEditable() const { return m_isEditable; }
    // The objects' mutex of the segment and of its points.
    void setObjectsMutexWithPoints(ZENTMutex* mutex);

    static ZENTGaussianColourLUT* getLineColourTable();

private:
    std::int32_t m_segmentIndex = 0;
    std::int32_t m_endPointCounter = 0;
    bool m_isEditable = false;
};
