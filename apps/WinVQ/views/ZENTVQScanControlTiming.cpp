// The scan view base's frame timing and debug overlay, and its message lines.
#include "ZENTVQScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTimer.h"

namespace {

constexpr std::int32_t rateInterval = 1000; // milliseconds
constexpr std::uint32_t justifyLeft = 0;

// Lines kept for a view that has no height yet: more never fit a screen.
constexpr std::size_t pendingMessageLineLimit = 512;

void drawOverlayText(ZENTRenderer& renderer, const ZENTString& text, std::int32_t x, std::int32_t y, ZENTFont* font)
{
    renderer.drawText(text, ZENTPoint2(x, y), justifyLeft, font, false, false, 0, 0xFF, nullptr, 0);
}

// A target that draws into a surface somebody else owns.
class AdoptedTarget : public ZENTRenderTarget {
public:
    explicit AdoptedTarget(ZENTRenderSurface* surface) { setRenderSurface(surface); }
    ~AdoptedTarget() override { setRenderSurface(nullptr); }
    AdoptedTarget(const AdoptedTarget&) = delete;
    AdoptedTarget& operator=(const AdoptedTarget&) = delete;
};

} // namespace

// Timing ---------------------------------------------------------------------------

void ZENTVQScanControl::beginCaptureTiming()
{
    if (m_timer) {
        m_captureStart = m_timer->getElapsed();
    }
}

void ZENTVQScanControl::endCaptureTiming()
{
    if (m_timer) {
        m_captureTime = m_timer->getElapsed() - m_captureStart;
    }
}

void ZENTVQScanControl::beginRenderTiming()
{
    if (m_timer) {
        m_renderStart = m_timer->getElapsed();
    }
}

void ZENTVQScanControl::endRenderTiming()
{
    if (m_timer) {
        m_renderTime = m_timer->getElapsed() - m_renderStart;
    }
}

// The rate is the number of overlay draws in the last completed interval of
// at least a second, not scaled to the interval's exact length.
void ZENTVQScanControl::drawDebugOverlay(ZENTRenderer& renderer)
{
    if (!m_timer || m_overlayFont == nullptr) {
        return;
    }
    const auto h = static_cast<std::int32_t>(m_overlayFont->getHeight());
    if (m_showTimings) {
        const std::int32_t elapsed = m_timer->getElapsed();
        m_renderTime = elapsed - m_renderStart;
        m_lastFrameTime = elapsed;
        ++m_framesCounted;
        if (m_lastFrameTime - m_rateIntervalStart >= rateInterval) {
            m_framesPerSecond = m_framesCounted.load();
            m_rateIntervalStart = m_lastFrameTime.load();
            m_lastFrameTime = 0;
            m_framesCounted = 0;
        }
        ZENTString text;
        text.format(
            u"FPS %03dHz Capt %05d Rend %05d  ", m_framesPerSecond.load(), m_captureTime.load(), m_renderTime.load());
        ZENTString stamp;
        m_timer->getTimeStamp(stamp, 0);
        drawOverlayText(renderer, text + stamp, 3 * h, h, m_overlayFont);
    }
    if (m_showDebugLines) {
        ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
        const std::uint32_t lines = log->getNumberOfScreenDebugLines();
        for (std::uint32_t i = 0; i < lines; ++i) {
            const ZENTString line = log->getScreenDebugLine(i);
            drawOverlayText(renderer, line, 3 * h, static_cast<std::int32_t>(i + 2) * h, m_overlayFont);
        }
    }
}

// Message lines -------------------------------------------------------------------------

ZENTString ZENTVQScanControl::getMessageText()
{
    std::lock_guard<std::mutex> guard(m_messageMutex);
    return m_messageText;
}

std::uint32_t ZENTVQScanControl::getMessageLineCount()
{
    std::lock_guard<std::mutex> guard(m_messageMutex);
    return m_messageLineCount;
}

void ZENTVQScanControl::addMessageLine(const ZENTString& text, bool clear)
{
    ZENTControlRR::Lock lock(this);
    DataLock data(*this, dataMutexTimeoutMs);
    std::lock_guard<std::mutex> guard(m_messageMutex);
    if (clear) {
        for (ZENTString& line : m_messageLines) {
            line = ZENTString();
        }
        m_nextMessageLine = 0;
        m_pendingMessageLines.clear();
    }
    if (m_messageLineCount == 0) {
        // No line fits yet: kept until the view has a height.
        m_pendingMessageLines.push_back(text);
        if (m_pendingMessageLines.size() > pendingMessageLineLimit) {
            m_pendingMessageLines.erase(m_pendingMessageLines.begin());
        }
        return;
    }
    placeMessageLine(text);
}

// Under the message mutex, with at least one line fitting.
void ZENTVQScanControl::placeMessageLine(const ZENTString& text)
{
    m_messageLines.resize(m_messageLineCount);
    m_messageLines[m_nextMessageLine] = text;
    rebuildMessageText();
    m_nextMessageLine = (m_nextMessageLine + 1) % m_messageLineCount;
}

// Oldest first, without separators: callers end their lines themselves.
void ZENTVQScanControl::rebuildMessageText()
{
    ZENTString joined;
    for (std::uint32_t i = 0; i < m_messageLineCount; ++i) {
        joined += m_messageLines[(m_nextMessageLine + 1 + i) % m_messageLineCount];
    }
    m_messageText = joined;
}

// The lines that fit the last size in the view font of adapter 0, from the
// first line of the ring; lines kept while none fitted take their places.
void ZENTVQScanControl::countMessageLines()
{
    ZENTBitmapFont* font = m_fonts[0];
    std::lock_guard<std::mutex> guard(m_messageMutex);
    if (font == nullptr) {
        return; // counted again in create
    }
    const std::uint32_t height = font->getHeight();
    const auto rows = static_cast<std::uint32_t>(std::max(m_lastSize.getdY(), 0));
    m_messageLineCount = height == 0 ? 0 : rows / height;
    m_nextMessageLine = 0;
    if (m_messageLineCount == 0 || m_pendingMessageLines.empty()) {
        return;
    }
    std::vector<ZENTString> pending;
    pending.swap(m_pendingMessageLines);
    const std::size_t first = pending.size() > m_messageLineCount ? pending.size() - m_messageLineCount : 0;
    for (std::size_t i = first; i < pending.size(); ++i) {
        placeMessageLine(pending[i]);
    }
}

// Into the context's surface: the message replaces what the area held.
void ZENTVQScanControl::drawMessage(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (surface == nullptr || m_fonts[0] == nullptr) {
        return;
    }
    if (surface == getRenderSurface()) {
        surface->clear();
    } else {
        surface->fillRectangle(area.getPoint(), area.getSize(), 0xFF000000u);
    }
    const ZENTString text = getMessageText();
    AdoptedTarget target(surface);
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(&target, renderer);
    renderer->drawText(
        text, area.getPoint(), justifyLeft, getFont(getAdapterOf(surface)), false, false, 0, 0xFF, &area, 0);
}
