/*
 * Fills render surfaces for controls and replays the copies to the screen later, in one go. The
 * draw, paintChildren and paintOverlay methods fill the control's own surface and, for a mirrored
 * control, a shared off-screen surface of the second display; present then queues blits of both,
 * and flushWaitedBatches carries them out. Changes reach the render thread through requestRender,
 * which raises a flag in the control and wakes the arbitrator. Batches, second-display surfaces
 * and mutexes are static and shared between controls, so where the render lock and a mutex are
 * both needed, the lock is taken first.
 */
#include "ZENTControlRR.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTMutex.h"
#include "ZENTRenderPipelineTransforms.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurface3D.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer.h"
#include "ZENTRenderer3D.h"
#include "ZENTSystemInfo.h"

#include <algorithm>

namespace {

constexpr std::int32_t waitForever = -1;
constexpr std::uint32_t frameFill = 0xFF000000u;
constexpr std::uint32_t secondDisplayOutline = 0xFF777777u;

// 3-D surface domains: a render target of adapter 0 or 1, the system-memory
// surface a control draws into on adapter 0 or 1.
constexpr std::uint32_t domain3DFirstTarget = 0;
constexpr std::uint32_t domain3DFirstOwn = 1;
constexpr std::uint32_t domain3DSecondTarget = 2;
constexpr std::uint32_t domain3DSecondOwn = 3;

// An origin and extent in 1/65536 of the display's width and height, in
// pixels, moved by -offset (the extent as well), then clipped to (0, 0,
// bounds): a negative corner becomes 0, an edge beyond the bounds is pulled
// back.
ZENTRect2 scaleAndClip(const ZENTPoint2& origin, const ZENTSize2& extent, const ZENTSize2& display,
    const ZENTPoint2& offset, const ZENTSize2& bounds)
{
    // The product is formed in 64 bits, since a 16-bit fraction times a display size can exceed 32
    // bits when the inputs are large. Half of a 1920-pixel width is 0x8000: 32768 * 1920 >> 16 =
    // 960. The result is rounded down, so 0xFFFF gives 1919.
    const auto scale = [](std::int64_t value, std::int64_t size) { return (value * size) >> 16; };
    std::int64_t x = scale(origin.getX(), display.getdX()) - offset.getX();
    std::int64_t y = scale(origin.getY(), display.getdY()) - offset.getY();
    std::int64_t width = scale(extent.getdX(), display.getdX()) - offset.getX();
    std::int64_t height = scale(extent.getdY(), display.getdY()) - offset.getY();
    // The part cut off on the left is taken from the width, which keeps the right edge where it
    // was: x = -30 with width 200 becomes x = 0 with width 170.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // The corner is limited before the extent, so that bounds - x cannot be negative for valid
    // bounds. A rectangle starting at 2000 on a width of 1920 ends as x = 1920 with width 0.
    x = std::min<std::int64_t>(x, bounds.getdX());
    y = std::min<std::int64_t>(y, bounds.getdY());
    width = std::max<std::int64_t>(0, std::min<std::int64_t>(width, bounds.getdX() - x));
    height = std::max<std::int64_t>(0, std::min<std::int64_t>(height, bounds.getdY() - y));
    return ZENTRect2(ZENTPoint2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
        ZENTSize2(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
}

// The factory's bare pointer goes straight into an owner, so an exception in the caller's later
// set-up steps still frees the object.
template <typename T> std::unique_ptr<T> make()
{
    return std::unique_ptr<T>(createFromClassFactory<T>(globalClassFactory));
}

// A 3-D surface of the domain and size, created.
std::unique_ptr<ZENTRenderSurface3D> makeSurface3D(std::uint32_t domain, const ZENTSize2& size)
{
    // Domain and size are set before create. If create throws, the local owner frees the surface
    // and the caller's pointer is left as it was.
    std::unique_ptr<ZENTRenderSurface3D> surface = make<ZENTRenderSurface3D>();
    surface->setSurfaceDomain(domain);
    surface->setSize(size);
    surface->create();
    return surface;
}

// The vector's size is capacity here and used is the real length: sizes go 1, 2, 4, 8, so the
// fifth element grows the sequence from 4 to 8. Elements from used onwards are left over from
// earlier passes or default-made and must not be read.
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
// Not owned: present records the top-level gizmo's surface here and flushWaitedBatches draws the
// screen batch onto it.
ZENTRenderSurface* ZENTControlRR::s_screenDestination = nullptr;
bool ZENTControlRR::s_surfaceDirty = false;
// Raised by makeSecondSurface3D and carried out by the next flushWaitedBatches. It is atomic
// because it is set and tested without a common render mutex.
std::atomic<bool> ZENTControlRR::s_clearAllRequested { false };
std::atomic<bool> ZENTControlRR::s_3DInUse { false };
std::unique_ptr<ZENTRenderSurface3D> ZENTControlRR::s_shared3D[2];
ZENTRect2 ZENTControlRR::s_frameRect;

// Batch -----------------------------------------------------------------------

void ZENTControlRR::Batch::appendBlit(const ZENTBatchBlitElement& element)
{
    // The element goes into its own sequence and a tag into operations, so the n-th blit tag
    // belongs to the n-th blit. Queueing blit A, clear C, blit B gives the tags blit, clear, blit
    // with blits A, B and clears C.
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
    // Walks the tags with one cursor for each kind, the same way executeBatch does, so the result
    // has the order of execution.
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
        // A mutex that exists is kept, because another thread may be holding it. The test itself
        // is not locked, which is why the first call has to come before the render thread starts.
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
    // The mutexes come before setIsRunning, since the render thread's operations such as
    // resetBatches use them without making them.
    makeRenderMutexes();
    ZENTRenderRequestLock::Requesters requesters;
    requesters.all = &ZENTControlRR::requestRenderAll;
    // The pointer is looked up at each call instead of being captured, so the callback does
    // nothing once destroyArbitrator has run.
    requesters.stored = [](std::int32_t index) {
        if (ZENTControlRRArbitrator* arbitrator = s_arbitrator.get()) {
            arbitrator->requestRenderForSetting(index);
        }
    };
    requesters.read = [](std::int32_t index) { ZENTControlRRArbitrator::noteSettingRead(index); };
    ZENTRenderRequestLock::setRequesters(requesters);
    std::unique_ptr<ZENTControlRRArbitrator> arbitrator(
        createFromClassFactory<ZENTControlRRArbitrator>(globalClassFactory));
    // The arbitrator is stored only after it was started: if starting throws, s_arbitrator stays
    // null and the next control tries again.
    arbitrator->setIsRunning(true);
    s_arbitrator = std::move(arbitrator);
}

void ZENTControlRR::destroyArbitrator()
{
    s_arbitrator.reset();
}

bool ZENTControlRR::endArbitratorThread()
{
    // Without an arbitrator there is no thread to wait for, which counts as success.
    return !s_arbitrator || s_arbitrator->endThread();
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

bool ZENTControlRR::waitForRenderPass(std::chrono::milliseconds timeout)
{
    return s_arbitrator && s_arbitrator->waitForNextPass(timeout);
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
    // Taken without a control, so letting go of it asks for no redraw. The target is dereferenced
    // below and must not be null; the batch keeps the bare pointer, so the surface has to stay
    // alive until the operation is executed or dropped.
    Lock lock;
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    Batch& batch = target->getIsOnSecondAdapter() ? s_secondDisplayBatch : s_screenBatch;
    batch.appendClear(ZENTBatchClearElement { target, outer, inner });
}

void ZENTControlRR::queueClearDifference(const ZENTRect2& oldArea, const ZENTRect2& newArea, ZENTRenderSurface* surface)
{
    // Edges are computed in 64 bits so that corner plus extent cannot overflow. An old area with
    // no width or height has nothing to clear.
    const std::int64_t left = oldArea.getPoint().getX();
    const std::int64_t top = oldArea.getPoint().getY();
    const std::int64_t right = left + oldArea.getdX();
    const std::int64_t bottom = top + oldArea.getdY();
    if (surface == nullptr || right <= left || bottom <= top) {
        return;
    }
    // The frame fill clears the outer rectangle less an inner one that lies
    // inside it: the inner one is the part of the new area inside the old.
    const std::int64_t newLeft = newArea.getPoint().getX();
    const std::int64_t newTop = newArea.getPoint().getY();
    // The overlap runs from the larger of the two left edges to the smaller of the two right
    // edges, and likewise down. Moving a 100 by 50 area from (0, 0) to (20, 0) gives the overlap
    // (20, 0) with size 80 by 50, so only a strip 20 pixels wide is cleared.
    const std::int64_t innerLeft = std::max(left, newLeft);
    const std::int64_t innerTop = std::max(top, newTop);
    const std::int64_t innerRight = std::min(right, newLeft + newArea.getdX());
    const std::int64_t innerBottom = std::min(bottom, newTop + newArea.getdY());
    // Stays empty when the areas do not overlap, and then the whole old area is cleared.
    ZENTRect2 inner(oldArea.getPoint(), ZENTSize2(0, 0));
    if (innerRight > innerLeft && innerBottom > innerTop) {
        if (innerLeft == left && innerTop == top && innerRight == right && innerBottom == bottom) {
            return;
        }
        inner = ZENTRect2(ZENTPoint2(static_cast<int>(innerLeft), static_cast<int>(innerTop)),
            ZENTSize2(static_cast<int>(innerRight - innerLeft), static_cast<int>(innerBottom - innerTop)));
    }
    queueClear(oldArea, inner, surface);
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
    // Skips making a 3-D renderer as long as no control has made a 3-D surface.
    if (s_3DInUse.load()) {
        make<ZENTRenderer3D>()->clearAll();
    }
}

void ZENTControlRR::resetBatches()
{
    // Only the used counts fall to zero; the storage stays for the next pass. The mutex must have
    // been made already, which ensureArbitrator sees to.
    Hold hold(s_batchMutex.get());
    s_screenBatch.reset();
    s_secondDisplayBatch.reset();
}

void ZENTControlRR::executeBatch(const Batch& batch, ZENTRenderSurface* destination)
{
    // Held for the whole replay, because an append from another thread could reallocate the
    // sequences while they are being read.
    Hold hold(s_batchMutex.get());
    std::uint32_t blit = 0;
    std::uint32_t clear = 0;
    for (std::uint32_t i = 0; i < batch.usedOperations; ++i) {
        if (batch.operations[i] == renderOperationBlit) {
            // The cursor moves on before the null test, so a skipped blit does not shift the ones
            // after it.
            const ZENTBatchBlitElement& element = batch.blits[blit++];
            // Without a destination only the blits are left out; a clear names its own target and
            // is still carried out.
            if (destination == nullptr || element.source == nullptr) {
                continue;
            }
            if (element.size == ZENTSize2(0, 0)) {
                destination->blit(element.source, element.point);
            } else {
                // Source and destination share one point: the second display's off-screen surface
                // has the size of its primary surface, so a rectangle is copied to the same place.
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
    waitForVerticalBlank();
    flushWaitedBatches();
}

void ZENTControlRR::waitForVerticalBlank()
{
    const std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
    renderer->waitForVerticalBlank();
}

void ZENTControlRR::flushWaitedBatches()
{
    Lock lock;
    // clearAll also empties both batches, so what was queued before it is not drawn by the
    // executions below. It takes the render lock again, which works because that lock is
    // re-entrant.
    if (s_clearAllRequested.load()) {
        clearAll();
        s_clearAllRequested.store(false);
    }
    ZENTRenderSurface* destination = nullptr;
    {
        // The destination is copied in a scope of its own, so the batch mutex is free again when
        // executeBatch takes it.
        Hold hold(s_batchMutex.get());
        destination = s_screenDestination;
    }
    // Executing leaves the batch filled. The same operations would run again on the next flush if
    // resetBatches did not empty it in between.
    executeBatch(s_screenBatch, destination);
    Hold hold(s_secondDisplayMutex.get());
    if (s_secondPrimary && s_secondOffscreen) {
        // The clearing comes before the second batch is executed, so the blits carry the emptied
        // surface to the display and wipe what was left there.
        if (s_surfaceDirty) {
            s_secondOffscreen->clear();
            s_surfaceDirty = false;
            // What the mirrored controls drew there in this pass is gone.
            requestRenderAll();
        }
        // This takes the batch mutex inside the second-display mutex, while create and present
        // nest them the other way round. The render lock held in all three keeps two threads from
        // waiting for each other, so none of them may drop it.
        executeBatch(s_secondDisplayBatch, s_secondPrimary.get());
    }
}

void ZENTControlRR::releaseSharedSurfaces()
{
    Lock lock;
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    Hold secondHold(s_secondDisplayMutex.get());
    // The batches and the destination go first: they hold bare pointers, among them to the
    // surfaces deleted next.
    s_screenBatch.reset();
    s_secondDisplayBatch.reset();
    s_screenDestination = nullptr;
    s_secondOffscreen.reset();
    s_secondPrimary.reset();
    s_surfaceDirty = false;
    s_clearAllRequested.store(false);
    {
        Hold own3D(s_own3DMutex.get());
        s_shared3D[0].reset();
    }
    Hold second3D(s_secondDisplay3DMutex.get());
    s_shared3D[1].reset();
    s_frameRect = ZENTRect2();
    s_3DInUse.store(false);
}

ZENTRenderSurface3D* ZENTControlRR::getShared3DSurface(std::uint32_t adapter)
{
    // The index is unsigned, so this one test keeps it inside the two-element array.
    if (adapter > 1) {
        return nullptr;
    }
    makeRenderMutexes();
    Hold hold(adapter == 0 ? s_own3DMutex.get() : s_secondDisplay3DMutex.get());
    return s_shared3D[adapter].get();
}

ZENTRect2 ZENTControlRR::getFrameRect()
{
    makeRenderMutexes();
    Hold hold(s_secondDisplay3DMutex.get());
    return s_frameRect;
}

ZENTControlRR::Batch ZENTControlRR::getScreenBatch()
{
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    // The copy is complete before hold is destroyed, so the caller gets a consistent batch that
    // later passes do not change.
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
    // Any control therefore finds the render mutexes made, and create can rely on them.
    ensureArbitrator();
    // Drawn by the render thread once unfrozen, not as it is shown.
    setPaintsOnArrival(false);
}

ZENTControlRR::~ZENTControlRR() = default;

void ZENTControlRR::setIsFrozen(bool frozen)
{
    Lock lock(this);
    // The old state is compared before it is overwritten, so unfreezing a control that is not
    // frozen marks nothing dirty. The explicit request matters on the render thread, where letting
    // go of the Lock asks for nothing.
    if (m_isFrozen && !frozen) {
        markSurfaceDirty();
        requestRender();
    }
    m_isFrozen = frozen;
}

// The body runs before the member m_lock is destroyed, so the request is recorded while the render
// lock is still held. Without the thread test each drawing of a control would ask for the next one
// and the passes would never stop.
ZENTControlRR::Lock::~Lock()
{
    if (m_control != nullptr && !getIsRenderThread()) {
        m_control->requestRender();
    }
}

void ZENTControlRR::requestRender() const
{
    // The flag is raised before the wake, so that the woken thread finds it. Several requests
    // before a pass merge into one, and without an arbitrator the flag simply stays raised.
    m_renderWanted.store(true);
    if (ZENTControlRRArbitrator* arbitrator = s_arbitrator.get()) {
        arbitrator->wake();
    }
}

void ZENTControlRR::requestRenderAll()
{
    if (ZENTControlRRArbitrator* arbitrator = s_arbitrator.get()) {
        arbitrator->requestRenderAll();
    }
}

namespace {
// A depth instead of a flag, because scopes can nest: the count goes 1, 2, 1, and the end of the
// inner scope leaves the thread still marked as drawing.
thread_local int t_drawingDepth = 0;
} // namespace

ZENTControlRR::DrawingScope::DrawingScope()
{
    ++t_drawingDepth;
}

ZENTControlRR::DrawingScope::~DrawingScope()
{
    --t_drawingDepth;
}

bool ZENTControlRR::getIsRenderThread()
{
    // A user-interface thread that is painting a control counts too, so the locks it takes while
    // drawing do not ask for another drawing.
    return t_drawingDepth > 0 || ZENTControlRRArbitrator::getIsRenderThread();
}

void ZENTControlRR::beginSettingReads()
{
    // The record starts afresh with each drawing, so settings the control no longer reads stop
    // causing redraws.
    m_readSettings.clear();
    m_readSettingsKnown = true;
}

void ZENTControlRR::noteSettingRead(std::int32_t index)
{
    m_readSettings.insert(index);
}

bool ZENTControlRR::getReadsSetting(std::int32_t index) const
{
    // Until the first recorded drawing the control counts as reading every setting, so a change
    // cannot be missed.
    return !m_readSettingsKnown || m_readSettings.count(index) != 0;
}

void ZENTControlRR::applyIsShown(bool shown)
{
    ZENTControl::applyIsShown(shown);
    requestRender();
}

void ZENTControlRR::locationChanged(const ZENTPoint2& location)
{
    ZENTControl::locationChanged(location);
    requestRender();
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
            // The primary surface has to come first, as the off-screen one takes its size. Each is
            // stored only after its create succeeded, so a failure leaves a null pointer, which
            // the drawing methods test for, and the next mirrored control tries again.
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
            // Exceptions are thrown as pointers here, so the catcher has to delete them.
            delete exception;
        }
    }
    // Registration comes last: if the base's create throws, the render thread is never given the
    // control. The arbitrator made by the constructor must still exist at this point.
    s_arbitrator->registerControl(this);
}

void ZENTControlRR::destroy()
{
    Lock lock(this);
    // Has to come before the base's destroy, which deletes the surfaces: the queue holds bare
    // pointers to the control's surface and its entries are recognised by that pointer.
    removeQueuedOperations();
    ZENTControl::destroy();
    // A control may be destroyed after destroyArbitrator has run, and then there is nothing to
    // unregister from.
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
    deleteSurfaces3D();
}

void ZENTControlRR::deleteSurfaces3D()
{
    {
        Hold hold(s_own3DMutex.get());
        m_ownSurface3D.reset();
        m_ownSurface3DMade = false;
    }
    Hold hold(s_secondDisplay3DMutex.get());
    m_secondSurface3D.reset();
    m_secondSurface3DMade = false;
    // Forgetting the failure lets a later drawing try the second display again.
    m_secondSurface3DUnavailable = false;
}

bool ZENTControlRR::getHasSurfaces3D() const
{
    Lock lock(this);
    return m_ownSurface3DMade || m_secondSurface3DMade;
}

ZENTPoint2 ZENTControlRR::getPositionOnRoot() const
{
    ZENTPoint2 position(0, 0);
    // Adds up the locations from the control to the top-level gizmo, that one's included: a
    // control at (10, 20) in a panel at (5, 5) on a root at (0, 0) lies at (15, 25).
    for (const ZENTGizmo* gizmo = this; gizmo != nullptr; gizmo = gizmo->getParent()) {
        position += gizmo->getLocation();
    }
    return position;
}

void ZENTControlRR::makeOwnSurface3D()
{
    Lock lock(this);
    if (ZENTRenderSurface* surface = getRenderSurface()) {
        surface->clear();
    }
    Hold hold(s_own3DMutex.get());
    // Made once, at the size of the first control that needs it; a later resize leaves it alone.
    if (!s_shared3D[0]) {
        s_shared3D[0] = makeSurface3D(domain3DFirstTarget, getSize());
    }
    // The old surface and its flag are dropped before the new one is attempted. If making it
    // throws, the control counts as having none and its next draw tries again.
    m_ownSurface3D.reset();
    m_ownSurface3DMade = false;
    std::unique_ptr<ZENTRenderSurface3D> own = makeSurface3D(domain3DFirstOwn, getSize());
    {
        // One empty scene, so the new surface starts from a cleared frame.
        const std::unique_ptr<ZENTRenderer3D> renderer = make<ZENTRenderer3D>();
        ZENTRenderPipelineTransforms transforms;
        ZENTRenderTarget3D target;
        target.setRenderSurface3D(own.get());
        renderer->begin(&target, ZENTRect2(getPositionOnRoot(), getSize()), &transforms);
        renderer->end();
    }
    m_ownSurface3D = std::move(own);
    s_3DInUse.store(true);
    m_ownSurface3DMade = true;
}

ZENTSize2 ZENTControlRR::getSecondDisplaySize()
{
    {
        Hold hold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            return s_secondOffscreen->getSize();
        }
    }
    // No mirrored control has made the second display's surfaces: the
    // monitor itself.
    return make<ZENTSystemInfo>()->getMonitorSize(1);
}

void ZENTControlRR::makeSecondSurface3D()
{
    Lock lock(this);
    // Both sizes are read before the 3-D mutex is taken, because getSecondDisplaySize takes the
    // second-display mutex itself.
    const ZENTSize2 display = getSecondDisplaySize();
    const ZENTRect2 frame = make<ZENTSystemInfo>()->getParentWindowClientArea(1);
    Hold hold(s_secondDisplay3DMutex.get());
    // Kept so that drawOwnSurfaces places its rectangle by the same frame from which the surface
    // size is computed below.
    s_frameRect = frame;
    m_secondSurface3D.reset();
    m_secondSurface3DMade = false;
    m_secondSurface3DUnavailable = false;
    try {
        if (!s_shared3D[1]) {
            s_shared3D[1] = makeSurface3D(domain3DSecondTarget, display);
        }
        m_secondSurface3D = makeSurface3D(domain3DSecondOwn, computeSecondDisplay3DRect(display, frame).getSize());
    } catch (ZENTException* exception) {
        // No second display to draw on: the first display only.
        m_secondSurface3DUnavailable = true;
        zentLogWarningAndDelete(exception);
        return;
    }
    // Only requested here: clearAll takes the batch mutex, which must not be held together with
    // the 3-D mutex held now.
    s_clearAllRequested.store(true);
    s_3DInUse.store(true);
    m_secondSurface3DMade = true;
}

void ZENTControlRR::removeQueuedOperations()
{
    Lock lock(this);
    makeRenderMutexes();
    Hold hold(s_batchMutex.get());
    ZENTRenderSurface* own = getRenderSurface();
    // The batch is rebuilt without this control's entries, since removing from three parallel
    // sequences in place would have to keep tags and elements matched. Mirrored blits need no such
    // search: their source is the shared off-screen surface, not the control's own.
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
    // Done first, while getRenderSurface still returns the surface that the queued entries name.
    removeQueuedOperations();
    Lock lock(this);
    ZENTControl::sizeChanged(size);
    requestRender();
    if (hasBackSurface()) {
        makeOwnSurface3D();
        if (hasSecondSurface()) {
            makeSecondSurface3D();
        }
    }
}

ZENTRect2 ZENTControlRR::computeSecondDisplayRect(const ZENTSize2& display)
{
    // An origin of (0x8000, 0) with an extent of (0x8000, 0xFFFF) on a 1920 by 1080 display gives
    // the corner (960, 0) and the size 960 by 1079.
    return scaleAndClip(getRenderOrigin(), getRenderExtent(), display, ZENTPoint2(0, 0), display);
}

ZENTRect2 ZENTControlRR::computeSecondDisplay3DRect(const ZENTSize2& display, const ZENTRect2& frame)
{
    // With the default origin and extent, a 1920 by 1080 display and a frame at (100, 50) of 800
    // by 600, the corner is first (-100, -50) and the size 1819 by 1029. Moving the corner to (0,
    // 0) leaves 1719 by 979, which is clipped to 800 by 600.
    return scaleAndClip(getRenderOrigin(), getRenderExtent(), display, frame.getPoint(), frame.getSize());
}

void ZENTControlRR::paintChildren(const ZENTPaintEvent& e)
{
    // Must be declared before the Lock: locals are destroyed in reverse order, so the thread still
    // counts as drawing when the Lock is let go, and painting does not ask for a repaint. The same
    // order is kept in draw, paintOverlay and present.
    const DrawingScope drawing;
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
    const DrawingScope drawing;
    Lock lock(this);
    if (drawsOwnSurfaces()) {
        drawOwnSurfaces();
        return;
    }
    ZENTRenderSurface* surface = getRenderSurface();
    // The same drawContent runs once for each display with a different area, so an override has to
    // fit its drawing to the area it is given.
    drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    if (usesSharedSurfaces()) {
        Hold hold(s_secondDisplayMutex.get());
        if (s_secondOffscreen) {
            drawContent(computeSecondDisplayRect(s_secondOffscreen->getSize()), s_secondOffscreen.get());
        }
    }
}

void ZENTControlRR::drawOwnSurfaces()
{
    if (!m_ownSurface3DMade) {
        makeOwnSurface3D();
    }
    {
        Hold hold(s_own3DMutex.get());
        drawIntoSurface(ZENTRect2(ZENTPoint2(0, 0), m_ownSurface3D->getSize()), m_ownSurface3D.get());
    }
    if (!hasSecondSurface()) {
        return;
    }
    if (!m_secondSurface3DMade && !m_secondSurface3DUnavailable) {
        makeSecondSurface3D();
    }
    // Tested again, because the attempt just above may have failed and left no surface.
    if (m_secondSurface3DMade) {
        const ZENTSize2 display = getSecondDisplaySize();
        Hold hold(s_secondDisplay3DMutex.get());
        drawIntoSurface(computeSecondDisplay3DRect(display, s_frameRect), m_secondSurface3D.get());
    }
}

void ZENTControlRR::paintOverlay(const ZENTPaintEvent& e)
{
    const DrawingScope drawing;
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
            // The outline is one pixel wide and needs something inside it: 3 by 3 is the smallest
            // area that gets one, with an inner part of 1 by 1.
            if (area.getSize().getdX() > 2 && area.getSize().getdY() > 2) {
                const ZENTRect2 inner(area.getPoint() + ZENTPoint2(1, 1), area.getSize() - ZENTSize2(2, 2));
                s_secondOffscreen->drawFrame(area, inner, secondDisplayOutline);
            }
        }
    }
}

void ZENTControlRR::present()
{
    // A repaint outside a render pass drew the surface, but only a render
    // pass flushes what is queued (and drops what it did not queue itself):
    // that pass must come and draw this control again.
    if (!getIsRenderThread()) {
        requestRender();
    }
    // Comes after the test above, which would otherwise always find the thread marked as drawing
    // and never ask for the pass.
    const DrawingScope drawing;
    Lock lock(this);
    if (!drawsOwnSurfaces()) {
        Hold hold(s_batchMutex.get());
        ZENTGizmo* root = getRoot();
        // One destination serves the whole screen batch, so the last control to present decides
        // it.
        s_screenDestination = root->getRenderSurface();
        if (root == this) {
            return; // a top-level control queues nothing, for either display
        }
        s_screenBatch.appendBlit(ZENTBatchBlitElement { getRenderSurface(), getPositionOnRoot(), ZENTSize2(0, 0) });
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

// This and the next three do nothing by default, so a derived control overrides just the layers it
// draws.
void ZENTControlRR::drawChildrenContent(const ZENTPaintEvent&, const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawContent(const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawOverlay(const ZENTPaintEvent&, const ZENTRect2&, ZENTRenderSurface*) { }

void ZENTControlRR::drawIntoSurface(const ZENTRect2&, ZENTRenderSurface3D*) { }

void ZENTControlRR::postRequest(std::uint32_t request)
{
    // The cast gives null both for a missing handler and for one of another type, so either case
    // ends in the exception.
    auto* handler = dynamic_cast<ZENTControlRRMessageHandler*>(getMessageHandler());
    if (handler == nullptr) {
        throw new ZENTExceptionControlRRNotCreated;
    }
    handler->postRequest(request);
}
