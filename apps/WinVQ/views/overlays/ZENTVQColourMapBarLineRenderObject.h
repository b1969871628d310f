#pragma once

// One edge of the colour bar's threshold rectangle (role 0 lower, 1 left,
// 2 upper, 3 right). Each edge follows the active colour-map view's block
// of settings on its own: the thresholds, the data range of its kind
// (amplitude or time of flight), the zoom and the mean coordinate, from
// which it keeps the visible value window of the bar:
//   span = max(data maximum - data minimum, upper - lower threshold) / zoom
//   visible minimum = midpoint of the thresholds - mean / 65536 x span
//   visible maximum = visible minimum + span
// and places its corners at the thresholds' heights in that window (the
// logical space's 4096 rows from the bottom; x never changes).
//
// Only the lower and upper edges are drawn, picked and dragged: a drag
// proposes the edge's threshold from the row its first corner moves to.
// The side edges are carried along by the settings.
//
// Owned by its rectangle. User-interface thread; drawn by the render
// thread under the colour bar's mutex.

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>

class ZENTVQColourMapBarLineRenderObject : public ZENTLineRenderObjectProximityNode,
                                           public ZENTVQRenderPrimitiveValueSettingMap {
public:
    enum Role : std::int32_t { roleLower = 0, roleLeft = 1, roleUpper = 2, roleRight = 3 };

    static constexpr std::int32_t activeIndexSetting = 68014;
    static constexpr std::int32_t colourTableSetting = 68026;
    static constexpr std::int32_t dataMinimumAmplitudeSetting = 68027;
    static constexpr std::int32_t dataMaximumAmplitudeSetting = 68028;
    static constexpr std::int32_t dataMinimumTimeOfFlightSetting = 68029;
    static constexpr std::int32_t dataMaximumTimeOfFlightSetting = 68030;
    static constexpr std::int32_t firstBlockSetting = 68062;
    static constexpr std::int32_t settingsPerBlock = 6;
    static constexpr std::int32_t lowerOffset = 1;
    static constexpr std::int32_t upperOffset = 2;
    static constexpr std::int32_t zoomOffset = 3;
    static constexpr std::int32_t meanOffset = 5;
    static constexpr std::int32_t zoomUnit = 18;
    static constexpr std::int32_t plainUnit = 1;
    static constexpr std::int32_t meanCentred = 32768;
    // The least zoom the settings allow.
    static constexpr double minimumZoom = 0.1;

    ZENTVQColourMapBarLineRenderObject();
    ~ZENTVQColourMapBarLineRenderObject() override;

    // The lower and upper edges as line nodes; the side edges draw nothing.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    // Corner (role + n) mod 4 of the rectangle for the n-th end point.
    ZENTPointRenderObjectProximityNode* createEndPoint() override;

    // The side edges are never near and have no nearest child.
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    void findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping, std::uint32_t& index,
        std::uint32_t& minimum, std::uint32_t& maximum) override;
    std::int32_t getDragDirection() override { return dragVertical; }
    // Lower and upper edges: propose the threshold of the row the first
    // corner moves to.
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override;
    // The corners follow the committed thresholds, not the pointer.
    void moveChildren(const ZENTSize2&, const ZENTRenderMapping&) override { }

    void settingAccepted(const ZENTVQSetting& setting) override;

    // Mean coordinate centred, and the zoom at which the thresholds span a
    // third of the bar.
    void resetView();

    void setRole(std::int32_t role) { m_role = role; }
    std::int32_t getRole() const { return m_role; }
    void getVisibleRange(double& minimum, double& maximum) const
    {
        minimum = m_visibleMinimum;
        maximum = m_visibleMaximum;
    }
    std::int32_t getDisplayUnit() const { return m_displayUnit; }
    bool getIsAmplitude() const { return m_isAmplitude; }
    std::int32_t getViewIndex() const { return m_viewIndex; }
    double getLowerThreshold() const { return m_lower; }
    double getUpperThreshold() const { return m_upper; }
    double getZoom() const { return m_zoom; }
    std::int32_t getMeanCoordinate() const { return m_meanCoordinate; }
    void getDataRange(double& minimum, double& maximum) const
    {
        minimum = m_dataMinimum;
        maximum = m_dataMaximum;
    }

    // The zoom proposal of the block, held at the least zoom allowed.
    bool proposeZoom(double zoom);
    std::int32_t getZoomIndex() const { return m_zoomIndex; }

private:
    // The window's span at zoom 1: the data's range, or the thresholds'
    // when that is wider.
    double getUnzoomedSpan() const;
    void updateVisibleRange();
    void placeCorners();
    double thresholdRow(double value) const;
    double inDisplayUnit(const ZENTVQSetting& setting) const;

    bool m_isAmplitude = true;
    std::int32_t m_role = roleLower;
    std::int32_t m_endPointCounter = 0;
    std::int32_t m_viewIndex = -1;
    std::int32_t m_lowerIndex = -1;
    std::int32_t m_upperIndex = -1;
    std::int32_t m_zoomIndex = -1;
    std::int32_t m_meanIndex = -1;
    double m_lower = 0.0;
    double m_upper = 0.0;
    double m_zoom = 1.0;
    double m_visibleMinimum = 0.0;
    double m_visibleMaximum = 100.0;
    double m_dataMinimum = 0.0;
    double m_dataMaximum = 100.0;
    std::int32_t m_meanCoordinate = meanCentred;
    std::int32_t m_displayUnit = 0;
};
