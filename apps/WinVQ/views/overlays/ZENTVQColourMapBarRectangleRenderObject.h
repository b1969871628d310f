#pragma once

// The threshold rectangle of the LUT colour bar: four edges
// (ZENTVQColourMapBarLineRenderObject, roles 0 lower, 1 left, 2 upper,
// 3 right, children 0 to 3) whose corners follow the active colour-map
// view's thresholds in the bar's visible value window. It paints the
// current colour table (ColourMap.pLUT) across the bar: the table's values
// from its lower to its upper bound between the lower and the upper edge,
// and the values beyond the bounds (the under- and over-range colours)
// below and above them. Picked inside, away from the edges, it is dragged
// vertically as a whole: each edge then proposes its threshold moved by the
// same amount.
//
// Build order (the arbitrator's): construct, setNegotiator, addSides (the
// edges take the rectangle's negotiator), setState. Owns its edges and its
// table mutex, and shares the ownership of the table it shows: the setting
// hands a plain pointer, and the rectangle takes an owner of that table
// from the std::shared_ptr its view holds it in (weak_from_this), so that a
// view that rebuilds its table or goes away (an instance closed, the
// program ended) never leaves the bar drawing freed memory. A table nobody
// holds in a std::shared_ptr is not shown. The state is not owned.
// Threads: settings and drags on the user-interface thread; drawn on the
// render thread under the colour bar's mutex, the table pointer under the
// table mutex.

#include "ZENTRect2.h"
#include "ZENTRectangleRenderObjectProximityNode.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>
#include <memory>

class ZENTMutex;
class ZENTVQBoundedColourLUT;
class ZENTVQColourMapBarLineRenderObject;
class ZENTVQState;

class ZENTVQColourMapBarRectangleRenderObject : public ZENTRectangleRenderObjectProximityNode,
                                                public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr double zoomStep = 0.05;

    // Makes the table mutex through the class factory.
    ZENTVQColourMapBarRectangleRenderObject();
    ~ZENTVQColourMapBarRectangleRenderObject() override;

    // The table's band, then the edges (and the corner marks while
    // highlighted).
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    // An edge of the next role, linked to the rectangle's negotiator.
    ZENTLineRenderObjectProximityNode* createSide() override;
    std::int32_t getDragDirection() override { return dragVertical; }
    // The rectangle itself does not move; its edges do.
    void moveSelf(const ZENTSize2&, const ZENTRenderMapping&) override { }

    void settingAccepted(const ZENTVQSetting& setting) override;

    void setState(ZENTVQState* state) { m_state = state; }
    ZENTVQState* getState() const { return m_state; }

    // The lower edge's reset and visible window.
    void resetView();
    void getVisibleRange(double& minimum, double& maximum) const;
    // From the upper edge's first corner to the lower edge's, in mirrored
    // pixels of the mapping.
    ZENTRect2 getBarRectangle(const ZENTRenderMapping& mapping) const;
    // Proposes the zoom plus 0.05 per step (never below the least zoom).
    void changeZoom(std::int32_t wheelSteps);

    ZENTVQColourMapBarLineRenderObject& getEdge(std::uint32_t role) const;
    // The table shown, or null.
    ZENTVQBoundedColourLUT* getColourTable() const;
    std::int32_t getViewIndex() const { return m_viewIndex; }
    double getZoom() const { return m_zoom; }

private:
    void paintBand(ZENTRenderer* renderer, const ZENTRenderMapping& mapping);
    ZENTPoint2 pixelOfCorner(std::uint32_t role, const ZENTRenderMapping& mapping) const;

    std::int32_t m_edgeCounter = 0;
    std::shared_ptr<ZENTVQBoundedColourLUT> m_colourTable; // shared with its view
    std::unique_ptr<ZENTMutex> m_tableMutex;
    std::int32_t m_viewIndex = -1;
    std::int32_t m_zoomIndex = -1;
    double m_zoom = 1.0;
    ZENTVQState* m_state = nullptr; // not owned
};
