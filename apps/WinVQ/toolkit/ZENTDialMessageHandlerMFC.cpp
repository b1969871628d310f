/*
 * Turns the pointer's vertical travel during a left-button drag into steps for the dial. A press,
 * or a second move with the button already held, starts the hidden drag; later moves go to dragTo,
 * which measures from the middle of the screen and fires the difference from the last step count.
 * The release or destroy ends it. The state of the drag is shared through m_isDragBegun,
 * m_isHiddenDrag, m_offset and m_lastSteps, and create must have read the screen size first.
 */
#include "ZENTDialMessageHandlerMFC.h"

#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTWindowBindingMFC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace outside::mfc;

namespace {

// Beyond this distance the steps would not fit their 32 bits (the value's
// whole range is covered after 1024 pixels anyway).
constexpr std::int64_t largestDistance = 1'600'000;

// The largest r with r x r <= n.
std::uint64_t integerSquareRoot(std::uint64_t n)
{
    // Above 2^53 a double cannot hold every integer, so the estimate may come out slightly high or
    // low; the two loops put it right.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n) {
        --r;
    }
    while ((r + 1) * (r + 1) <= n) {
        ++r;
    }
    return r;
}

} // namespace

ZENTDialMessageHandlerMFC::~ZENTDialMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTDialMessageHandlerMFC::create()
{
    if (!createWindow()) {
        throw new ZENTExceptionDialMessageHandlerCreateFail;
    }
    m_screenSize = ZENTSize2(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void ZENTDialMessageHandlerMFC::destroy()
{
    // A dial that goes in the middle of a drag must not leave the pointer
    // hidden and captured.
    if (m_hWnd != nullptr) {
        endHiddenDrag();
    }
    ZENTDialEditBoxWindowMFC::destroy();
}

// The work is done in 64 bits: the largest distance cubed is 4.096 x 10^18, and its root, about
// 2.02 x 10^9, fits the 32-bit result. For d = -100 the root of 1,000,000 gives 1000 steps; for d
// = 10 the root of 1000 is cut to 31 and gives -31.
std::int32_t ZENTDialMessageHandlerMFC::computeSteps(std::int32_t d)
{
    const std::int64_t distance = std::min<std::int64_t>(std::abs(std::int64_t { d }), largestDistance);
    // |d|^1.5 truncated is the integer square root of |d|^3, exactly.
    const auto steps = static_cast<std::int32_t>(integerSquareRoot(static_cast<std::uint64_t>(distance)
        * static_cast<std::uint64_t>(distance) * static_cast<std::uint64_t>(distance)));
    return d < 0 ? steps : -steps;
}

void ZENTDialMessageHandlerMFC::beginHiddenDrag(CPoint point)
{
    SetCapture();
    // Worked out before the pointer is moved, since endHiddenDrag puts it back at this spot.
    POINT screen { point.x, point.y };
    ClientToScreen(&screen);
    m_savedPointer = screen;
    m_offset = 0;
    m_savedCursor = SetCursor(nullptr);
    SetCursorPos(m_screenSize.getdX() >> 1, m_screenSize.getdY() >> 1);
    m_lastSteps = 0;
    m_isHiddenDrag = true;
}

void ZENTDialMessageHandlerMFC::endHiddenDrag()
{
    if (!m_isHiddenDrag) {
        return;
    }
    ReleaseCapture();
    SetCursorPos(m_savedPointer.x, m_savedPointer.y);
    SetCursor(m_savedCursor);
    m_lastSteps = 0;
    m_isHiddenDrag = false;
}

void ZENTDialMessageHandlerMFC::dragTo(CPoint point)
{
    const std::int32_t height = m_screenSize.getdY();
    const std::int32_t middle = height >> 1;
    POINT screen { point.x, point.y };
    ClientToScreen(&screen);
    std::int32_t y = screen.y;
    if (y > ((height * 3) >> 2) || y < (height >> 2)) {
        // With a height of 1080 the middle is 540 and the limits are 270 and 810. At y = 200 the
        // offset becomes -340 and y becomes 540, so d is -340 just as it was before the jump.
        m_offset += y - middle;
        SetCursorPos(m_screenSize.getdX() >> 1, middle);
        y = middle;
    }
    const std::int64_t d = std::clamp<std::int64_t>(std::int64_t { y } + m_offset - middle,
        std::numeric_limits<std::int32_t>::min() + 1, std::numeric_limits<std::int32_t>::max());
    const std::int32_t steps = computeSteps(static_cast<std::int32_t>(d));
    // The changes of one drag add up to the steps of its whole distance, so bringing the pointer
    // back to where it began undoes them.
    const std::int32_t change = steps - m_lastSteps;
    m_lastSteps = steps;
    getStepSignal().fire(change);
}

void ZENTDialMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnMouseMove(flags, point);
    if ((flags & MK_LBUTTON) == 0) {
        m_isDragBegun = false;
    } else if (!m_isDragBegun) {
        // The distance of this move is not lost: dragTo measures from the middle, so the next move
        // includes it.
        m_isDragBegun = true; // usually the move to the middle: it changes nothing
    } else if (!m_isHiddenDrag) {
        beginHiddenDrag(point);
    } else {
        dragTo(point);
    }
    fireMouse(getMouseMoveSignal(), ZENTMouseEvent::actionMove, heldButtons(flags), flags, point);
}

void ZENTDialMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonDown(flags, point);
    beginHiddenDrag(point);
    CWnd::SetFocus();
    fireMouse(getMouseButtonSignal(), ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTDialMessageHandlerMFC::OnLButtonUp(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    CWnd::OnLButtonUp(flags, point);
    endHiddenDrag();
    m_isDragBegun = false;
    fireMouse(getMouseButtonSignal(), ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTDialMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // No default processing first.
    fireKeyDown(key, repeatCount, flags);
}

void ZENTDialMessageHandlerMFC::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    reportKeyUp(key, repeatCount, flags, false);
}

void ZENTDialMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    reportCharacter(character, repeatCount, flags);
}
