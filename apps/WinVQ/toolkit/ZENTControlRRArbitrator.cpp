#include "ZENTControlRRArbitrator.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTSleeper.h"
#include "ZENTThreadFactory.h"

#include <algorithm>
#include <thread>

std::atomic<std::uint32_t> ZENTControlRRArbitrator::s_passesPerCycle { 1 };

namespace {

// How long a thread that rendered nothing waits for a request before it
// ticks the controls again: one frame of a 60 Hz display, so that a tick
// that finds new data is drawn within a frame.
constexpr std::chrono::milliseconds idleLook(16);

thread_local bool t_isRenderThread = false;
thread_local ZENTControlRR* t_rendering = nullptr; // the control renderControl draws

// The control being rendered notes the settings it reads.
class RecordingScope {
public:
    explicit RecordingScope(ZENTControlRR* control)
    {
        control->beginSettingReads();
        t_rendering = control;
        ZENTRenderRequestLock::setIsDrawing(true);
    }
    ~RecordingScope()
    {
        ZENTRenderRequestLock::setIsDrawing(false);
        t_rendering = nullptr;
    }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;
};

} // namespace

bool ZENTControlRRArbitrator::getIsRenderThread()
{
    return t_isRenderThread;
}

void ZENTControlRRArbitrator::wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeWanted = true;
    }
    m_woken.notify_all();
}

void ZENTControlRRArbitrator::noteSettingRead(std::int32_t index)
{
    if (t_rendering != nullptr) {
        t_rendering->noteSettingRead(index);
    }
}

void ZENTControlRRArbitrator::requestRenderForSetting(std::int32_t index)
{
    // Taken by the thread at its next pass: the caller may hold any lock.
    {
        std::lock_guard lock(m_wakeMutex);
        m_storedSettings.push_back(index);
        m_wakeWanted = true;
    }
    m_woken.notify_all();
}

void ZENTControlRRArbitrator::takeStoredSettings()
{
    std::vector<std::int32_t> stored;
    {
        std::lock_guard lock(m_wakeMutex);
        stored.swap(m_storedSettings);
    }
    // Without a view the stores concern nobody, and the lock is not worth
    // waiting for: it may be held for good, up to the program's exit.
    if (stored.empty() || m_numberOfControls.load() == 0) {
        return;
    }
    ZENTRenderRequestLock lock;
    const std::uint32_t n = m_numberOfControls.load();
    for (std::uint32_t i = 0; i < n; ++i) {
        ZENTControlRR* control = m_controls[i];
        if (control != nullptr
            && std::any_of(stored.begin(), stored.end(), [&](std::int32_t s) { return control->getReadsSetting(s); })) {
            control->requestRender();
        }
    }
}

void ZENTControlRRArbitrator::requestRenderAll()
{
    {
        ZENTRenderRequestLock lock;
        const std::uint32_t n = m_numberOfControls.load();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (m_controls[i] != nullptr) {
                m_controls[i]->requestRender();
            }
        }
    }
    wake();
}

ZENTControlRRArbitrator::ZENTControlRRArbitrator()
    : m_sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory))
    , m_threadFactory(createFromClassFactory<ZENTThreadFactory>(globalClassFactory))
    , m_countedHold(std::make_unique<ZENTRenderRequestLock>())
{
    m_controls.reserve(1);
    m_active.reserve(1);
}

ZENTControlRRArbitrator::~ZENTControlRRArbitrator()
{
    m_countedHold.reset();
    m_lockCount.store(0);
    {
        ZENTRenderRequestLock lock;
        m_running.store(false);
    }
    wake();
    if (m_started) {
        // The factory stops the thread and waits for its end; should it not
        // have ended in the factory's time, wait for the last cycle anyway.
        bool ended = false;
        try {
            ended = m_threadFactory->killThread();
        } catch (ZENTException* exception) {
            delete exception;
        }
        while (!ended && !m_finished.load()) {
            m_sleeper->sleep(1);
        }
    }
}

void ZENTControlRRArbitrator::setIsRunning(bool running)
{
    ZENTRenderRequestLock lock;
    m_running.store(running);
    if (running && !m_started && !m_ending.load()) {
        // The mutexes exist before the thread can use them.
        ZENTControlRR::makeRenderMutexes();
        try {
            m_threadFactory->createThread(this);
        } catch (ZENTException*) {
            // The thread may have started before the failure: stop it and
            // let it end before this object can go.
            m_running.store(false);
            try {
                m_threadFactory->killThread();
            } catch (ZENTException* notStarted) {
                delete notStarted;
            }
            throw;
        }
        m_started = true;
    }
}

bool ZENTControlRRArbitrator::endThread()
{
    m_ending.store(true);
    m_running.store(false);
    wake();
    if (!m_started || m_finished.load()) {
        return true;
    }
    m_countedHold.reset();
    bool ended = false;
    try {
        ended = m_threadFactory->killThread();
    } catch (ZENTException* exception) {
        delete exception;
    }
    if (m_lockCount.load() != 0) {
        m_countedHold = std::make_unique<ZENTRenderRequestLock>();
    }
    return ended || m_finished.load();
}

void ZENTControlRRArbitrator::registerControl(ZENTControlRR* control)
{
    ZENTRenderRequestLock lock;
    const std::uint32_t n = m_numberOfControls.load();
    m_controls.resize(n);
    m_active.resize(n);
    m_controls.push_back(control);
    m_active.push_back(true);
    m_numberOfControls.store(n + 1);
}

void ZENTControlRRArbitrator::unregisterControl(ZENTControlRR* control)
{
    ZENTRenderRequestLock lock;
    const std::uint32_t n = m_numberOfControls.load();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_controls[i] == control) {
            m_controls.erase(m_controls.begin() + i);
            m_active.erase(m_active.begin() + i);
            m_numberOfControls.store(n - 1);
            return;
        }
    }
}

ZENTControlRR* ZENTControlRRArbitrator::getControl(std::uint32_t index) const
{
    ZENTRenderRequestLock lock;
    return index < m_numberOfControls.load() ? m_controls[index] : nullptr;
}

bool ZENTControlRRArbitrator::getIsControlActive(std::uint32_t index) const
{
    ZENTRenderRequestLock lock;
    return index < m_numberOfControls.load() && m_active[index];
}

void ZENTControlRRArbitrator::lock(bool lock)
{
    if (lock) {
        if (m_lockCount.fetch_add(1) == 0) {
            m_countedHold = std::make_unique<ZENTRenderRequestLock>();
        }
        return;
    }
    if (m_lockCount.load() == 0) {
        throw new ZENTExceptionControlRRArbitratorAlreadyUnlocked;
    }
    if (m_lockCount.fetch_sub(1) == 1) {
        // The hold is taken to change what the views draw.
        requestRenderAll();
        m_countedHold.reset();
    }
}

void ZENTControlRRArbitrator::renderControl(std::uint32_t i)
{
    ZENTControlRR* control = m_controls[i];
    if (!control->getIsVisible() || !control->getIsShown()) {
        return;
    }
    // The gizmo's paint steps without its catch: a failure reaches the thread.
    const RecordingScope recording(control);
    const ZENTPaintEvent e(false, true, false);
    control->paintChildren(e);
    control->draw(ZENTDrawContext());
    control->paintOverlay(e);
    control->present();
    control->countRender();
    m_renders.fetch_add(1);
}

std::uint32_t ZENTControlRRArbitrator::renderPass()
{
    takeStoredSettings();
    ZENTControlRR::resetBatches();
    std::uint32_t rendered = 0;
    for (std::uint32_t i = 0; i < m_numberOfControls.load(); ++i) {
        ZENTException* failure = nullptr;
        {
            ZENTRenderRequestLock lock;
            if (m_ending.load()) {
                return rendered; // what the controls read may be going
            }
            if (i < m_numberOfControls.load() && m_active[i] && m_controls[i] != nullptr) {
                try {
                    ZENTControlRR* control = m_controls[i];
                    const ZENTControlRR::DrawingScope drawing;
                    control->tick();
                    // A hidden control keeps its request until it is seen.
                    if (!control->getIsFrozen() && control->getIsVisible() && control->getIsShown()
                        && control->takeRenderRequest()) {
                        renderControl(i);
                        ++rendered;
                    }
                } catch (ZENTException* exception) {
                    m_active[i] = false; // never rendered again
                    failure = exception;
                }
            }
        }
        if (failure != nullptr) {
            // Shown with the render lock left, so the user-interface thread
            // is not kept waiting on it behind the box.
            const std::unique_ptr<ZENTException> owned(failure);
            try {
                ZENTGenericErrorMessageBox box(failure);
            } catch (ZENTException* boxFailure) {
                delete boxFailure;
            }
            return rendered; // the interrupted pass is not flushed
        }
    }
    if (rendered > 0) {
        try {
            // The blank is awaited without the render lock: see the header.
            ZENTControlRR::waitForVerticalBlank();
            ZENTRenderRequestLock lock;
            if (m_ending.load()) {
                return rendered;
            }
            ZENTControlRR::flushWaitedBatches();
            m_flushes.fetch_add(1);
        } catch (ZENTException* exception) {
            delete exception; // no control is concerned; the next pass goes on
        }
    }
    return rendered;
}

void ZENTControlRRArbitrator::waitForRequest()
{
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait_for(lock, idleLook, [this] { return m_wakeWanted || m_ending.load() || !m_running.load(); });
    m_wakeWanted = false;
}

bool ZENTControlRRArbitrator::waitForNextPass(std::chrono::milliseconds timeout) const
{
    // A caller holding the render lock in any form keeps the thread from
    // drawing: waiting would only cost the time.
    if (!m_started || m_finished.load() || m_ending.load() || !m_running.load() || getIsLocked()
        || ZENTRenderRequestLock::getIsHeldByThisThread()) {
        return false;
    }
    // The pass under way when asked may have drawn before the change; the
    // one after it has not.
    const std::uint64_t wanted = m_passes.load() + 2;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_passes.load() < wanted) {
        if (m_finished.load() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ZENTControlRRArbitrator::run()
{
    t_isRenderThread = true;
    do {
        for (std::uint32_t pass = 0; pass < s_passesPerCycle.load(); ++pass) {
            const std::uint32_t rendered = renderPass();
            m_passes.fetch_add(1);
            if (rendered == 0) {
                // Nothing changed: wait for a request, or a frame for the ticks.
                waitForRequest();
            }
        }
        m_sleeper->sleep(m_pause);
    } while (m_running.load() && !m_ending.load() && !getIsStopRequested());
    m_finished.store(true);
}
