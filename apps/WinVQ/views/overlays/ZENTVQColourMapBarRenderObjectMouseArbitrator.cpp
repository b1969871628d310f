/*
 * Connects mouse input, picking and drawing of the colour bar to one threshold rectangle. init
 * builds the rectangle with its edges; from then on proximity queries, double clicks and wheel
 * steps are passed to it, and render draws it followed by ticks and labels computed from its
 * visible range. The negotiator, state and mutex must be set before init. Until init has run
 * m_rectangle is null, which the picking, mouse and render methods check for.
 */
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"

#include "ZENTBasicMaths.h"
#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderer.h"
#include "ZENTSequence.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"

#include <cmath>
#include <optional>

namespace {

constexpr std::uint32_t tickShadow = 0xFF777777u;
constexpr std::uint32_t tickColour = 0xFFDDDDDDu;

} // namespace

ZENTVQColourMapBarRenderObjectMouseArbitrator::ZENTVQColourMapBarRenderObjectMouseArbitrator()
{
    setIsYFlipped(true);
}

ZENTVQColourMapBarRenderObjectMouseArbitrator::~ZENTVQColourMapBarRenderObjectMouseArbitrator() = default;

void ZENTVQColourMapBarRenderObjectMouseArbitrator::init()
{
    if (m_negotiator == nullptr) {
        throw new ZENTExceptionColourMapBarRenderObjectMissingNegotiator;
    }
    if (m_state == nullptr) {
        throw new ZENTExceptionColourMapBarRenderObjectMissingState;
    }
    checkHasMutex();
    auto* rectangle = new ZENTVQColourMapBarRectangleRenderObject;
    // Mutex and negotiator must be in place before addSides, because createSide hands them on to
    // each edge it makes.
    rectangle->setObjectsMutex(getMutex());
    rectangle->setNegotiator(m_negotiator);
    rectangle->addSides();
    rectangle->setState(m_state);
    addChild(rectangle);
    // A plain second pointer to the child, saving a lookup and cast; ownership lies with the child
    // list.
    m_rectangle = rectangle;
    m_scaleFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 1024, 0xFFFFFFFFu, 0, false, true, 0xFF000001u);
}

std::uint32_t ZENTVQColourMapBarRenderObjectMouseArbitrator::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    // Without a rectangle the largest 32-bit value is returned, the farthest possible.
    return m_rectangle != nullptr ? m_rectangle->getProximity(point, mapping) : 0xFFFFFFFFu;
}

ZENTGeometricObjectProximityNode* ZENTVQColourMapBarRenderObjectMouseArbitrator::getChildNode(std::uint32_t index)
{
    if (index != 0 || m_rectangle == nullptr) {
        throw new ZENTGeometricObjectProximityNodeInvalidChildNodeIndex;
    }
    return m_rectangle;
}

void ZENTVQColourMapBarRenderObjectMouseArbitrator::mouseButton(const ZENTMouseEvent& e)
{
    ZENTGeometricObjectProximityMouseArbitrator::mouseButton(e);
    if (e.getButtons() == ZENTMouseEvent::buttonLeft && e.getAction() == ZENTMouseEvent::actionDoubleClick
        && m_rectangle != nullptr) {
        m_rectangle->resetView();
    }
}

void ZENTVQColourMapBarRenderObjectMouseArbitrator::mouseWheel(const ZENTMouseEvent& e)
{
    ZENTGeometricObjectProximityMouseArbitrator::mouseWheel(e);
    if (m_rectangle != nullptr) {
        m_rectangle->changeZoom(e.getWheelSteps());
    }
}

void ZENTVQColourMapBarRenderObjectMouseArbitrator::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // The optional lets the lock last to the end of the function when there is a mutex, and be
    // left out when there is none.
    std::optional<ZENTMutexLock> lock;
    if (getMutex() != nullptr) {
        lock.emplace(getMutex(), -1);
    }
    if (m_rectangle == nullptr) {
        return;
    }
    m_rectangle->render(renderer, mapping);
    drawScale(renderer, mapping);
}

std::int32_t ZENTVQColourMapBarRenderObjectMouseArbitrator::getLabelDecimals(double minimum, double maximum)
{
    // Needs maximum above minimum. A span of 50 gives n = 2 and no decimals, 5 gives n = 1 and one
    // decimal, 0.5 gives n = 0 and two. A span of 0.005 gives n = -1, so 3 decimals, which is out
    // of range and falls back to 0.
    const auto n = static_cast<std::int32_t>(std::trunc(std::log10(maximum - minimum) + 1.0));
    const std::int32_t decimals = 2 - n;
    return decimals >= 0 && decimals <= 2 ? decimals : 0;
}

void ZENTVQColourMapBarRenderObjectMouseArbitrator::drawScale(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    double minimum = 0;
    double maximum = 0;
    m_rectangle->getVisibleRange(minimum, maximum);
    // Written as a negation so that NaN is turned away too, along with the empty range 0 to 0. The
    // span is used below as a logarithm's argument and as a divisor.
    if (!(minimum < maximum) || !std::isfinite(maximum - minimum)) {
        return;
    }
    const ZENTRect2 bar = m_rectangle->getBarRectangle(mapping);
    ZENTString format;
    // Builds the number format once for all labels: one decimal gives "%.1f".
    format.format(u"%%.%df", getLabelDecimals(minimum, maximum));
    const std::int32_t barX = bar.getPoint().getX();
    const std::int32_t barWidth = bar.getdX();
    const std::int32_t right = barX + barWidth - 1;
    const std::int32_t top = 0;
    // The scale's height comes from the flip area, while the bar rectangle supplies only the
    // horizontal position. An area starting at 0 with height 400 gives bottom 399, height 400 and
    // at most 23 ticks.
    const std::int32_t bottom = mapping.flipArea.getPoint().getY() + mapping.flipArea.getdY() - 1;
    const auto height = static_cast<std::uint32_t>(bottom - top + 1);
    const std::uint32_t maximumTicks = getMaximumTicks(height);
    ZENTSequence<double> ticks;
    // Both sequences get room for maximumTicks entries before the call that receives them with
    // that same limit.
    ticks.setSize(maximumTicks);
    ZENTSequence<int> majors;
    majors.setSize(maximumTicks);
    std::uint32_t count = 0;
    std::uint32_t majorCount = 0;
    ZENTBasicMaths::ticks(minimum, maximum, maximumTicks, ticks, count, majors, majorCount);
    std::uint32_t nextMajor = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Ticks are read from the last to the first. The entries of majors are compared with i,
        // the position in this reversed order, and nextMajor advances only on a match, so they
        // have to be ascending.
        const double t = ticks[count - 1 - i];
        // The maximum falls on row 0 and lower values further down: in a window of 0 to 100 over
        // 400 rows, 75 lands on row 100.
        const std::int32_t y = static_cast<std::int32_t>((maximum - t) * height / (maximum - minimum)) + top;
        // Minor ticks span the right quarter of the bar, major ones the right half. With barX 0
        // and width 40 they start at 30 and 20, and both end at 39.
        std::int32_t x0 = barX + barWidth * 75 / 100;
        if (nextMajor < majorCount && majors[nextMajor] == std::int32_t(i)) {
            ++nextMajor;
            x0 = barX + barWidth / 2;
            if (m_scaleFont != nullptr) {
                ZENTString label;
                label.format(format.getWideString(), t);
                // Raised by the font height from the tick's row, which keeps the label off its own
                // line.
                renderer->drawText(label, ZENTPoint2(right, y - std::int32_t(m_scaleFont->getHeight())), 2, m_scaleFont,
                    false, false, 0, 0xFF, nullptr, 4);
            }
        }
        // A darker line on either side sets the light tick off from the band's colours.
        renderer->drawAxisAlignedLineAA(ZENTPoint2(x0, y + 1), ZENTPoint2(right, y + 1), tickShadow, true, nullptr);
        renderer->drawAxisAlignedLineAA(ZENTPoint2(x0, y), ZENTPoint2(right, y), tickColour, true, nullptr);
        renderer->drawAxisAlignedLineAA(ZENTPoint2(x0, y - 1), ZENTPoint2(right, y - 1), tickShadow, true, nullptr);
    }
}
