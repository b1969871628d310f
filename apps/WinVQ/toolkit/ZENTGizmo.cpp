#include "ZENTGizmo.h"

#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderer.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"

#include <algorithm>
#include <memory>

std::uint32_t ZENTGizmo::s_numberOfGizmos = 0;
ZENTSize2* ZENTGizmo::s_screenSize = nullptr;
ZENTSize2 ZENTGizmo::s_designScale { 1, 1 };
std::int32_t ZENTGizmo::s_titleBarHeight = 0;
ZENTRenderSurfaceImageFactory* ZENTGizmo::s_imageFactory = nullptr;
ZENTAutoRepeatMouseListener* ZENTGizmo::s_autoRepeatListener = nullptr;

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t titleColour = 0xFF000080u;
constexpr std::uint32_t titleSecondColour = 0xFF000001u;
constexpr std::uint32_t focusFrameColour = 0xFFFF0000u;
constexpr std::uint32_t offScreenDomain = 1;
constexpr std::uint32_t resampleToSize = 1;

// A render target drawing into a surface that somebody else owns.
class BorrowedTarget : public ZENTRenderTarget {
public:
    explicit BorrowedTarget(ZENTRenderSurface* surface) { setRenderSurface(surface); }
    ~BorrowedTarget() override { setRenderSurface(nullptr); }
    BorrowedTarget(const BorrowedTarget&) = delete;
    BorrowedTarget& operator=(const BorrowedTarget&) = delete;
};

// An off-screen surface of the size, made through the class factory and
// created.
ZENTRenderSurface* makeOffScreenSurface(const ZENTSize2& size)
{
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSurfaceDomain(offScreenDomain);
    surface->setSize(size);
    surface->create();
    return surface.release();
}

// Copies the source whole onto the destination at the point; keyed on
// black when asked. A plain copy of a gizmo that reaches past the
// destination (a window moved partly off its parent, a view laid out for a
// larger window a moment before its window follows) copies the part inside:
// the same pixels as the clipped whole, without a clipping report.
void copySurface(ZENTRenderSurface* destination, ZENTRenderSurface* source, const ZENTPoint2& point, bool keyed)
{
    if (destination == nullptr || source == nullptr) {
        return;
    }
    if (keyed) {
        destination->blitBlended(source, point, opaqueBlack, 0);
        return;
    }
    const ZENTSize2 room = destination->getSize();
    const ZENTSize2 size = source->getSize();
    const std::int32_t left = std::max(0, -point.getX());
    const std::int32_t top = std::max(0, -point.getY());
    const std::int32_t right = std::min(size.getdX(), room.getdX() - point.getX());
    const std::int32_t bottom = std::min(size.getdY(), room.getdY() - point.getY());
    if (left == 0 && top == 0 && right == size.getdX() && bottom == size.getdY()) {
        destination->blit(source, point);
    } else if (right > left && bottom > top) {
        destination->blit(source, ZENTPoint2(left, top), ZENTSize2(right - left, bottom - top),
            ZENTPoint2(point.getX() + left, point.getY() + top));
    }
}

} // namespace

ZENTGizmo::ZENTGizmo()
{
    if (s_numberOfGizmos == 0) {
        std::unique_ptr<ZENTSize2> screenSize(createFromClassFactory<ZENTSize2>(globalClassFactory));
        ZENTSmartPointer2<ZENTSystemInfo> systemInfo(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        *screenSize = systemInfo->getMonitorSize(0);
        const std::int32_t titleBarHeight = systemInfo->getTitleBarHeight();
        std::unique_ptr<ZENTRenderSurfaceImageFactory> imageFactory(
            createFromClassFactory<ZENTRenderSurfaceImageFactory>(globalClassFactory));
        s_designScale = computeDesignScale(screenSize->getdX(), screenSize->getdY());
        s_titleBarHeight = titleBarHeight;
        s_screenSize = screenSize.release();
        s_imageFactory = imageFactory.release();
    }
    ++s_numberOfGizmos;
}

ZENTGizmo::~ZENTGizmo()
{
    deleteSurfaces();
    if (s_autoRepeatListener != nullptr) {
        s_autoRepeatListener->forget(this);
    }
    if (--s_numberOfGizmos == 0) {
        delete s_screenSize;
        s_screenSize = nullptr;
        delete s_imageFactory;
        s_imageFactory = nullptr;
        delete s_autoRepeatListener;
        s_autoRepeatListener = nullptr;
        s_designScale = ZENTSize2(1, 1);
    }
}

// Tree ----------------------------------------------------------------------

void ZENTGizmo::addChild(ZENTGizmo* child)
{
    const std::uint32_t capacity = m_children.getSize();
    if (m_numberOfChildren == capacity) {
        m_children.setSize(2 * capacity + 1);
    }
    m_children[m_numberOfChildren] = child;
    ++m_numberOfChildren;
}

void ZENTGizmo::removeChild(ZENTGizmo* child)
{
    for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
        if (m_children[i] == child) {
            child->destroy();
            delete child;
            m_children[i] = nullptr;
            m_children.removeAt(i);
            --m_numberOfChildren;
            m_children[m_numberOfChildren] = nullptr; // the shift left a copy of the last one here
            return;
        }
    }
}

void ZENTGizmo::raiseChild(ZENTGizmo* child)
{
    for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
        if (m_children[i] != child) {
            continue;
        }
        for (std::uint32_t j = i + 1; j < m_numberOfChildren; ++j) {
            m_children[j - 1] = m_children[j];
        }
        m_children[m_numberOfChildren - 1] = child;
        if (ZENTGizmoMessageHandler* handler = child->getMessageHandler()) {
            handler->raise();
        }
        return;
    }
}

ZENTGizmo* ZENTGizmo::getChild(std::uint32_t index) const
{
    return m_children.getAt(index);
}

ZENTGizmo* ZENTGizmo::getRoot()
{
    ZENTGizmo* gizmo = this;
    while (gizmo->m_parent != nullptr) {
        gizmo = gizmo->m_parent;
    }
    return gizmo;
}

ZENTPoint2 ZENTGizmo::getAbsolutePosition(const ZENTPoint2& p) const
{
    ZENTPoint2 result = p;
    for (const ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->m_parent) {
        result += gizmo->m_position;
    }
    return result;
}

ZENTPoint2 ZENTGizmo::getAbsoluteLocation() const
{
    ZENTPoint2 result(0, 0);
    for (const ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->m_parent) {
        result += gizmo->m_location;
    }
    return result;
}

// Geometry ------------------------------------------------------------------

void ZENTGizmo::setLocation(const ZENTPoint2& location)
{
    if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
        handler->setLocation(location);
    } else {
        m_location = location;
    }
}

void ZENTGizmo::setWindowSize(const ZENTSize2& windowSize)
{
    if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
        handler->setWindowSize(windowSize);
    } else {
        m_windowSize = windowSize;
    }
}

void ZENTGizmo::setLocationInDesignUnits(const ZENTPoint2& location)
{
    const ZENTPoint2 p = toPixels(location);
    m_position = m_hasTitleBar ? ZENTPoint2(p.getX(), p.getY() + s_titleBarHeight) : p;
    setLocation(p);
}

void ZENTGizmo::setSizeInDesignUnits(const ZENTSize2& size)
{
    const ZENTSize2 s = toPixels(size);
    m_size = m_hasTitleBar ? ZENTSize2(s.getdX(), s.getdY() - s_titleBarHeight) : s;
    setWindowSize(s);
}

ZENTSize2 ZENTGizmo::getScreenSize()
{
    return s_screenSize != nullptr ? *s_screenSize : ZENTSize2(0, 0);
}

ZENTSize2 ZENTGizmo::computeDesignScale(std::int32_t width, std::int32_t height)
{
    // In 64 bits: the product overflows 32 bits beyond 10,922 pixels.
    const std::int64_t q = static_cast<std::int64_t>(width) * 196608 / height;
    std::int64_t dX = q / 4;
    if (dX < 65536) {
        dX = 65536;
    }
    return ZENTSize2(static_cast<std::int32_t>(dX), 65536);
}

ZENTPoint2 ZENTGizmo::toPixels(const ZENTPoint2& p)
{
    const ZENTSize2 screen = getScreenSize();
    return ZENTPoint2(
        p.getX() * screen.getdX() / s_designScale.getdX(), p.getY() * screen.getdY() / s_designScale.getdY());
}

ZENTSize2 ZENTGizmo::toPixels(const ZENTSize2& s)
{
    const ZENTPoint2 p = toPixels(ZENTPoint2(s.getdX(), s.getdY()));
    return ZENTSize2(p.getX(), p.getY());
}

ZENTPoint2 ZENTGizmo::toDesignUnits(const ZENTPoint2& p)
{
    const ZENTSize2 screen = getScreenSize();
    return ZENTPoint2(
        p.getX() * s_designScale.getdX() / screen.getdX(), p.getY() * s_designScale.getdY() / screen.getdY());
}

ZENTSize2 ZENTGizmo::toDesignUnits(const ZENTSize2& s)
{
    const ZENTPoint2 p = toDesignUnits(ZENTPoint2(s.getdX(), s.getdY()));
    return ZENTSize2(p.getX(), p.getY());
}

std::uint32_t ZENTGizmo::toPixelsX(std::uint32_t x)
{
    return x * static_cast<std::uint32_t>(getScreenSize().getdX()) / static_cast<std::uint32_t>(s_designScale.getdX());
}

std::uint32_t ZENTGizmo::toPixelsY(std::uint32_t y)
{
    return y * static_cast<std::uint32_t>(getScreenSize().getdY()) / static_cast<std::uint32_t>(s_designScale.getdY());
}

std::uint32_t ZENTGizmo::toDesignUnitsX(std::uint32_t x)
{
    return x * static_cast<std::uint32_t>(s_designScale.getdX()) / static_cast<std::uint32_t>(getScreenSize().getdX());
}

std::uint32_t ZENTGizmo::toDesignUnitsY(std::uint32_t y)
{
    return y * static_cast<std::uint32_t>(s_designScale.getdY()) / static_cast<std::uint32_t>(getScreenSize().getdY());
}

// Flags ---------------------------------------------------------------------

void ZENTGizmo::setIsTransparent(bool transparent)
{
    m_isTransparent = transparent;
    if (transparent) {
        m_isColourKeyed = true;
    }
}

void ZENTGizmo::setIsVisible(bool visible)
{
    const bool changed = visible != m_isVisible;
    if (visible && m_isVisible) {
        for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
            m_children[i]->setIsVisible(true);
        }
    }
    m_isVisible = visible;
    if (changed) {
        if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
            handler->show(visible);
        }
        if (visible) {
            paintOnArrival();
        }
    }
}

void ZENTGizmo::setIsShown(bool shown)
{
    const bool arrives = shown && !m_isShown;
    applyIsShown(shown);
    if (arrives) {
        paintOnArrival();
    }
}

void ZENTGizmo::paintOnArrival()
{
    if (!m_paintsOnArrival) {
        return;
    }
    ZENTGizmo* root = this;
    for (ZENTGizmo* g = this; g != nullptr; g = g->m_parent) {
        if (!g->m_isVisible || !g->m_isShown) {
            return;
        }
        root = g;
    }
    if (getRenderSurface() == nullptr || !root->getRendersToScreen()) {
        return;
    }
    repaint(ZENTPaintEvent(true, true, false));
}

// Base virtual operations ---------------------------------------------------

void ZENTGizmo::paintOverlay(const ZENTPaintEvent&) { }

void ZENTGizmo::handlerNotification() { }

ZENTGizmoMessageHandler* ZENTGizmo::getMessageHandler()
{
    return nullptr;
}

void ZENTGizmo::createMessageHandler() { }

void ZENTGizmo::create()
{
    createRenderSurface(*this);
    if (m_autoRepeat && s_autoRepeatListener == nullptr) {
        // Kept only once it runs, so that a later gizmo tries again.
        std::unique_ptr<ZENTAutoRepeatMouseListener> listener(
            createFromClassFactory<ZENTAutoRepeatMouseListener>(globalClassFactory));
        listener->start();
        s_autoRepeatListener = listener.release();
    }
}

void ZENTGizmo::deleteSurfaces()
{
    delete m_buffer;
    m_buffer = nullptr;
    delete m_titleBarFocusSurface;
    m_titleBarFocusSurface = nullptr;
    delete m_titleBarBlurSurface;
    m_titleBarBlurSurface = nullptr;
}

void ZENTGizmo::destroy()
{
    deleteSurfaces();
    // A child's own children go with it: the base destructor leaves them.
    for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
        m_children[i]->destroy();
        delete m_children[i];
        m_children[i] = nullptr;
    }
    m_numberOfChildren = 0;
}

void ZENTGizmo::positionChanged(const ZENTPoint2& position)
{
    m_position = position;
}

void ZENTGizmo::sizeChanged(const ZENTSize2& size)
{
    if (size != m_size) {
        m_size = size;
        createRenderSurface(*this);
    }
}

void ZENTGizmo::locationChanged(const ZENTPoint2& location)
{
    m_location = location;
}

void ZENTGizmo::windowSizeChanged(const ZENTSize2& windowSize)
{
    const bool changed = windowSize != m_windowSize;
    m_windowSize = windowSize;
    if (m_isBuffered && changed) {
        buildBuffer();
    }
}

void ZENTGizmo::mouseButton(const ZENTMouseEvent& e)
{
    if (s_autoRepeatListener != nullptr) {
        ZENTGizmoMessageHandler* handler = getMessageHandler();
        s_autoRepeatListener->handleMouse(e, handler == nullptr ? nullptr : &handler->getMouseButtonSignal(), this);
    }
}

void ZENTGizmo::mouseMoved(const ZENTMouseEvent&) { }

void ZENTGizmo::mouseWheel(const ZENTMouseEvent& e)
{
    if (s_autoRepeatListener != nullptr) {
        ZENTGizmoMessageHandler* handler = getMessageHandler();
        s_autoRepeatListener->handleMouse(e, handler == nullptr ? nullptr : &handler->getMouseWheelSignal(), this);
    }
}

void ZENTGizmo::draw(const ZENTDrawContext&) { }

void ZENTGizmo::keyUp(const ZENTKeyEvent&) { }

void ZENTGizmo::character(const ZENTKeyEvent&) { }

void ZENTGizmo::applyIsShown(bool shown)
{
    m_isShown = shown;
    for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
        m_children[i]->applyIsShown(shown);
    }
}

bool ZENTGizmo::getCanTakeFocus()
{
    return m_isShown && m_isVisible && m_isTabStop;
}

void ZENTGizmo::functionKey(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    if (m_parent != nullptr) {
        m_parent->functionKey(key, repeatCount, flags, modifiers);
    }
}

// Painting ------------------------------------------------------------------

bool ZENTGizmo::getRendersToScreen()
{
    return getRendersToPrimary();
}

void ZENTGizmo::repaint(const ZENTPaintEvent& e)
{
    compose(e);
    paint(e);
}

void ZENTGizmo::paint(const ZENTPaintEvent& e)
{
    if (!m_isVisible || !m_isShown) {
        return;
    }
    try {
        if (e.getClearFirst()) {
            if (ZENTRenderSurface* surface = getRenderSurface()) {
                surface->clear();
            }
        }
        paintChildren(e);
        draw(ZENTDrawContext());
        paintOverlay(e);
        if (e.getPresent()) {
            present();
        }
    } catch (ZENTException* exception) {
        delete exception; // painting stops; the next repaint draws again
    } catch (...) {
    }
}

void ZENTGizmo::paintChildren(const ZENTPaintEvent& e)
{
    if (!m_isVisible || m_numberOfChildren == 0) {
        return;
    }
    try {
        if (e.getRecurse()) {
            for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
                m_children[i]->paint(ZENTPaintEvent(true, false, false));
            }
        }
        ZENTRenderSurface* surface = getRenderSurface();
        const ZENTPoint2 origin = getRendersToScreen() ? m_position : ZENTPoint2(0, 0);
        for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
            ZENTGizmo* child = m_children[i];
            if (child->m_isVisible) {
                copySurface(surface, child->getRenderSurface(), origin + child->m_position, child->m_isColourKeyed);
            }
        }
    } catch (ZENTException* exception) {
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->log(5, u"ZENTGizmo::paintChildren: %s", exception->getText());
        }
        delete exception;
    }
}

void ZENTGizmo::present()
{
    ZENTGizmo* root = getRoot();
    ZENTRenderSurface* surface = getRenderSurface();
    ZENTRenderSurface* rootSurface = root->getRenderSurface();
    if (surface == rootSurface) {
        return;
    }
    // Each ancestor's surface holds its children as last drawn, and an
    // ancestor painted later without its children copies that on: it gets
    // this drawing too, so that it never brings back an older one.
    // (Only where the whole drawing lies inside: a copy that must be
    // clipped is left to the ancestor's own painting.)
    ZENTPoint2 point = m_position;
    for (ZENTGizmo* ancestor = m_parent; ancestor != nullptr && ancestor != root; ancestor = ancestor->m_parent) {
        ZENTRenderSurface* destination = ancestor->getRenderSurface();
        if (destination != nullptr && point.getX() >= 0 && point.getY() >= 0
            && point.getX() + surface->getSize().getdX() <= destination->getSize().getdX()
            && point.getY() + surface->getSize().getdY() <= destination->getSize().getdY()) {
            copySurface(destination, surface, point, m_isColourKeyed);
        }
        point = point + ancestor->m_position;
    }
    copySurface(rootSurface, surface, getAbsolutePosition(ZENTPoint2(0, 0)), m_isColourKeyed);
}

void ZENTGizmo::compose(const ZENTPaintEvent& e)
{
    if (!m_isVisible || !m_isShown || !m_isBuffered) {
        return;
    }
    const bool toScreen = getRendersToScreen();
    ZENTRenderSurface* destination = toScreen ? getRenderSurface() : m_buffer;
    const ZENTPoint2 origin = toScreen ? m_location : ZENTPoint2(0, 0);
    for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
        ZENTGizmo* child = m_children[i];
        if (child->m_isBuffered && child->m_isVisible) {
            const ZENTPoint2 point = origin + child->m_location;
            copySurface(destination, child->m_buffer, point, false);
            if (child->m_hasTitleBar) {
                child->drawTitleBar(destination, point.getX(), point.getY());
            }
        }
    }
    if (e.getPresent()) {
        presentBuffer();
    }
    if (e.getRecurse()) {
        for (std::uint32_t i = 0; i < m_numberOfChildren; ++i) {
            m_children[i]->compose(ZENTPaintEvent(true, true, false));
        }
    }
}

void ZENTGizmo::presentBuffer()
{
    const ZENTPoint2 origin = getAbsoluteLocation();
    ZENTRenderSurface* rootSurface = getRoot()->getRenderSurface();
    copySurface(rootSurface, m_buffer, origin, false);
    if (m_hasTitleBar) {
        drawTitleBar(rootSurface, origin.getX(), origin.getY());
    }
}

void ZENTGizmo::presentTitleBar()
{
    if (m_hasTitleBar) {
        const ZENTPoint2 origin = getAbsoluteLocation();
        drawTitleBar(getRoot()->getRenderSurface(), origin.getX(), origin.getY());
    }
}

void ZENTGizmo::setIsBuffered(bool buffered)
{
    m_isBuffered = buffered;
    if (buffered) {
        buildBuffer();
    } else {
        delete m_buffer;
        m_buffer = nullptr;
    }
}

void ZENTGizmo::buildBuffer()
{
    delete m_buffer;
    m_buffer = nullptr;
    m_buffer = makeOffScreenSurface(m_windowSize);
    if (m_backgroundSkin.getLength() != 0) {
        ZENTRenderSurface* skin = s_imageFactory->getRenderSurface(m_backgroundSkin, m_windowSize, resampleToSize);
        copySurface(m_buffer, skin, ZENTPoint2(0, 0), false);
    }
    delete m_titleBarFocusSurface;
    m_titleBarFocusSurface = nullptr;
    delete m_titleBarBlurSurface;
    m_titleBarBlurSurface = nullptr;
    if (m_hasTitleBar) {
        const ZENTSize2 size(m_windowSize.getdX(), s_titleBarHeight);
        m_titleBarFocusSurface = makeOffScreenSurface(size);
        if (m_titleBarFocusSkin.getLength() != 0) {
            m_titleBarFocusSurface->loadBitmap(m_titleBarFocusSkin, resampleToSize);
        }
        m_titleBarBlurSurface = makeOffScreenSurface(size);
        if (m_titleBarBlurSkin.getLength() != 0) {
            m_titleBarBlurSurface->loadBitmap(m_titleBarBlurSkin, resampleToSize);
        }
    }
}

void ZENTGizmo::drawTitleBar(ZENTRenderSurface* destination, std::int32_t x, std::int32_t y)
{
    ZENTRenderSurface* bar = (m_hasFocus || m_hasFocusWithin) ? m_titleBarFocusSurface : m_titleBarBlurSurface;
    copySurface(destination, bar, ZENTPoint2(x, y), false);
    if (m_titleFont == nullptr) {
        const auto height = static_cast<std::uint32_t>(s_titleBarHeight);
        const auto screenHeight = static_cast<std::uint32_t>(getScreenSize().getdY());
        const std::uint32_t size = (height * 65536u * 2u) / (screenHeight * 3u);
        m_titleFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString(u"general"), size, titleColour, 0, false, false, titleSecondColour);
    }
    const std::uint32_t m = m_titleFont->getTextWidth(ZENTString(u"M"));
    const ZENTPoint2 origin(x + static_cast<std::int32_t>(m),
        y + static_cast<std::int32_t>(static_cast<std::uint32_t>(s_titleBarHeight) / 6u));
    ZENTString title(m_title);
    const std::int32_t barWidth = m_titleBarFocusSurface != nullptr ? m_titleBarFocusSurface->getSize().getdX() : 0;
    const std::int32_t room = barWidth - 2 * static_cast<std::int32_t>(m);
    m_titleFont->clipTextToWidth(title, room > 0 ? static_cast<std::uint32_t>(room) : 0u);
    BorrowedTarget target(destination);
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(&target, renderer);
    renderer->drawText(title, origin, 0, m_titleFont, false, false, 0, 0xFF, nullptr, 0);
}

void ZENTGizmo::drawFocusFrame()
{
    const ZENTPoint2 topLeft = getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTPoint2 bottomRight = getAbsolutePosition(ZENTPoint2(m_size.getdX() - 1, m_size.getdY() - 1));
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(getRoot(), renderer);
    renderer->drawRectangleOutline(topLeft, bottomRight, focusFrameColour, false, opaqueBlack, nullptr);
}

// Focus ---------------------------------------------------------------------

void ZENTGizmo::setFocus()
{
    if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
        handler->setFocus();
    }
}

void ZENTGizmo::addKeyListener(ZENTGizmoKeyListener* listener)
{
    if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
        handler->addKeyListener(listener);
    }
}

void ZENTGizmo::addMouseListener(ZENTGizmoMouseListener* listener)
{
    if (ZENTGizmoMessageHandler* handler = getMessageHandler()) {
        handler->addMouseListener(listener);
    }
}

ZENTGizmo* ZENTGizmo::getOutermostTabStop()
{
    ZENTGizmo* outermost = nullptr;
    for (ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->m_parent) {
        if (gizmo->m_isTabStop) {
            outermost = gizmo;
        }
    }
    return outermost;
}

void ZENTGizmo::setHasFocus(bool focus)
{
    if (focus == m_hasFocus) {
        return;
    }
    m_hasFocus = focus;
    setHasFocusWithin(focus);
    ZENTGizmo* t = getOutermostTabStop();
    if (t == nullptr) {
        t = this;
    }
    if (!focus) {
        t->compose(ZENTPaintEvent(true, true, false));
    }
    t->paint(ZENTPaintEvent(true, true, false));
}

void ZENTGizmo::setHasFocusWithin(bool focusWithin)
{
    m_hasFocusWithin = focusWithin;
    if (m_parent != nullptr) {
        m_parent->setHasFocusWithin(focusWithin);
    }
}

void ZENTGizmo::keyDown(const ZENTKeyEvent& e)
{
    if (e.getKey() != ZENTKeyEvent::keyTab) {
        return;
    }
    const bool backwards = (e.getModifiers() & ZENTKeyEvent::modifierShift) != 0;
    ZENTGizmo* next = nullptr;
    if ((e.getModifiers() & ZENTKeyEvent::modifierCtrl) != 0) {
        if (m_parent == nullptr) {
            return;
        }
        ZENTGizmo* root = getRoot();
        ZENTGizmo* window = this;
        while (window->m_parent != root) {
            window = window->m_parent;
        }
        next = findNextInTree(root, window, backwards);
    } else if (ZENTGizmo* t = getOutermostTabStop()) {
        next = t->m_parent != nullptr ? findNextInTree(t->m_parent, t, backwards)
                                      : findNextInTree(t, nullptr, backwards);
    } else {
        next = findNextInTree(getRoot(), this, backwards);
    }
    if (next != nullptr) {
        next->setFocus();
    }
}

ZENTGizmo* ZENTGizmo::findNextInTree(ZENTGizmo* container, ZENTGizmo* after, bool backwards)
{
    while (true) {
        if (ZENTGizmo* next = findNextFocusable(container, after, backwards)) {
            return next;
        }
        if (container->m_parent == nullptr) {
            return findNextFocusable(container, nullptr, backwards);
        }
        after = container;
        container = container->m_parent;
    }
}

ZENTGizmo* ZENTGizmo::findNextFocusable(ZENTGizmo* container, ZENTGizmo* after, bool backwards)
{
    if (ZENTGizmo* next = findNextByTabOrder(container, after, backwards)) {
        return next;
    }
    const std::uint32_t n = container->m_numberOfChildren;
    if (n == 0) {
        return nullptr;
    }
    // When every sibling has a tab order, the order's end is the
    // container's end: child order would start the sequence again.
    if (after != nullptr && after->m_tabOrder != -1) {
        bool allOrdered = true;
        for (std::uint32_t i = 0; i < n; ++i) {
            allOrdered = allOrdered && container->m_children[i]->m_tabOrder != -1;
        }
        if (allOrdered) {
            return nullptr;
        }
    }
    // Walk in child order (or backwards) from just after `after`.
    std::uint32_t start = 0;
    if (after != nullptr) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (container->m_children[i] == after) {
                start = backwards ? n - i : i + 1;
                break;
            }
        }
    }
    for (std::uint32_t k = start; k < n; ++k) {
        ZENTGizmo* child = container->m_children[backwards ? n - 1 - k : k];
        if (child == after) {
            continue;
        }
        if (child->getCanTakeFocus()) {
            return child;
        }
        if (child->m_numberOfChildren > 0) {
            if (ZENTGizmo* inside = findNextFocusable(child, nullptr, backwards)) {
                return inside;
            }
        }
    }
    return nullptr;
}

ZENTGizmo* ZENTGizmo::findNextByTabOrder(ZENTGizmo* container, ZENTGizmo* after, bool backwards)
{
    const std::uint32_t n = container->m_numberOfChildren;
    if (after != nullptr && after->m_tabOrder == -1) {
        return nullptr;
    }
    if (after == nullptr) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (container->m_children[i]->m_tabOrder == -1) {
                return nullptr;
            }
        }
    }
    ZENTGizmo* best = nullptr;
    for (std::uint32_t i = 0; i < n; ++i) {
        ZENTGizmo* child = container->m_children[i];
        if (child == after || child->m_tabOrder == -1) {
            continue;
        }
        const bool reachable = child->getCanTakeFocus()
            || (child->m_numberOfChildren > 0 && findNextFocusable(child, nullptr, backwards) != nullptr);
        if (!reachable) {
            continue;
        }
        const std::int32_t order = child->m_tabOrder;
        if (after != nullptr) {
            const bool beyond = backwards ? order < after->m_tabOrder : order > after->m_tabOrder;
            if (!beyond) {
                continue;
            }
        }
        if (best == nullptr || (backwards ? order > best->m_tabOrder : order < best->m_tabOrder)) {
            best = child;
        }
    }
    if (best != nullptr && !best->getCanTakeFocus()) {
        return findNextFocusable(best, nullptr, backwards);
    }
    return best;
}
