#include "ZENTControlRR.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"

namespace {

constexpr std::int32_t waitForever = -1;
constexpr std::uint32_t frameFill = 0xFF000000u;
constexpr std::uint32_t secondDisplayOutline = 0xFF777777u;

template <typename T> void appendTo(std::vector<T>& sequence, std::uint32_t& used, const T& value)
{
    if (used >= sequence.size()) {
        sequence.resize(sequence.empty() ? 1 : sequence.size() * 2);
    }
    sequence[used++] = value;
}

// Holds a render mutex for the scope.
class Hold {
public:
    explicit Hold(ZENTMutex* mutex)
        : m_lock(mutex, waitForever)
    {
    }

private:
    ZENTMutexLock m_lock;
};

} // namespace

std::unique_ptr<ZENTControlRRArbitrator> ZENTControlRR::s_arbitrator;
std::unique_ptr<ZENTMutex> ZENTControlRR::s_batchMutex;
std::unique_ptr<ZENTMutex> ZENTControlRR::s_secondDisplayMutex;
std::unique_ptr<ZENTMutex> ZENTControlRR::s_own3DMutex;
std::unique_ptr<ZENTMutex> ZENTControlRR::s_secondDisplay3DMutex;
std::unique_ptr<ZENTRenderSurface> ZENTControlRR::s_secondPrimary;
std::unique_ptr<ZENTRenderSurface> ZENTControlRR::s_secondOffscreen;
ZENTControlRR::Batch ZENTControlRR::s_screenBatch;
ZENTControlRR::Batch ZENTControlRR::s_secondDisplayBatch;
ZENTRenderSurface* ZENTControlRR::s_screenDestination = nullptr;
bool ZENTControlRR::s_surfaceDirty = false;
bool ZENTControlRR::s_clearAllRequested = false;

// Batch -----------------------------------------------------------------------

void ZENTControlRR::Batch::appendBlit(const ZENTBatchBlitElement& element)
{
    appendTo(blits, usedBlits, element);
    appendTo(operations, usedOperations, renderOperationBlit);
}

void ZENTControlRR::Batch::appendClear(const ZENTBatchClearElement& element)
{
    appendTo(clears, usedClears, element);
    appendTo(operations, usedOperations, renderOperationClear);
}

std::vector<ZENTRenderSurface*> ZENTControlRR::Batch::getSurfaces() const
{
    std::vector<ZENTRenderSurface*> surfaces;
    std::uint32_t blit = 0;
    std::uint32_t clear = 0;
    for (std::uint32_t i = 0; i < usedOperations; ++i) {
        surfaces.push_back(operations[i] == renderOperationBlit ? blits[blit++].source : clears[clear++].target);
    }
    return surfaces;
}

// Shared state ------------------------------------------------------------------

void ZENTControlRR::makeRenderMutexes()
{
    for (std::unique_ptr<ZENTMutex>* mutex :
        { &s_batchMutex, &s_secondDisplayMutex, &s_own3DMutex, &s_secondDisplay3DMutex }) {
        if (!*mutex) {
            mutex->reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
    }
}

void ZENTControlRR::ensureArbitrator()
{
    if (s_arbitrator) {
        return;
    }
    makeRenderMutexes();
    std::unique_ptr<ZENTControlRRArbitrator> arbitrator(
        createFromClassFactory<ZENTControlRRArbitrator>(globalClassFactory));
    arbitrator->setIsRunning(true);
    s_arbitrator = std::move(arbitrator);
}

void ZENTControlRR::destroyArbitrator()
{
    s_arbitrator.reset();
}

void ZENTControlRR::lockArbitrator(bool lock)
{
    if (s_arbitrator) {
        s_arbitrator->lock(lock);
    }
}

bool ZENTControlRR::getIsArbitratorLocked()
{
    return s_arbitrator && s_arbitrator->getIsLocked();
}

void ZENTControlRR::markSurfaceDirty()
{
    makeRenderMutexes();
    Hold hold(s_secondDisplayMutex.get());
    s_surfaceDirty = true;
}

bool ZENTControlRR::getIsSurfaceDirty()
{
    makeRenderMutexes();
    Hold hold(s_secondDisplayMutex.get());
    return s_surfaceDirty;
}

void ZENTControlRR::queueClear(const ZENTRect2& outer, const ZENTRect2& inner, ZENTRenderSurface* target)
{
    Lock lock;
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    Batch& batch = target->getIsOnSecondAdapter() ? s_secondDisplayBatch : s_screenBatch;
    batch.appendClear(ZENTBatchClearElement { target, outer, inner });
}

void ZENTControlRR::clearAll()
{
    Lock lock;
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    s_screenBatch.reset();
    s_secondDisplayBatch.reset();
    for (ZENTRenderSurface* surface : { s_secondOffscreen.get(), s_secondPrimary.get() }) {
        if (surface != nullptr) {
            surface->clear();
        }
    }
}

void ZENTControlRR::resetBatches()
{
    Hold hold(s_batchMutex.get());
    s_screenBatch.reset();
    s_secondDisplayBatch.reset();
}

void ZENTControlRR::executeBatch(const Batch& batch, ZENTRenderSurface* destination)
{
    Hold hold(s_batchMutex.get());
    std::uint32_t blit = 0;
    std::uint32_t clear = 0;
    for (std::uint32_t i = 0; i < batch.usedOperations; ++i) {
        if (batch.operations[i] == renderOperationBlit) {
            const ZENTBatchBlitElement& element = batch.blits[blit++];
            if (destination == nullptr || element.source == nullptr) {
                continue;
            }
            if (element.size == ZENTSize2(0, 0)) {
                destination->blit(element.source, element.point);
            } else {
                destination->blit(element.source, element.point, element.size, element.point);
            }
        } else {
            const ZENTBatchClearElement& element = batch.clears[clear++];
            element.target->drawFrame(element.outer, element.inner, frameFill);
        }
    }
}

void ZENTControlRR::flushBatches()
{
    Lock lock;
    if (s_clearAllRequested) {
        clearAll();
        s_clearAllRequested = false;
    }
    {
        std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        renderer->waitForVerticalBlank();
        ZENTRenderSurface* destination = nullptr;
        {
            Hold hold(s_batchMutex.get());
            destination = s_screenDestination;
        }
        executeBatch(s_screenBatch, destination);
    }
    Hold hold(s_secondDisplayMutex.get());
    if (s_secondPrimary && s_secondOffscreen) {
        if (s_surfaceDirty) {
            s_secondOffscreen->clear();
            s_surfaceDirty = false;
        }
        executeBatch(s_secondDisplayBatch, s_secondPrimary.get());
    }
}

void ZENTControlRR::releaseSharedSurfaces()
{
    Lock lock;
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    Hold secondHold(s_secondDisplayMutex.get());
    s_screenBatch.reset();
    s_secondDisplayBatch.reset();
    s_screenDestination = nullptr;
    s_secondOffscreen.reset();
    s_secondPrimary.reset();
    s_surfaceDirty = false;
}

ZENTControlRR::Batch ZENTControlRR::getScreenBatch()
{
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    return s_screenBatch;
}

ZENTControlRR::Batch ZENTControlRR::getSecondDisplayBatch()
{
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    return s_secondDisplayBatch;
}

ZENTRenderSurface* ZENTControlRR::getScreenDestination()
{
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    return s_screenDestination;
}

// The control -------------------------------------------------------------------

ZENTControlRR::ZENTControlRR()
{
    ensureArbitrator();
}

ZENTControlRR::~ZENTControlRR() = default;

void ZENTControlRR::setIsFrozen(bool frozen)
{
    Lock lock(this);
    if (m_isFrozen && !frozen) {
        markSurfaceDirty();
    }
    m_isFrozen = frozen;
}

void ZENTControlRR::create()
{
    // The render lock first, then the batch mutex: the render thread's order.
    Lock lock(this);
    Hold hold(s_batchMutex.get());
    ZENTControl::create();
    if (usesSharedSurfaces()) {
        Hold secondHold(s_secondDisplayMutex.get());
        // With one display the second display's surfaces stay unmade and the
        // control draws on the first display only.
        try {
            if (!s_secondPrimary) {
                std::unique_ptr<ZENTRenderSurface> primary(
                    createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
                primary->setSurfaceDomain(ZENTRenderSurface::domainSecondPrimary);
                primary->create();
                s_secondPrimary = std::move(primary);
            }
            if (!s_secondOffscreen) {
                std::unique_ptr<ZENTRenderSurface> offscreen(
                    createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
                offscreen->setSurfaceDomain(ZENTRenderSurface::domainSecondOffscreen);
                offscreen->setSize(s_secondPrimary->getSize());
                offscreen->create();
                s_secondOffscreen = std::move(offscreen);
            }
        } catch (ZENTException* exception) {
            delete exception;
        }
    }
    s_arbitrator->registerControl(this);
}

void ZENTControlRR::destroy()
{
    Lock lock(this);
    removeQueuedOperations();
    ZENTControl::destroy();
    if (s_arbitrator) {
        s_arbitrator->unregisterControl(this);
    }
    if (usesSharedSurfaces()) {
        Hold hold(s_secondDisplayMutex.get());
        for (ZENTRenderSurface* surface : { s_secondOffscreen.get(), s_secondPrimary.get() }) {
            if (surface != nullptr) {
                surface->clear();
            }
        }
    }
}

void ZENTControlRR::removeQueuedOperations()
{
    Lock lock(this);
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    ZENTRenderSurface* own = getRenderSurface();
    Batch kept;
    std::uint32_t blit = 0;
    std::uint32_t clear = 0;
    for (std::uint32_t i = 0; i < s_screenBatch.usedOperations; ++i) {
        if (s_screenBatch.operations[i] == renderOperationBlit) {
            const ZENTBatchBlitElement& element = s_screenBatch.blits[blit++];
            if (element.source != own) {
                kept.appendBlit(element);
            }
        } else {
            const ZENTBatchClearElement& element = s_screenBatch.clears[clear++];
            if (element.target != own) {
                kept.appendClear(element);
            }
        }
    }
    s_screenBatch = std::move(kept);
}

void ZENTControlRR::sizeChanged(const ZENTSize2& size)
{
    removeQueuedOperations();
    Lock lock(this);
    ZENTControl::sizeChanged(size);
}

ZENTRect2 ZENTControlRR::computeSecondDisplayRect(const ZENTSize2& display)
{
    const ZENTPoint2 o = getRenderOrigin();
    const ZENTSize2 e = getRenderExtent();
    const auto scale
        = [](std::int64_t value, std::int64_t size) { return static_cast<std::int32_t>((value * size) >> 16); };
    std::int32_t x = scale(o.getX(), display.getdX());
    std::int32_t y = scale(o.getY(), display.getdY());
    std::int32_t width = scale(e.getdX(), display.getdX());
    std::int32_t height = scale(e.getdY(), display.getdY());
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    x = std::min(x, display.getdX());
    y = std::min(y, display.getdY());
    width = std::max(0, std::min(width, display.getdX() - x));
    height = std::max(0, std::min(height, display.getdY() - y));
    return ZENTRect2(ZENTPoint2(x, y), ZENTSize2(width, height));
}

void ZENTControlRR::paintChildren(const ZENTPaintEvent& e)
{
    Lock lock(this);
    if (drawsOwnSurfaces()) {
        return;
    }
    ZENTRenderSurface* surface = getRenderSurface();
    drawChildrenContent(e, ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    if (usesSharedSurfaces()) {
        Hold hold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            drawChildrenContent(e, ZENTRect2(ZENTPoint2(0, 0), s_secondOffscreen->getSize()), s_secondOffscreen.get());
        }
    }
}

void ZENTControlRR::draw(const ZENTDrawContext&)
{
    Lock lock(this);
    if (drawsOwnSurfaces()) {
        return; // own 3D surfaces are drawn by the views that have them
    }
    ZENTRenderSurface* surface = getRenderSurface();
    drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    if (usesSharedSurfaces()) {
        Hold hold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            drawContent(computeSecondDisplayRect(s_secondOffscreen->getSize()), s_secondOffscreen.get());
        }
    }
}

void ZENTControlRR::paintOverlay(const ZENTPaintEvent& e)
{
    Lock lock(this);
    if (drawsOwnSurfaces()) {
        return;
    }
    ZENTRenderSurface* surface = getRenderSurface();
    drawOverlay(e, ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    if (usesSharedSurfaces()) {
        Hold hold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            const ZENTRect2 area = computeSecondDisplayRect(s_secondOffscreen->getSize());
            drawOverlay(e, area, s_secondOffscreen.get());
            if (area.getSize().getdX() > 2 && area.getSize().getdY() > 2) {
                const ZENTRect2 inner(area.getPoint() + ZENTPoint2(1, 1), area.getSize() - ZENTSize2(2, 2));
                s_secondOffscreen->drawFrame(area, inner, secondDisplayOutline);
            }
        }
    }
}

void ZENTControlRR::present()
{
    Lock lock(this);
    if (!drawsOwnSurfaces()) {
        Hold hold(s_batchMutex.get());
        ZENTGizmo* root = getRoot();
        s_screenDestination = root->getRenderSurface();
        if (root == this) {
            return; // a top-level control queues nothing, for either display
        }
        ZENTPoint2 position(0, 0);
        for (const ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->getParent()) {
            position += gizmo->getLocation();
        }
        s_screenBatch.appendBlit(ZENTBatchBlitElement { getRenderSurface(), position, ZENTSize2(0, 0) });
    }
    if (usesSharedSurfaces()) {
        Hold hold(s_batchMutex.get());
        Hold secondHold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            const ZENTRect2 area = computeSecondDisplayRect(s_secondOffscreen->getSize());
            s_secondDisplayBatch.appendBlit(
                ZENTBatchBlitElement { s_secondOffscreen.get(), area.getPoint(), area.getSize() });
        }
    }
}

void ZENTControlRR::drawChildrenContent(const ZENTPaintEvent&, const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawContent(const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawOverlay(const ZENTPaintEvent&, const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawIntoSurface(const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::postRequest(std::uint32_t request)
{
    auto* handler = dynamic_cast<ZENTControlRRMessageHandler*>(getMessageHandler());
    if (handler == nullptr) {
        throw new ZENTExceptionControlRRNotCreated;
    }
    handler->postRequest(request);
}
