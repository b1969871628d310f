#pragma once

// The background render thread of the user interface. Every render-request
// control registers with the one shared arbitrator in its create; the thread
// renders the registered, unfrozen controls one by one, each under the
// render lock, and after every pass that rendered something it flushes the
// batched blits to the screen (ZENTControlRR::flushBatches). A control is
// rendered only when it was asked to (ZENTControlRR::requestRender); a pass
// that renders nothing flushes nothing, and the thread then waits for a
// request, looking again once a display frame for the controls' ticks.
//
// The render lock is the process-wide ZENTRenderRequestLock: the thread takes
// it around each control and the flush, but not while it waits for the
// vertical blank before the flush: that wait lasts up to a frame and can
// depend on the user-interface thread, which must meanwhile be able to take
// the lock (the lock is not fair, so a thread that held it through the wait
// would keep the user-interface thread out). The user-interface thread keeps
// the thread away with the counted lock (lock) on top of it. The arbitrator
// starts locked (count 1): nothing is rendered before the first unlock.
//
// The constructor, setIsRunning, register/unregister, lock and the
// destructor belong to the user-interface thread. The destructor returns
// after the thread has finished its last cycle.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTThreadable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ZENTControlRR;
class ZENTRenderRequestLock;
class ZENTSleeper;
class ZENTThreadFactory;

class ZENTControlRRArbitrator : public ZENTObject, public ZENTThreadable {
public:
    // Takes the render lock once (count 1); makes the sleeper and the thread
    // factory through the class factory.
    ZENTControlRRArbitrator();
    // Leaves the counted lock, stops the loop and waits until the thread has
    // finished (only when a thread was started).
    ~ZENTControlRRArbitrator() override;
    ZENTControlRRArbitrator(const ZENTControlRRArbitrator&) = delete;
    ZENTControlRRArbitrator& operator=(const ZENTControlRRArbitrator&) = delete;

    // Stores the running flag; true also makes the render mutexes and starts
    // the thread (once, and never after endThread).
    void setIsRunning(bool running);

    // Ends the thread for good before what its controls read is freed: no
    // control is ticked or drawn once this is called. The thread may be
    // waiting for the render lock that the counted hold keeps, so the hold
    // is let go while the thread ends and taken again afterwards when the
    // count is above 0. The calling thread must hold the render lock no
    // other way. Returns false when the thread did not end in the thread
    // factory's time (it then ends after its current control).
    bool endThread();

    // Appends the control, active. ("register" is a keyword of the language.)
    void registerControl(ZENTControlRR* control);
    // Removes the control's entry, the later ones moving down; a control
    // that is not registered changes nothing.
    void unregisterControl(ZENTControlRR* control);
    std::uint32_t getNumberOfControls() const { return m_numberOfControls.load(); }
    // The registered control at index, under the render lock; null beyond.
    ZENTControlRR* getControl(std::uint32_t index) const;
    bool getIsControlActive(std::uint32_t index) const;

    // The counted lock: true raises the count and takes the render lock when
    // it becomes 1; false at count 0 throws
    // ZENTExceptionControlRRArbitratorAlreadyUnlocked, otherwise lowers the
    // count and leaves the render lock when it becomes 0.
    void lock(bool lock);
    bool getIsLocked() const { return m_lockCount.load() != 0; }
    std::uint32_t getLockCount() const { return m_lockCount.load(); }

    // Paints registered control i (recurse false, present true, clear first
    // false) with the gizmo's paint steps, letting exceptions through to the
    // thread.
    void renderControl(std::uint32_t i);

    // Asks for every registered control to be rendered; any thread.
    void requestRenderAll();
    // A stored setting: the next pass asks for the controls that read it
    // when last rendered (and for those not rendered yet); any thread,
    // under any lock.
    void requestRenderForSetting(std::int32_t index);
    // A setting read on the calling thread: noted by the control it is
    // rendering, if any.
    static void noteSettingRead(std::int32_t index);
    // Ends the thread's wait after a pass that rendered nothing; any thread.
    void wake();
    // Whether the calling thread is a render thread.
    static bool getIsRenderThread();
    // Controls rendered since construction (every pass, every control).
    std::uint64_t getRenderCount() const { return m_renders.load(); }

    // Passes between two pauses of the thread.
    static void setNumberOfPasses(std::uint32_t passes) { s_passesPerCycle.store(passes); }
    static std::uint32_t getNumberOfPasses() { return s_passesPerCycle.load(); }

    bool getHasFinished() const { return m_finished.load(); }
    // Passes completed since construction, and passes that flushed.
    std::uint64_t getPassCount() const { return m_passes.load(); }
    std::uint64_t getFlushCount() const { return m_flushes.load(); }
    // Waits until a pass that began after the call has completed, so that
    // what the screen shows includes every change made before it. False at
    // once when no thread renders (not started, ended, or held by the
    // counted lock or by the caller), and false when the timeout passes
    // first.
    bool waitForNextPass(std::chrono::milliseconds timeout) const;

    void run() override;
    // One pass of the loop: reset the batches, tick each active control and
    // render those asked for, flush when something was rendered. A control
    // that throws is reported, deactivated, and ends the pass unflushed.
    // Returns the number of controls rendered.
    std::uint32_t renderPass();

private:
    // After a pass that rendered nothing: until a request or a frame.
    void waitForRequest();
    // Asks for the controls that read the settings stored since the last
    // pass.
    void takeStoredSettings();

    std::vector<ZENTControlRR*> m_controls; // not owned; under the render lock
    std::vector<bool> m_active;
    std::uint32_t m_pause = 1;
    std::atomic<std::uint32_t> m_numberOfControls { 0 };
    std::unique_ptr<ZENTSleeper> m_sleeper;
    std::unique_ptr<ZENTThreadFactory> m_threadFactory;
    std::unique_ptr<ZENTRenderRequestLock> m_countedHold; // while the count is above 0
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_ending { false };
    bool m_started = false;
    std::atomic<std::uint32_t> m_lockCount { 1 };
    std::atomic<std::uint64_t> m_passes { 0 };
    std::atomic<std::uint64_t> m_flushes { 0 };
    std::atomic<std::uint64_t> m_renders { 0 };
    std::mutex m_wakeMutex;
    std::condition_variable m_woken;
    bool m_wakeWanted = false; // under m_wakeMutex
    std::vector<std::int32_t> m_storedSettings; // under m_wakeMutex

    static std::atomic<std::uint32_t> s_passesPerCycle;
};

ZENT_CLASS_KEY(ZENTControlRRArbitrator)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionControlRRArbitratorAlreadyUnlocked, ZENTException, "ZENTExceptionControlRRArbitratorAlreadyUnlocked")
