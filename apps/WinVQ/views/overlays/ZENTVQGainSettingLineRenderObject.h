#pragma once

// The gain line in the left border of the A-scan view: a horizontal line at
// the height of AScan.Gain on a scale of 0 to 80 dB over the full height,
// labelled with the committed gain as the Gain box rounds it ("59.8dB"; the
// line's whole logical height would round it down a tenth). While the
// instance is online (AScan.OnlineState) it can be dragged up and down,
// which proposes AScan.Gain on every motion; offline it cannot be picked.
// During a refused drag the line keeps the place the drag gave it, and its
// label shows the gain proposed for that place, until the next committed
// AScan.Gain.
//
// Its end points (ZENTVQGainSettingPointRenderObject) lie at x 0 and 4096.
// The label font comes from the font factory at construction ("general",
// size 1024, white).
//
// Made by the A-scan view's left-border arbitrator, linked and given its
// end points by the A-scan sphere. User-interface thread; drawn by the
// render thread under the objects' mutex.

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTString.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>
#include <optional>

class ZENTBitmapFont;
class ZENTGaussianColourLUT;

class ZENTVQGainSettingLineRenderObject : public ZENTLineRenderObjectProximityNode,
                                          public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr std::int32_t onlineStateSetting = 2431;
    static constexpr std::int32_t gainSetting = 2433;
    static constexpr std::int32_t gainUnit = 10;
    static constexpr std::uint32_t tableColour = 0xFFDDDDDDu;
    static constexpr std::uint32_t labelColour = 0xFFFFFFFFu;

    // Makes the lines' colour table with the first line and takes the
    // label font; a missing font or table row throws.
    ZENTVQGainSettingLineRenderObject();
    ~ZENTVQGainSettingLineRenderObject() override;

    // The label, then the line; nothing before the line has its end points.
    void draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    ZENTColourLUT* getColourLUT() override;
    // A gain point at x 0, then one at x 4096.
    ZENTPointRenderObjectProximityNode* createEndPoint() override;

    // Never near while offline or without end points; the line node's
    // otherwise.
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    void findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping, std::uint32_t& index,
        std::uint32_t& minimum, std::uint32_t& maximum) override;
    // Vertical only.
    std::int32_t getDragDirection() override { return dragVertical; }
    // Proposes the gain of the position the motion leads to; the line
    // moves through its end points either way.
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override;
    void settingAccepted(const ZENTVQSetting& setting) override;

    bool getIsOnline() const { return m_isOnline; }
    // The label text ("%2.1fdB"): the last committed or proposed gain; the
    // line's position before either.
    ZENTString getLabelText(const ZENTRenderMapping& mapping) const;
    ZENTBitmapFont* getLabelFont() const { return m_labelFont; }

    static ZENTGaussianColourLUT* getLineColourTable();

private:
    // The gain a logical height stands for.
    static double gainAt(std::int32_t y);

    ZENTBitmapFont* m_labelFont = nullptr; // the font factory's
    std::optional<double> m_labelGain;
    std::int32_t m_endPointCounter = 0;
    bool m_isDragging = false;
    bool m_isOnline = false;
};
