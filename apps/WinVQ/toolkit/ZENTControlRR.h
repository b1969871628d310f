#pragma once

// The control drawn by the background render thread (ZENTControlRRArbitrator)
// instead of in answer to paint messages; every scan view derives from it.
// It draws into its own render surface; its present does not copy to the
// screen at once but queues a blit in the shared screen batch, which the
// render thread executes after each pass, after the vertical blank, so the
// screen receives all views of one pass together. A control can be mirrored
// onto the second display adapter in a rectangle of its choosing.
//
// The render thread paints a control that is not frozen only when it was
// asked to (requestRender): an unchanged screen costs no pass and no
// present. The asking is done where a change happens: the control's own
// lock taken by another thread (views take it around changes of what they
// show), the counted lock let go (the user interface changed what views
// draw), a committed setting, unfreezing, a new size, place or visibility,
// and a view's tick when its data moved on. A view that must not be drawn
// is frozen (a new control is). Work for the user-interface thread is
// requested through the control's window (postRequest).
//
// Locks: the render lock (ZENTRenderRequestLock, held through Lock) before
// any of the four render mutexes; the batch mutex guards the batches and the
// recorded destination, the second-display mutex the second display's
// surfaces and its dirty flag. The mutexes are made before the render thread
// starts.
//
// Own 3-D surfaces: a control that draws its own surfaces (drawsOwnSurfaces)
// is given a 3-D surface of its size, made on its first draw, and, when it
// has a second surface, one for its rectangle on the second display; it
// draws both itself through drawIntoSurface and queues nothing. The own-3D
// mutex guards the first, the second-display-3D mutex the second and the
// shared frame rectangle; neither is ever held with the batch mutex.

#include "ZENTControl.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTSize2.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class ZENTControlRRArbitrator;
class ZENTMutex;
class ZENTRenderSurface;
class ZENTRenderSurface3D;

struct ZENTBatchBlitElement {
    ZENTRenderSurface* source = nullptr; // not owned
    ZENTPoint2 point;
    ZENTSize2 size; // (0, 0): the whole source surface
};

struct ZENTBatchClearElement {
    ZENTRenderSurface* target = nullptr; // not owned
    ZENTRect2 outer;
    ZENTRect2 inner;
};

class ZENTControlRR : public ZENTControl {
public:
    enum RenderOperationID : std::uint32_t { renderOperationBlit = 0, renderOperationClear = 1 };

    // Three growable sequences with a used count apiece; they double when
    // full and are never shrunk, so a steady state allocates nothing.
    struct Batch {
        std::vector<RenderOperationID> operations;
        std::vector<ZENTBatchBlitElement> blits;
        std::vector<ZENTBatchClearElement> clears;
        std::uint32_t usedOperations = 0;
        std::uint32_t usedBlits = 0;
        std::uint32_t usedClears = 0;

        void reset() { usedOperations = usedBlits = usedClears = 0; }
        void appendBlit(const ZENTBatchBlitElement& element);
        void appendClear(const ZENTBatchClearElement& element);
        // The surfaces of the used operations in queue order (blit source or
        // clear target).
        std::vector<ZENTRenderSurface*> getSurfaces() const;
    };

    // The scoped render lock: held, the render thread draws nothing.
    // Re-entrant for the thread that holds it.
    // Taken for a control by a thread other than the render thread, it
    // asks for the control to be drawn again when let go: such a thread
    // takes it to change what the control shows.
    class Lock {
    public:
        explicit Lock(const ZENTControlRR* control = nullptr)
            : m_control(control)
        {
        }
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        ZENTRenderRequestLock m_lock;
        const ZENTControlRR* m_control;
    };

    // Makes and starts the shared arbitrator when there is none; frozen.
    ZENTControlRR();
    ~ZENTControlRR() override;

    // Gizmo operations.
    void present() override;
    void paintChildren(const ZENTPaintEvent& e) override;
    void paintOverlay(const ZENTPaintEvent& e) override;
    // The gizmo's create, the second display's surfaces when mirrored, then
    // registration with the render thread; under the render lock, so a
    // control may be made while the counted lock is free.
    void create() override;
    // Drops the queued operations, the control's destroy, unregisters,
    // clears the second display's surfaces when mirrored and deletes the
    // own 3-D surfaces.
    void destroy() override;
    // Drops the queued operations, then the gizmo's size handling; with a
    // back surface the own 3-D surface is remade at the new size (and the
    // second-display one with it when the control has one).
    void sizeChanged(const ZENTSize2& size) override;
    void locationChanged(const ZENTPoint2& location) override;
    void draw(const ZENTDrawContext& context) override;
    void applyIsShown(bool shown) override;

    // Asks the render thread to paint the control on its next pass; any
    // thread. A control is asked once when made.
    void requestRender() const;
    // The render thread's side: whether the control was asked since the
    // last call, clearing the request.
    bool takeRenderRequest() { return m_renderWanted.exchange(false); }
    bool getIsRenderRequested() const { return m_renderWanted.load(); }
    // Paintings by the render thread since the control was made.
    std::uint64_t getRenderCount() const { return m_renders.load(); }
    void countRender() { m_renders.fetch_add(1); }
    // Asks for every registered control to be painted (what they show as a
    // whole changed: the end of a counted hold). Any thread.
    static void requestRenderAll();
    // The settings the control read when the render thread last drew it
    // (under the render lock): a stored setting asks for the controls that
    // read it, and for those not drawn yet.
    void beginSettingReads();
    void noteSettingRead(std::int32_t index);
    bool getReadsSetting(std::int32_t index) const;
    // Whether the calling thread is the render thread, or is drawing a
    // control (a lock taken there changes nothing the control shows).
    static bool getIsRenderThread();
    // Marks the calling thread as drawing controls while it lives.
    class DrawingScope {
    public:
        DrawingScope();
        ~DrawingScope();
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;
    };

    // Own operations.
    virtual bool usesSharedSurfaces() { return false; }
    virtual bool drawsOwnSurfaces() { return false; }
    virtual bool hasSecondSurface() { return false; }
    virtual bool hasBackSurface() { return false; }
    // Called by the render thread before every rendering, frozen or not.
    virtual void tick() { }
    virtual void drawChildrenContent(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface);
    virtual void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface);
    virtual void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface);
    // Hands the request to the control's window (which posts it to the
    // user-interface thread); the control must have been created.
    virtual void postRequest(std::uint32_t request);
    // Runs on the user-interface thread for each posted request.
    virtual void handleRequest(std::uint32_t request) { (void)request; }
    // The pointer went from the control's window to another (or to none);
    // user-interface thread.
    virtual void mouseLeft() { }
    // The rectangle on the second display in 1/65536 of its width and height.
    virtual ZENTPoint2 getRenderOrigin() { return ZENTPoint2(0, 0); }
    virtual ZENTSize2 getRenderExtent() { return ZENTSize2(0xFFFF, 0xFFFF); }
    // Draws into an own 3-D surface (the control's, area (0, 0) to its
    // size, or the second display's, area its rectangle there) and shows
    // it; runs under the surface's 3-D mutex.
    virtual void drawIntoSurface(const ZENTRect2& area, ZENTRenderSurface3D* surface);
    // Under the render lock: going from frozen to not frozen marks the
    // second display dirty.
    virtual void setIsFrozen(bool frozen);
    bool getIsFrozen() const { return m_isFrozen; }

    // The second-display rectangle of the control, clipped to the display
    // of the size.
    ZENTRect2 computeSecondDisplayRect(const ZENTSize2& displaySize);
    // The rectangle of the second-display 3-D surface: scaled to the
    // display of the size, less the frame's corner (width and height too),
    // clipped to the frame's size.
    ZENTRect2 computeSecondDisplay3DRect(const ZENTSize2& displaySize, const ZENTRect2& frame);

    // Either own 3-D surface has been made.
    bool getHasSurfaces3D() const;
    ZENTRenderSurface3D* getOwnSurface3D() const { return m_ownSurface3D.get(); }
    ZENTRenderSurface3D* getSecondSurface3D() const { return m_secondSurface3D.get(); }

    // Render-request controls never draw the focus frame.
    void drawFocusFrame() override { }

    // Shared state.
    static void ensureArbitrator();
    static void destroyArbitrator();
    // Ends the shared arbitrator's thread for good (see
    // ZENTControlRRArbitrator::endThread); the arbitrator stays until
    // destroyArbitrator. False when its thread did not end in time.
    static bool endArbitratorThread();
    static ZENTControlRRArbitrator* getArbitrator() { return s_arbitrator.get(); }
    static void lockArbitrator(bool lock);
    static bool getIsArbitratorLocked();
    // ZENTControlRRArbitrator::waitForNextPass of the shared arbitrator;
    // false without one.
    static bool waitForRenderPass(std::chrono::milliseconds timeout);
    static void markSurfaceDirty();
    static bool getIsSurfaceDirty();
    static void queueClear(const ZENTRect2& outer, const ZENTRect2& inner, ZENTRenderSurface* target);
    // Queues a clear of the part of oldArea that newArea does not cover, on
    // the surface (both areas in its pixels), for the surface's adapter;
    // nothing when newArea covers all of oldArea or oldArea is empty.
    void queueClearDifference(const ZENTRect2& oldArea, const ZENTRect2& newArea, ZENTRenderSurface* surface);
    // Resets both batches, clears the second display's surfaces.
    static void clearAll();
    // Makes the four render mutexes when missing (user-interface thread,
    // before the render thread starts).
    static void makeRenderMutexes();
    // The render thread's per-pass operations.
    static void resetBatches();
    // Waits for the vertical blank of the main display, then executes the
    // batches under the render lock. Call it without the render lock held:
    // the wait lasts up to a frame and, on a windowed desktop, needs the
    // user-interface thread, which may itself be waiting for that lock.
    static void flushBatches();
    // The two halves of flushBatches, for a caller that takes the render
    // lock itself between them: the wait (touches no batch, takes no lock)
    // and the execution (under the render lock, no wait).
    static void waitForVerticalBlank();
    static void flushWaitedBatches();
    // Executes a batch onto the destination.
    static void executeBatch(const Batch& batch, ZENTRenderSurface* destination);
    // Copies of the batches and the destination, for inspection.
    static Batch getScreenBatch();
    static Batch getSecondDisplayBatch();
    static ZENTRenderSurface* getScreenDestination();
    // Deletes the second display's surfaces and forgets the destination (at
    // the end of the program, or when the displays change).
    static void releaseSharedSurfaces();
    static ZENTRenderSurface* getSecondDisplaySurface() { return s_secondPrimary.get(); }
    static ZENTRenderSurface* getSecondDisplayOffscreen() { return s_secondOffscreen.get(); }
    // The shared 3-D surface of adapter 0 or 1 (null until made).
    static ZENTRenderSurface3D* getShared3DSurface(std::uint32_t adapter);
    // The client rectangle of the second display's frame window as last read.
    static ZENTRect2 getFrameRect();
    static bool getIs3DInUse() { return s_3DInUse.load(); }
    static bool getIsClearAllRequested() { return s_clearAllRequested.load(); }

protected:
    // Removes the control's blits and clears from the screen batch, keeping
    // the others' order.
    void removeQueuedOperations();
    // (Re)makes the own 3-D surface at the control's size: the render
    // surface is cleared, the shared surface of adapter 0 made when
    // missing, and one empty scene is rendered on the new surface.
    void makeOwnSurface3D();
    // (Re)makes the second-display 3-D surface for the control's rectangle
    // there and asks the flush for a clear-all. With no second display (the
    // surface cannot be made) the control draws on the first display only,
    // until its next resize.
    void makeSecondSurface3D();

private:
    // The control's top-left corner on its top-level gizmo.
    ZENTPoint2 getPositionOnRoot() const;
    // Makes the own 3-D surfaces when missing and draws into them.
    void drawOwnSurfaces();
    void deleteSurfaces3D();
    // The size of the second display's off-screen surface, or of monitor 1
    // when it has not been made.
    static ZENTSize2 getSecondDisplaySize();

    bool m_isFrozen = true;
    mutable std::atomic<bool> m_renderWanted { true };
    std::unordered_set<std::int32_t> m_readSettings; // under the render lock
    bool m_readSettingsKnown = false;
    std::atomic<std::uint64_t> m_renders { 0 };
    std::unique_ptr<ZENTRenderSurface3D> m_ownSurface3D;
    std::unique_ptr<ZENTRenderSurface3D> m_secondSurface3D;
    bool m_ownSurface3DMade = false;
    bool m_secondSurface3DMade = false;
    bool m_secondSurface3DUnavailable = false;

    static std::unique_ptr<ZENTControlRRArbitrator> s_arbitrator;
    static std::unique_ptr<ZENTMutex> s_batchMutex;
    static std::unique_ptr<ZENTMutex> s_secondDisplayMutex;
    static std::unique_ptr<ZENTMutex> s_own3DMutex;
    static std::unique_ptr<ZENTMutex> s_secondDisplay3DMutex;
    static std::unique_ptr<ZENTRenderSurface> s_secondPrimary;
    static std::unique_ptr<ZENTRenderSurface> s_secondOffscreen;
    static Batch s_screenBatch;
    static Batch s_secondDisplayBatch;
    static ZENTRenderSurface* s_screenDestination;
    static bool s_surfaceDirty;
    static std::atomic<bool> s_clearAllRequested;
    static std::atomic<bool> s_3DInUse;
    static std::unique_ptr<ZENTRenderSurface3D> s_shared3D[2];
    static ZENTRect2 s_frameRect; // under the second-display-3D mutex
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionControlRRNotCreated, ZENTException, "ZENTExceptionControlRRNotCreated")
