/*
 * Walk turns each timer tick into at most one step: it stamps the tick, checks for faults left by
 * the step before, then waits, runs the next step of a plan, or draws a random action. Plans are
 * queues of small functions laid by steer(), each free to set a condition that holds the next one
 * back. Input is only injected, and the message-box and file-box handlers answer what it opens, so
 * a step and its answer meet through the m_steer fields. The watchdog thread shares the last tick,
 * the fault and the action list with the ticks. The owner keeps the Walk alive while its handlers
 * are installed; the destructor joins the thread and puts the former handlers back.
 */
#pragma once

// A seeded operator for the whole program in-process on the headless
// display: a random walk of what an operator does (clicks on the enabled
// controls the screen shows, found by walking the live window tree; drags
// and wheel turns on the views and the colour bar; text typed into text
// boxes and confirmed or abandoned; function keys; message boxes and file
// boxes answered), steered now and then into each state a scan can be in,
// so that a short walk passes through them all.
//
// It acts on the ticks of a window timer of the main frame, so it goes on
// acting inside whatever loop pumps there (a modal dialog's too). After
// each action it looks for what an operator must never see: the program
// ended or aborted, an internal-error box, an error line in the log other
// than those the program writes by design for a refused input, and a
// scan's unsaved data gone without a question. The first fault ends the
// walk; the report names the seed and the actions that led there, so that
// the walk can be run again. A watchdog thread reports a program that
// stopped answering (no tick for ten seconds, more on a machine loaded
// beyond its processors) the same way and ends the process, as nothing
// else would.

#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTControl.h"
#include "ZENTControlRR.h"
#include "ZENTEditBox.h"
#include "ZENTGizmo.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerListener.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLUTColourBarControl.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQScanControl.h"

#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ProgramExerciser {

namespace display = outside::display;
namespace win = outside::win;
using Clock = std::chrono::steady_clock;

// The keys the operator presses (the platform's virtual keys).
namespace keys {
// These match the Windows virtual-key codes. The function keys run on without gaps, which
// pressKeys() relies on when it adds a draw to f2.
inline constexpr std::int32_t backspace = 0x08;
inline constexpr std::int32_t tab = 0x09;
inline constexpr std::int32_t enter = 0x0D;
inline constexpr std::int32_t shift = 0x10;
inline constexpr std::int32_t control = 0x11;
inline constexpr std::int32_t escape = 0x1B;
inline constexpr std::int32_t end = 0x23;
inline constexpr std::int32_t home = 0x24;
inline constexpr std::int32_t left = 0x25;
inline constexpr std::int32_t right = 0x27;
inline constexpr std::int32_t del = 0x2E;
inline constexpr std::int32_t f1 = 0x70;
inline constexpr std::int32_t f2 = 0x71;
inline constexpr std::int32_t f11 = 0x7A;
inline constexpr std::int32_t f12 = 0x7B;
} // namespace keys

// The error lines the program writes by design when it refuses an
// operator's input, each also shown in a box: a chosen file name that
// cannot be opened, read or written (a name that is not there, a folder
// that is not there, a name too long for the file system), a file that is
// not one of the program's scan files. Any other error line is a fault.
inline const std::vector<std::string>& refusedInputErrors()
{
    // Each entry is looked for anywhere in an error line, and one match is enough to excuse the
    // whole line, so an entry has to be specific: a short or common fragment would also hide real
    // faults from checkLog().
    static const std::vector<std::string> lines {
        "(ZENTExceptionFileError)",
        " could not be written.",
        // A file that holds no set a T-scan can place ("missing data or corrupt").
        "ZENTExceptionVQTScanSphereUnusableCScanSet",
        // A picture too large to export ("Nothing was exported").
        "on a side; nothing exported",
        "ZENTExceptionVQInvalidFileName",
        "is not a scan file",
    };
    return lines;
}

// The states a scan can be in, as the walk steers into them.
enum class Target { live, scanning, paused, finished, onlineAfterScan, loadedCScan, loadedABCScan, tScan };
// The names appear in the walk's notes and, behind "steered to ", in the set getStatesSeen()
// returns, so a changed name changes that set too.
inline const char* targetName(Target t)
{
    switch (t) {
    case Target::live:
        return "live";
    case Target::scanning:
        return "scanning";
    case Target::paused:
        return "paused";
    case Target::finished:
        return "finished";
    case Target::onlineAfterScan:
        return "online after a scan";
    case Target::loadedCScan:
        return "loaded C-scan";
    case Target::loadedABCScan:
        return "loaded ABC-scan";
    case Target::tScan:
        return "T-scan";
    }
    return "?";
}

// The seed fixes the sequence of draws, while what a draw selects also depends on the controls
// shown and the files present at that moment.
struct Options {
    std::uint32_t seed = 1;
    std::uint32_t actions = 300;
    // Random actions between two steered states.
    std::uint32_t actionsPerState = 14;
    // No tick for this long (times the load per processor above one): the
    // program hangs.
    std::chrono::seconds hangLimit { 10 };
    // Every action is printed as it is done (the long run's trace).
    bool trace = false;
};

// Ticks, box answers and steps use the fields without a lock; m_mutex guards the action list, the
// fault and the stop flag, which the watchdog thread also uses. The last tick and the failed flag
// are atomic, so that they can be read without the mutex.
class Walk : public ZENTTimerListener {
public:
    Walk(ZENTVQApplicationMFC& application, const Options& options)
        : m_application(&application)
        , m_options(options)
        , m_random(options.seed)
    {
        // Read once here; filesEnding() and answerFileBox() then look for files and place saves in
        // this one folder for the whole walk.
        const char* documents = std::getenv("WINVQ_COMMON_DOCUMENTS");
        m_documents = documents != nullptr ? documents : "/tmp";
        // Set before the watchdog starts: with the initial 0 its first look would measure the time
        // since the clock's epoch and could report a hang at once.
        m_lastTick = Clock::now().time_since_epoch().count();
        // The log's size and the abort count are baselines: errors and aborts from before the walk
        // are not charged to it.
        m_logOffset = currentLogSize();
        m_aborts = WinVQTest::getAbortCount();
        // Setting a handler returns the one it replaces, which is kept for the destructor. Both
        // lambdas hold this, so the Walk must neither move nor end while they are installed.
        m_previousBox = win::setMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                                      std::uint32_t flags) { return answerBox(text, caption, flags); });
        m_previousFileBox = win::setFileDialogHandler(
            [this](const win::FileDialogRequest& request) { return answerFileBox(request); });
        m_watchdog = std::thread([this] { watch(); });
    }
    ~Walk() override
    {
        // The thread is joined before any member goes, since it reads them, and because destroying
        // a std::thread that is still joinable ends the process.
        stopWatching();
        win::setMessageBoxHandler(m_previousBox);
        win::setFileDialogHandler(m_previousFileBox);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    std::uint32_t getPeriod() override { return 20; }

    // Checking comes before acting, so a fault is found while the action that led to it is still
    // the last in the report. Once the action count is reached, a tick does nothing but beat(); a
    // caller that wants the last action's effects judged calls check() itself.
    void timerFired(const ZENTTimerEvent&) override
    {
        beat();
        if (isOver()) {
            return;
        }
        check();
        if (isOver()) {
            return;
        }
        // A wait ends when its condition holds or its time is up, whichever is first. Running out
        // of time is no fault: the plan goes on, and act() notes at its end whether the state was
        // reached.
        if (m_waitUntil && Clock::now() < m_waitEnd && !m_waitUntil()) {
            return;
        }
        // Cleared before act(), because the step run there may set the next wait, which a clear
        // afterwards would wipe out.
        m_waitUntil = nullptr;
        act();
    }

    // The outer loop's part: the loop ticks too, and what left it.
    void beat()
    {
        const Clock::rep now = Clock::now().time_since_epoch().count();
        const Clock::duration gap(now - m_lastTick.load());
        if (gap > m_longestGap) {
            // The count of actions at this moment is kept with the gap. record() numbers from 0
            // and then counts, so after the first action m_done is 1 and longestGap() takes one
            // off to name it #0.
            m_longestGap = gap;
            m_longestGapAfter = m_done;
        }
        m_lastTick = now;
    }
    // The longest time the program gave no frame, and the number of the
    // actions done before it.
    std::string longestGap() const
    {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(m_longestGap).count())
            + " ms after action #" + std::to_string(m_longestGapAfter == 0 ? 0 : m_longestGapAfter - 1);
    }
    void programEnded(const std::string& how) { fail("the program ended: " + how); }
    void check()
    {
        checkAborts();
        checkLog();
        checkUnsavedData();
    }

    // The program ended as designed (Close with no scan open) and was
    // started again: the walk goes on in the new one.
    void restartedIn(ZENTVQApplicationMFC& application)
    {
        // The map of unsaved data is keyed by the old program's instances; left in place, the next
        // check would take each one that held data for a scan closed without a question. The plan
        // and the wait were laid for the old program as well.
        note("the program ended (Close with no scan open) and was started again");
        m_application = &application;
        m_unsaved.clear();
        m_plan.clear();
        m_waitUntil = nullptr;
        m_askedSinceCheck = false;
    }
    // The walk is over: boxes from now on are answered No (or OK, or
    // Cancel), file boxes cancelled, so that the program comes to rest.
    void settle() { m_settling = true; }

    bool isOver() const { return m_failed.load() || m_done >= m_options.actions; }
    bool getFailed() const { return m_failed.load(); }
    std::uint32_t getActionsDone() const { return m_done; }
    const std::set<std::string>& getStatesSeen() const { return m_statesSeen; }

    // The fault, the seed and every action up to it.
    std::string report() const
    {
        // Takes the mutex and leaves the text to reportLocked(), which the watchdog calls with the
        // mutex already held; std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(m_mutex);
        return reportLocked();
    }

    void stopWatching()
    {
        {
            // The flag is set under the mutex so that the watchdog cannot miss it between its test
            // and its wait. The join stands outside the block because the watchdog must take the
            // mutex again to leave its wait. A second call finds nothing to join.
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_watchdog.joinable()) {
            m_watchdog.join();
        }
    }

private:
    // ---- What is there ----------------------------------------------------

    ZENTVQAppSphere* app() const { return m_application->getAppSphere(); }
    // The instance added last, or null when there is no application sphere or no instance. The
    // steering and the state names look at this one alone, while checkUnsavedData() goes through
    // them all.
    ZENTVQInstanceSphere* instance() const
    {
        ZENTVQAppSphere* a = app();
        return a != nullptr && a->getNumberOfInstances() > 0 ? a->getInstance(a->getNumberOfInstances() - 1) : nullptr;
    }
    ZENTVQCScanSphere* cScan() const
    {
        ZENTVQInstanceSphere* i = instance();
        return i == nullptr ? nullptr
                            : dynamic_cast<ZENTVQCScanSphere*>(i->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }
    bool isTScan() const
    {
        ZENTVQInstanceSphere* i = instance();
        return i != nullptr && i->getSphere(ZENTVQInstanceSphere::kindTScan, 0) != nullptr;
    }
    // Gives -1 when there is no instance or no C-scan sphere, so that callers can compare states
    // without testing for null first.
    std::int32_t scanState() const
    {
        ZENTVQCScanSphere* c = cScan();
        return c == nullptr ? -1 : c->getScanState();
    }
    // What the walk calls the state now, for the report.
    std::string stateName() const
    {
        // The T-scan test comes before the switch, so an instance with a T-scan sphere is called
        // that whatever its C-scan state is.
        if (instance() == nullptr) {
            return "no scan";
        }
        if (isTScan()) {
            return "T-scan";
        }
        switch (scanState()) {
        case ZENTVQCScanSphere::stateScanning:
            return "scanning";
        case ZENTVQCScanSphere::statePaused:
            return "paused";
        case ZENTVQCScanSphere::stateIdle:
            return instance()->getHasUnsavedData() ? "finished" : "C-scan idle";
        default:
            return "scan state " + std::to_string(scanState());
        }
    }

    // The gizmo belongs to the window tree and is only borrowed. The list is gathered anew for
    // each use, as a click may destroy windows.
    struct Found {
        ZENTGizmo* gizmo;
        enum Kind { button, box, view } kind;
    };

    // Clicks mostly aim at the centre, so the centre has to be on the screen and the box at least
    // 4 wide and high. A box from -30 to 20 across has its centre at -5 and is left out, although
    // part of it shows.
    bool onScreen(const ZENTGizmo* g) const
    {
        const ScreenLayoutTest::Box b = ScreenLayoutTest::boxOf(g);
        const ZENTSize2 screen = ZENTGizmo::getScreenSize();
        const std::int32_t cx = (b.left + b.right) / 2;
        const std::int32_t cy = (b.top + b.bottom) / 2;
        return b.right - b.left >= 4 && b.bottom - b.top >= 4 && cx >= 0 && cy >= 0 && cx < screen.getdX()
            && cy < screen.getdY();
    }
    // Walks the tree depth first. A hidden gizmo ends its branch, as nothing below it can be
    // clicked; a gizmo that is no control is only passed through to its children. seen keeps a
    // gizmo reached by two ways, from the main window and from the application dialog, from being
    // listed twice.
    void collect(ZENTGizmo* g, std::vector<Found>& found, std::set<ZENTGizmo*>& seen) const
    {
        if (g == nullptr || !g->getIsVisible() || !g->getIsShown() || !seen.insert(g).second) {
            return;
        }
        if (auto* control = dynamic_cast<ZENTControl*>(g)) {
            if (control->getIsDisabled() || control->getIsAncestorDisabled()) {
                // Returns instead of merely not listing the control, so what lies inside a
                // disabled control is left out too.
                return;
            }
            if (onScreen(g)) {
                // Text boxes and views are controls as well, so they are singled out first;
                // whatever remains counts as a button.
                if (dynamic_cast<ZENTEditBox*>(g) != nullptr) {
                    found.push_back({ g, Found::box });
                } else if (dynamic_cast<ZENTControlRR*>(g) != nullptr) {
                    found.push_back({ g, Found::view });
                } else if (!isProgramEnd(g)) {
                    found.push_back({ g, Found::button });
                }
            }
        }
        for (std::uint32_t i = 0; i < g->getNumberOfChildren(); ++i) {
            collect(g->getChild(i), found, seen);
        }
    }
    // Close with no scan open ends the program, as designed: not a walk's
    // step (the program's end is tested on its own).
    bool isProgramEnd(const ZENTGizmo* g) const
    {
        return instance() == nullptr && app() != nullptr && app()->getAppDialog() != nullptr
            && isUnder(g, app()->getAppDialog()) && ScreenLayoutTest::text(g->getTitle()) == "Close";
    }
    // A gizmo counts as being under itself. With a null root the answer is false, as the loop ends
    // before null is compared.
    static bool isUnder(const ZENTGizmo* g, const ZENTGizmo* root)
    {
        for (; g != nullptr; g = g->getParent()) {
            if (g == root) {
                return true;
            }
        }
        return false;
    }
    std::vector<Found> controls() const
    {
        std::vector<Found> found;
        std::set<ZENTGizmo*> seen;
        collect(m_application->getMainWindow(), found, seen);
        if (app() != nullptr) {
            collect(app()->getAppDialog(), found, seen);
        }
        return found;
    }
    // The shown enabled control titled so; null when there is none.
    ZENTGizmo* titled(const std::string& title, const ZENTGizmo* under = nullptr) const
    {
        // Titles are compared whole, and the first match in the order of the walk wins, the main
        // window's tree before the application dialog's.
        for (const Found& f : controls()) {
            if (ScreenLayoutTest::text(f.gizmo->getTitle()) == title && (under == nullptr || isUnder(f.gizmo, under))) {
                return f.gizmo;
            }
        }
        return nullptr;
    }

    // ---- The operator's hands --------------------------------------------

    std::uint32_t pick(std::uint32_t count)
    {
        // Gives 0 to count - 1. The count must be at least 1, since for 0 the upper end would wrap
        // round to the largest value; pickOf() therefore needs a list that is not empty.
        return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(m_random);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    template <class T> const T& pickOf(const std::vector<T>& items) { return items[pick(std::uint32_t(items.size()))]; }

    static display::ScreenPoint centreOf(const ZENTGizmo* g)
    {
        const ZENTPoint2 c = g->getAbsolutePosition(ZENTPoint2(g->getSize().getdX() / 2, g->getSize().getdY() / 2));
        return { c.getX(), c.getY() };
    }
    // Stays within the middle eight tenths, away from borders: for a width of 200 the offset is 20
    // plus 0 to 159, so 20 to 179. The max calls keep the count given to pick() at 1 or more for
    // very small gizmos.
    display::ScreenPoint somewhereIn(const ZENTGizmo* g)
    {
        const std::int32_t w = std::max(1, g->getSize().getdX());
        const std::int32_t h = std::max(1, g->getSize().getdY());
        const ZENTPoint2 p
            = g->getAbsolutePosition(ZENTPoint2(w / 10 + std::int32_t(pick(std::uint32_t(std::max(1, w * 8 / 10)))),
                h / 10 + std::int32_t(pick(std::uint32_t(std::max(1, h * 8 / 10))))));
        return { p.getX(), p.getY() };
    }
    static std::string at(const display::ScreenPoint& p)
    {
        return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    static void clickAt(
        const display::ScreenPoint& p, display::MouseButton button = display::MouseButton::left, int clicks = 1)
    {
        // The click carries no position of its own, so the pointer has to be moved there first.
        display::headless::injectMove(p);
        display::headless::injectClick(button, clicks);
    }
    static void press(std::int32_t key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            display::headless::injectKey(key);
        }
    }
    static void chord(std::int32_t modifier, std::int32_t key)
    {
        // The modifier stays down across the key press and is let go afterwards; left down, it
        // would change the keys pressed later in the walk.
        display::headless::injectKeyDown(modifier);
        display::headless::injectKey(key);
        display::headless::injectKeyUp(modifier);
    }

    // What is typed into a text box.
    std::string someText()
    {
        static const std::vector<std::string> texts { "0", "1", "-1", "12.5", "0.001", "100000", "1e9", "-0", "3 mm",
            "20 dB", "1.5 us", "45 %", "2,5", "abc", "weld", "Default", "Weld map #2", " ", "..", "/x",
            "\xC3\xA9t\xC3\xA9", "NaN" };
        // Of eight draws one gives nothing, one a single letter repeated 100 to 299 times, one a
        // whole number from -1000000 to 999999, and the other five a text from the list.
        switch (pick(8)) {
        case 0:
            return "";
        case 1:
            return std::string(100 + pick(200), char('a' + pick(26)));
        case 2:
            return std::to_string(std::int64_t(pick(2000000)) - 1000000);
        default:
            return pickOf(texts);
        }
    }
    static std::string shown(const std::string& typed)
    {
        // Keeps the report readable: a name of 300 letters n is shown as "nnnnnnnn..." (300
        // characters). The count is in bytes, so an accented letter in UTF-8 counts as two.
        if (typed.size() > 24) {
            return "\"" + typed.substr(0, 8) + "...\" (" + std::to_string(typed.size()) + " characters)";
        }
        return "\"" + typed + "\"";
    }

    // ---- The walk ----------------------------------------------------------

    void act()
    {
        // The order decides what a tick does: a plan's steps come first, then the verdict on the
        // state they were to reach, then a new steering when one is due, and only then a random
        // action.
        if (m_done >= m_options.actions) {
            return;
        }
        m_statesSeen.insert(stateName());
        if (!m_plan.empty()) {
            // The step is copied out and removed before it runs, since a step may put another one
            // at the front of the plan, as cScanButton() does, and the removal must not take that
            // one.
            auto step = m_plan.front();
            m_plan.erase(m_plan.begin());
            step();
            return;
        }
        if (m_steering) {
            // The steps are done: the state they led to.
            const bool reached = hasReached(*m_steering);
            note(std::string(reached ? "reached: " : "not reached: ") + targetName(*m_steering));
            if (reached) {
                m_statesSeen.insert(std::string("steered to ") + targetName(*m_steering));
            }
            m_steering.reset();
        }
        // Only random actions are counted here. With the default of 14, fourteen of them run and
        // the next tick without a plan steers; the steered clicks and key presses still count
        // towards the walk's total.
        if (m_sinceSteer >= m_options.actionsPerState) {
            m_sinceSteer = 0;
            // Every state in turn, in an order of the seed's.
            if (m_targets.empty()) {
                m_targets = { Target::live, Target::scanning, Target::paused, Target::finished, Target::onlineAfterScan,
                    Target::loadedCScan, Target::loadedABCScan, Target::tScan };
                // Refilled only when empty and taken from the back, so each of the eight states
                // comes up once before one is repeated.
                std::shuffle(m_targets.begin(), m_targets.end(), m_random);
            }
            const Target target = m_targets.back();
            m_targets.pop_back();
            steer(target);
            m_steering = target;
            if (!m_plan.empty()) {
                // The plan's first step waits for the next tick, which checks for faults once more
                // before it acts.
                return;
            }
        }
        ++m_sinceSteer;
        randomAction();
    }

    // Called before the input is injected, so the state in brackets is the one the action met, and
    // an action that brings the program down is already in the report. The line carries the count
    // before it is raised: the first action is #0.
    void record(const std::string& what)
    {
        std::ostringstream line;
        line << "#" << m_done << " [" << stateName() << "] " << what;
        {
            std::lock_guard lock(m_mutex);
            m_actions.push_back(line.str());
        }
        if (m_options.trace) {
            // std::endl flushes each line, so the trace is complete up to the last action even if
            // the process dies in it.
            std::cout << "exerciser " << m_options.seed << " " << line.str() << std::endl;
        }
        ++m_done;
    }
    // Adds to the report without counting as an action, so notes about boxes and steering do not
    // shorten the walk.
    void note(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_actions.push_back("    " + what);
    }

    void randomAction()
    {
        const std::vector<Found> found = controls();
        // These lists point into found, which stays unchanged until the function ends.
        std::vector<const Found*> buttons;
        std::vector<const Found*> boxes;
        std::vector<const Found*> views;
        for (const Found& f : found) {
            (f.kind == Found::button ? buttons : f.kind == Found::box ? boxes : views).push_back(&f);
        }
        // Out of 100 draws, 45 click a button, 20 type, 17 handle a view, 12 press keys and 6
        // double-click or right-click. An empty kind passes its share on to the next branch that
        // fits: a roll of 50 with no text box shown goes to a view if there is one, otherwise to
        // the keys.
        const std::uint32_t roll = pick(100);
        if (roll < 45 && !buttons.empty()) {
            const Found* f = pickOf(buttons);
            const display::ScreenPoint p = chance(0.7) ? centreOf(f->gizmo) : somewhereIn(f->gizmo);
            record("click " + ScreenLayoutTest::nameOf(f->gizmo) + " at " + at(p));
            clickAt(p);
        } else if (roll < 65 && !boxes.empty()) {
            typeInto(pickOf(boxes)->gizmo);
        } else if (roll < 82 && !views.empty()) {
            handleView(pickOf(views)->gizmo);
        } else if (roll < 94) {
            pressKeys();
        } else if (!buttons.empty()) {
            // Not on the application bar: a double click on Close closes
            // the scan and then ends the program, as designed.
            std::vector<const Found*> inner;
            for (const Found* b : buttons) {
                if (app() == nullptr || !isUnder(b->gizmo, app()->getAppDialog())) {
                    inner.push_back(b);
                }
            }
            // When the application bar holds the only buttons shown, the list of inner ones is
            // empty and all buttons are used, as pickOf() needs at least one.
            const Found* f = pickOf(inner.empty() ? buttons : inner);
            const display::ScreenPoint p = centreOf(f->gizmo);
            const bool right = chance(0.5);
            record(std::string(right ? "right-click " : "double-click ") + ScreenLayoutTest::nameOf(f->gizmo));
            clickAt(p, right ? display::MouseButton::right : display::MouseButton::left, right ? 1 : 2);
        } else {
            pressKeys();
        }
    }

    void typeInto(ZENTGizmo* box)
    {
        const std::string typed = someText();
        const bool clear = chance(0.75);
        static const std::vector<std::string> endings { "Enter", "Escape", "Tab", "nothing" };
        const std::string ending = pickOf(endings);
        record("type " + shown(typed) + (clear ? " over the text of " : " at the end of ")
            + ScreenLayoutTest::nameOf(box) + ", then " + ending);
        // The click puts the focus into the box; the keys and the text carry no target and go
        // wherever the focus is.
        clickAt(centreOf(box));
        if (clear) {
            press(keys::end);
            // Backspaces from the end clear up to forty characters; of a longer text the beginning
            // stays and the new text is added to it.
            press(keys::backspace, 40);
        } else {
            press(keys::end);
        }
        if (!typed.empty()) {
            display::headless::injectText(typed);
        }
        // With the ending "nothing" the text is left unconfirmed, so the next action meets a box
        // in the middle of an edit.
        if (ending == "Enter") {
            press(keys::enter);
        } else if (ending == "Escape") {
            press(keys::escape);
        } else if (ending == "Tab") {
            press(keys::tab);
        }
    }

    void handleView(ZENTGizmo* view)
    {
        const display::ScreenPoint from = somewhereIn(view);
        // Two draws of five drag, and one each turns the wheel, clicks, or does a right click or
        // double click.
        switch (pick(5)) {
        case 0:
        case 1: {
            const display::ScreenPoint to = somewhereIn(view);
            record("drag on " + ScreenLayoutTest::nameOf(view) + " from " + at(from) + " to " + at(to));
            display::headless::injectMove(from);
            display::headless::injectButton(display::MouseButton::left, true);
            for (int s = 1; s <= 4; ++s) {
                // Four moves in equal parts, the last exactly on the end point: from 100 to 180
                // they are 120, 140, 160 and 180. The product is formed before the division
                // because s / 4 alone is 0 in whole numbers until s is 4.
                display::headless::injectMove({ from.x + (to.x - from.x) * s / 4, from.y + (to.y - from.y) * s / 4 });
            }
            display::headless::injectButton(display::MouseButton::left, false);
            break;
        }
        case 2: {
            // Gives -3 to 3. A draw of 0 is sent as one step, so that the wheel does turn.
            const int steps = int(pick(7)) - 3;
            record("wheel " + std::to_string(steps) + " on " + ScreenLayoutTest::nameOf(view) + " at " + at(from));
            display::headless::injectMove(from);
            display::headless::injectWheel(steps == 0 ? 1 : steps);
            break;
        }
        case 3:
            record("click on " + ScreenLayoutTest::nameOf(view) + " at " + at(from));
            clickAt(from);
            break;
        default: {
            const bool right = chance(0.5);
            record(std::string(right ? "right-click" : "double-click") + " on " + ScreenLayoutTest::nameOf(view)
                + " at " + at(from));
            clickAt(from, right ? display::MouseButton::right : display::MouseButton::left, right ? 1 : 2);
            break;
        }
        }
    }

    void pressKeys()
    {
        // Of twenty draws twelve press a function key, three press one of the chords, and five
        // press a plain key.
        const std::uint32_t roll = pick(20);
        if (roll < 12) {
            // F1 opens the help outside the program: not a step of the walk.
            const std::int32_t f = keys::f2 + std::int32_t(pick(11));
            // The draw of 0 to 10 is added to F2, so the greatest is 0x71 + 10 = 0x7B, F12; taking
            // off 0x70 and adding 1 gives the 12 to print.
            record("press F" + std::to_string(f - keys::f1 + 1));
            press(f);
        } else if (roll == 12) {
            record("press Shift+F11");
            chord(keys::shift, keys::f11);
        } else if (roll == 13) {
            record("press Ctrl+S");
            // A letter's virtual key is the character code of its capital. A small s is 0x73,
            // which as a key would be F4.
            chord(keys::control, 'S');
        } else if (roll == 14) {
            record("press Ctrl+I");
            chord(keys::control, 'I');
        } else {
            static const std::vector<std::pair<std::string, std::int32_t>> plain { { "Enter", keys::enter },
                { "Escape", keys::escape }, { "Tab", keys::tab }, { "Delete", keys::del }, { "Left", keys::left },
                { "Right", keys::right }, { "Home", keys::home } };
            const auto& k = pickOf(plain);
            record("press " + k.first);
            press(k.second);
        }
    }

    // ---- Steering into a state --------------------------------------------

    // A step of a plan: done on its tick; the wait is what the next step
    // waits for (at most the limit).
    void then(std::function<void()> step) { m_plan.push_back(std::move(step)); }
    void waitFor(std::function<bool()> condition, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        // There is one wait at a time, and a later call replaces it. The limit counts from the
        // moment the step runs, not from when the plan was laid.
        m_waitUntil = std::move(condition);
        m_waitEnd = Clock::now() + limit;
    }
    // Clicks the control titled so when it is shown; a note otherwise.
    bool clickTitled(const std::string& title, const ZENTGizmo* under = nullptr)
    {
        // The result says that a click was injected, not that it had any effect; callers wait for
        // the effect with waitFor() only when they get true.
        ZENTGizmo* g = titled(title, under);
        if (g == nullptr) {
            note("(no enabled \"" + title + "\" shown)");
            return false;
        }
        record("click " + ScreenLayoutTest::nameOf(g));
        clickAt(centreOf(g));
        return true;
    }
    bool appBar(const std::string& title)
    {
        // Looks only inside the application dialog, so a control of the same title elsewhere is
        // not taken. With no application sphere the search covers all the shown controls.
        return clickTitled(title, app() != nullptr ? app()->getAppDialog() : nullptr);
    }
    // The C-Scan tab's button: its tab first when the button is not shown.
    void cScanButton(const std::string& title, std::function<bool()> until)
    {
        if (titled(title) == nullptr) {
            if (clickTitled("C-Scan")) {
                // Put at the front of the plan, so the click on the button comes before the steps
                // already queued, which count on its effect. The wait set below holds it back
                // until the tab shows the button, for at most five seconds.
                m_plan.insert(m_plan.begin(), [this, title, until] {
                    if (clickTitled(title)) {
                        waitFor(until, std::chrono::seconds(10));
                    }
                });
                waitFor([this, title] { return titled(title) != nullptr; }, std::chrono::seconds(5));
            }
            return;
        }
        if (clickTitled(title)) {
            waitFor(until, std::chrono::seconds(10));
        }
    }
    bool scanRuns() const
    {
        const std::int32_t state = scanState();
        // Relies on the sphere's numbering: the states from preparing to finished have to stay
        // together for this range test to hold.
        return state >= ZENTVQCScanSphere::statePreparing && state <= ZENTVQCScanSphere::stateFinished;
    }
    // Queues three steps. Each looks at the program on its own tick, as the state at that time is
    // not known while the plan is laid, and a step that finds nothing to do passes on.
    void closeAll()
    {
        // A running or paused scan is stopped first: Close waits for it.
        then([this] {
            if (!scanRuns()) {
                return;
            }
            // Boxes that open while the scan stops or closes are answered No. The choice stays in
            // force over both waits until the last step sets it back to 0.
            m_steerAnswer = win::idNo;
            record("press F12");
            press(keys::f12);
            waitFor([this] { return !scanRuns(); }, std::chrono::seconds(20));
        });
        then([this] {
            if (instance() == nullptr) {
                return;
            }
            m_steerAnswer = win::idNo;
            if (appBar("Close")) {
                waitFor([this] { return instance() == nullptr; });
            }
        });
        // A step of its own, because it must not run before the wait for the close is over; reset
        // any sooner, the boxes of the close would get random answers.
        then([this] { m_steerAnswer = 0; });
    }
    // Starts from a closed program, so that the idle state waited for is the new scan's and not
    // that of one already open.
    void newCScan()
    {
        closeAll();
        then([this] {
            if (appBar("New C-scan")) {
                waitFor([this] { return scanState() == ZENTVQCScanSphere::stateIdle; }, std::chrono::seconds(30));
            }
        });
    }
    // F12 both starts and stops: scan() calls this to reach the scanning state, finish() to get
    // back to idle. Boxes on the way are answered No, and the second step gives later ones back to
    // chance.
    void goAndWait(std::int32_t state)
    {
        then([this, state] {
            m_steerAnswer = win::idNo;
            record("press F12");
            press(keys::f12);
            waitFor([this, state] { return scanState() == state; }, std::chrono::seconds(20));
        });
        then([this] { m_steerAnswer = 0; });
    }
    void scan()
    {
        newCScan();
        goAndWait(ZENTVQCScanSphere::stateScanning);
        // Let the probe travel a little.
        then([this] {
            // Taken inside the step, so the 600 ms count from when the scan was seen running, not
            // from when the plan was laid.
            const auto until = Clock::now() + std::chrono::milliseconds(600);
            waitFor([until] { return Clock::now() > until; });
        });
    }
    void finish()
    {
        scan();
        goAndWait(ZENTVQCScanSphere::stateIdle);
    }
    void saveAs(const std::string& extension)
    {
        then([this, extension] {
            // Names the file for answerFileBox(), which empties m_steerSave as it answers; the
            // wait below watches for that. With seed 7, forty actions done and no extension the
            // name is steer7_40, so later saves of one walk do not meet the same name.
            m_steerSave = "steer" + std::to_string(m_options.seed) + "_" + std::to_string(m_done) + extension;
            if (appBar("Save")) {
                waitFor([this] { return m_steerSave.empty(); }, std::chrono::seconds(20));
            }
        });
        // Clears the name in case no box came; otherwise a later save box of the random walk would
        // be given it.
        then([this] { m_steerSave.clear(); });
    }
    void loadFile(const std::string& pattern)
    {
        then([this, pattern] {
            m_steerLoad = pattern;
            if (appBar("Load")) {
                // The emptied field shows that the box was answered, and the instance that the
                // file was opened; the first alone would let the plan go on too early.
                waitFor([this] { return m_steerLoad.empty() && instance() != nullptr; }, std::chrono::seconds(30));
            }
        });
        then([this] { m_steerLoad.clear(); });
    }

    // Whether the program is in the state now.
    bool hasReached(Target target) const
    {
        ZENTVQInstanceSphere* i = instance();
        if (i == nullptr) {
            return false;
        }
        // The loaded states are told by the ending of the instance's file name. The leading dot
        // matters: x.abcscan.tif ends in bcscan.tif, so it does not pass for .cscan.tif.
        const std::string file = ScreenLayoutTest::text(i->getFileName());
        const auto endsWith = [&](const std::string& ending) {
            // The length is compared first, as the subtraction would wrap round for a name shorter
            // than the ending.
            return file.size() >= ending.size()
                && file.compare(file.size() - ending.size(), ending.size(), ending) == 0;
        };
        switch (target) {
        case Target::live:
            return scanState() == ZENTVQCScanSphere::stateIdle && !isTScan();
        case Target::scanning:
            return scanState() == ZENTVQCScanSphere::stateScanning;
        case Target::paused:
            return scanState() == ZENTVQCScanSphere::statePaused;
        case Target::finished:
        case Target::onlineAfterScan:
            // Both targets share this test, an idle scan with unsaved data.
            return scanState() == ZENTVQCScanSphere::stateIdle && i->getHasUnsavedData();
        case Target::loadedCScan:
            return !isTScan() && endsWith(".cscan.tif");
        case Target::loadedABCScan:
            return !isTScan() && endsWith(".abcscan.tif");
        case Target::tScan:
            return isTScan();
        }
        return false;
    }

    void steer(Target target)
    {
        // Only queues steps; nothing is clicked before the ticks that follow.
        note("steer to: " + std::string(targetName(target)));
        switch (target) {
        case Target::live:
            newCScan();
            break;
        case Target::scanning:
            scan();
            break;
        case Target::paused:
            scan();
            then([this] { cScanButton("Pause", [this] { return scanState() == ZENTVQCScanSphere::statePaused; }); });
            break;
        case Target::finished:
            finish();
            break;
        case Target::onlineAfterScan:
            finish();
            then([this] {
                record("press F2");
                press(keys::f2);
            });
            break;
        case Target::loadedCScan:
        case Target::loadedABCScan: {
            const std::string kind = target == Target::loadedCScan ? ".cscan.tif" : ".abcscan.tif";
            // Looked up while the plan is laid. With no file of this kind yet, a scan is run and
            // saved first, and closeAll() then clears the way so that the instance loadFile()
            // waits for is the loaded one.
            if (!anyFile(kind)) {
                finish();
                saveAs("");
            }
            closeAll();
            loadFile(kind);
            break;
        }
        case Target::tScan:
            closeAll();
            then([this] {
                if (appBar("New T-scan")) {
                    waitFor([this] { return isTScan(); });
                }
            });
            break;
        }
    }

    // ---- Boxes -------------------------------------------------------------

    int answerBox(const std::string& text, const std::string& caption, std::uint32_t flags)
    {
        // Set for every box, whatever it asks: checkUnsavedData() then accepts that data went
        // away, since the operator was asked something since the last check.
        m_askedSinceCheck = true;
        // The first line of the text, at most 120 characters. When there is no line break, find
        // gives the greatest value and the limit of 120 applies.
        const std::string first = text.substr(0, std::min<std::size_t>(text.find('\n'), 120));
        if (text.find("An internal error") != std::string::npos) {
            fail("an internal-error box: " + caption + ": " + text);
            return win::idOk;
        }
        std::vector<std::pair<std::string, int>> answers { { "OK", win::idOk } };
        // The low four bits of the flags name the set of buttons; the rest carry icons and
        // defaults. A set not listed here is answered OK.
        switch (flags & 0xF) {
        case win::mbOkCancel:
            answers = { { "OK", win::idOk }, { "Cancel", win::idCancel } };
            break;
        case win::mbYesNo:
            answers = { { "Yes", win::idYes }, { "No", win::idNo } };
            break;
        case win::mbYesNoCancel:
            answers = { { "Yes", win::idYes }, { "No", win::idNo }, { "Cancel", win::idCancel } };
            break;
        default:
            break;
        }
        // Drawn even when the choice is then overruled, so that steering or settling does not
        // shift the draws that follow.
        std::pair<std::string, int> answer = pickOf(answers);
        if (m_settling) {
            // With three buttons the middle one is No; with fewer the last is No, Cancel or OK, so
            // no box is answered Yes while the program comes to rest.
            answer = answers.size() == 3 ? answers[1] : answers.back();
        } else if (m_steerAnswer != 0) {
            for (const auto& a : answers) {
                // If the box has no such button, the drawn answer stands: a steered No leaves a
                // box with OK and Cancel to chance.
                if (a.second == m_steerAnswer) {
                    answer = a;
                }
            }
        }
        note("box \"" + first + "\": " + answer.first);
        return answer.second;
    }

    // The files of the documents folder (and below) whose names end so.
    std::vector<std::filesystem::path> filesEnding(const std::string& ending) const
    {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_documents, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // The name must be longer than the ending, so a file called just .cscan.tif is not
            // taken.
            if (it->is_regular_file() && name.size() > ending.size()
                && name.compare(name.size() - ending.size(), ending.size(), ending) == 0
                && name.find(".defect.") == std::string::npos) {
                files.push_back(it->path());
            }
        }
        // A folder is listed in no fixed order. Files are picked by index, so without sorting the
        // same seed could open different files.
        std::sort(files.begin(), files.end());
        return files;
    }
    bool anyFile(const std::string& ending) const { return !filesEnding(ending).empty(); }

    win::FileDialogAnswer chosen(const std::filesystem::path& file, std::uint32_t filterIndex = 0)
    {
        win::FileDialogAnswer a;
        a.result = win::idOk;
        // The box answers in the program's own form, a folder with a drive and a separate name,
        // while the walk works with the file system's paths.
        a.folder = outside::path::toDriveForm(file.parent_path().string());
        a.names = { file.filename().string() };
        a.filterIndex = filterIndex;
        return a;
    }
    // The filter (from 1) of the request whose patterns hold the ending; 0 when none.
    static std::uint32_t filterFor(const win::FileDialogRequest& request, const std::string& ending)
    {
        // A substring test on each filter's whole pattern list; the first filter that holds the
        // ending wins, and its index counts from 1.
        const auto filters = win::splitFileFilter(request.filterText);
        for (std::size_t i = 0; i < filters.size(); ++i) {
            if (filters[i].patterns.find(ending) != std::string::npos) {
                return std::uint32_t(i + 1);
            }
        }
        return 0;
    }

    win::FileDialogAnswer answerFileBox(const win::FileDialogRequest& request)
    {
        const std::string what = std::string(request.open ? "open" : "save") + " box \"" + request.title + "\"";
        const std::filesystem::path folder = m_documents;
        // The order of the cases matters: settling overrules a steered answer, and a steered
        // answer overrules chance.
        if (m_settling) {
            note(what + ": Cancel");
            return {};
        }
        if (!m_steerSave.empty() && !request.open) {
            const auto a = chosen(folder / m_steerSave);
            note(what + ": " + m_steerSave);
            m_steerSave.clear();
            // A save ends the unsaved state, which the next check would otherwise take for lost
            // data. The steered load below does not set this, so a scan that a load replaces
            // without a message box still counts as a fault.
            m_askedSinceCheck = true;
            return a;
        }
        if (!m_steerLoad.empty() && request.open) {
            const auto files = filesEnding(m_steerLoad);
            const std::uint32_t filter = filterFor(request, m_steerLoad);
            // Emptied even when no file matches; loadFile() then stops waiting for the box, and
            // the request falls through to a random answer.
            m_steerLoad.clear();
            if (!files.empty()) {
                const auto& file = pickOf(files);
                note(what + ": " + file.filename().string());
                return chosen(file, filter);
            }
        }
        m_askedSinceCheck = true;
        // Four draws of twenty cancel. An open box then takes a saved file on 4 to 14 and a name
        // that does not exist on the rest, or on all of 4 to 19 when no file fits. A save box gets
        // an ordinary name on 4 to 11 and the proposed one on 12 to 14; the others are names made
        // to be refused or awkward.
        const std::uint32_t roll = pick(20);
        if (roll < 4) {
            note(what + ": Cancel");
            return {};
        }
        if (request.open) {
            // Any file of the box's filters that the walk saved.
            std::vector<std::pair<std::filesystem::path, std::uint32_t>> offered;
            const auto filters = win::splitFileFilter(request.filterText);
            for (std::size_t i = 0; i < filters.size(); ++i) {
                std::stringstream patterns(filters[i].patterns);
                std::string pattern;
                while (std::getline(patterns, pattern, ';')) {
                    // The star is dropped and the rest is compared as an ending: *.tif looks for
                    // .tif. A file that fits several patterns is offered once for each, which
                    // makes it likelier to be picked.
                    if (pattern.rfind("*", 0) == 0 && pattern.size() > 2) {
                        for (const auto& f : filesEnding(pattern.substr(1))) {
                            offered.emplace_back(f, std::uint32_t(i + 1));
                        }
                    }
                }
            }
            if (roll < 15 && !offered.empty()) {
                const auto& f = pickOf(offered);
                note(what + ": " + f.first.filename().string());
                return chosen(f.first, f.second);
            }
            const std::string bad = roll < 18 ? "no such scan.cscan.tif" : "not-there";
            note(what + ": the bad name \"" + bad + "\"");
            return chosen(folder / bad);
        }
        std::string name;
        if (roll < 12) {
            name = "walk" + std::to_string(m_options.seed) + "_" + std::to_string(m_done);
        } else if (roll < 15) {
            name = request.fileName.empty() ? "proposed" : request.fileName;
        } else if (roll < 17) {
            // Longer than the 255 bytes that common Linux file systems allow for a name.
            name = std::string(300, 'n');
        } else if (roll < 18) {
            note(what + ": a folder that is not there");
            return chosen(folder / "no such folder" / "deeper" / "scan");
        } else if (roll < 19) {
            name = "bad:*?\"<>|";
        } else {
            // Joined to the folder, an empty name leaves a trailing separator, so chosen() splits
            // it into the folder itself and an empty file name.
            name = "";
        }
        note(what + ": " + shown(name));
        return chosen(folder / name);
    }

    // ---- Checks ------------------------------------------------------------

    void fail(const std::string& fault)
    {
        // Only the first fault is kept, as later ones may merely follow from it. This takes the
        // mutex, so it must not be called by code that already holds it.
        std::lock_guard lock(m_mutex);
        if (m_fault.empty()) {
            m_fault = fault;
            m_failed = true;
        }
    }

    void checkAborts()
    {
        if (WinVQTest::getAbortCount() != m_aborts) {
            fail("the program aborted");
        }
    }

    static std::string logFile()
    {
        const char* data = std::getenv("WINVQ_COMMON_APPDATA");
        // Falls back to /tmp when the variable is not set.
        return std::string(data != nullptr ? data : "/tmp") + "/Zent Labs/Vortaq 2/syslog.txt";
    }
    static std::uintmax_t currentLogSize()
    {
        std::error_code ec;
        const auto size = std::filesystem::file_size(logFile(), ec);
        // A log that does not exist yet counts as empty, so once it appears it is read from its
        // beginning.
        return ec ? 0 : size;
    }
    void checkLog()
    {
        const std::uintmax_t size = currentLogSize();
        if (size < m_logOffset) {
            m_logOffset = 0; // started afresh
        }
        if (size == m_logOffset) {
            return;
        }
        // Opened as binary so that the bytes counted below match positions in the file, and read
        // only from where the last check stopped.
        std::ifstream in(logFile(), std::ios::binary);
        in.seekg(std::streamoff(m_logOffset));
        std::string line;
        std::uintmax_t read = m_logOffset;
        while (std::getline(in, line)) {
            // getline meets the end of the file only when the last line has no line break yet. Its
            // bytes are not added, so from offset 100 a full line of 39 characters moves the
            // offset to 140 and a half line after it is left for the next check.
            if (in.eof()) {
                break; // a line still being written: read it whole next time
            }
            read += line.size() + 1;
            for (const char* level : { " err ", " crit ", " alert ", " emerg " }) {
                // The level has to stand among the first characters of the line; the same word
                // later on, inside a message, does not make it an error line.
                if (line.find(level) != std::string::npos && line.find(level) < 32) {
                    const bool byDesign = std::any_of(refusedInputErrors().begin(), refusedInputErrors().end(),
                        [&](const std::string& known) { return line.find(known) != std::string::npos; });
                    note(std::string(byDesign ? "log (a refused input): " : "log: ") + line);
                    if (!byDesign) {
                        fail("an error line in the log: " + line);
                    }
                }
            }
        }
        m_logOffset = read;
    }

    // What an instance holds that the operator would lose on its close.
    enum class Holds { nothing, unsavedData, runningScan };
    static Holds holds(ZENTVQInstanceSphere& instance)
    {
        auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(instance.getSphere(ZENTVQInstanceSphere::kindCScan, 0));
        // An instance without a C-scan sphere is treated as idle, so it is judged by its unsaved
        // mark alone.
        const std::int32_t state = sphere == nullptr ? ZENTVQCScanSphere::stateIdle : sphere->getScanState();
        // Tested before the unsaved mark, since closing a running scan loses it whether or not it
        // is marked yet. The range relies on the order of the sphere's state numbers.
        if (state >= ZENTVQCScanSphere::stateWaitingForViews && state <= ZENTVQCScanSphere::stateStopping) {
            return Holds::runningScan;
        }
        if (!instance.getHasUnsavedData()) {
            return Holds::nothing;
        }
        // Marked unsaved, but its scan's images gone: the data is lost all the same.
        ZENTVQGenericDataStore* store = instance.getGenericDataStore();
        const bool tScan = instance.getSphere(ZENTVQInstanceSphere::kindTScan, 0) != nullptr;
        // A C-scan counts as unsaved only while its store still holds an image. A T-scan, or an
        // instance without a store, counts on its mark alone.
        return tScan || store == nullptr || store->getNumberOfCScans() > 0 ? Holds::unsavedData : Holds::nothing;
    }
    void checkUnsavedData()
    {
        // Compares what each instance held at the last check with what it holds now; any box in
        // between excuses every change.
        std::map<ZENTVQInstanceSphere*, Holds> now;
        if (ZENTVQAppSphere* a = app()) {
            for (std::uint32_t i = 0; i < a->getNumberOfInstances(); ++i) {
                now[a->getInstance(i)] = holds(*a->getInstance(i));
            }
        }
        if (!m_askedSinceCheck) {
            for (const auto& [instance, held] : m_unsaved) {
                const auto there = now.find(instance);
                // Past this branch the iterator is used only when unsaved data was held, and then
                // the instance was found, so it never stands at the end. A running scan that ends
                // up holding nothing while its instance stays open is not counted as a fault.
                if (held != Holds::nothing && there == now.end()) {
                    fail(held == Holds::runningScan ? "a running scan was closed without a question"
                                                    : "a scan with unsaved data was closed without a question");
                } else if (held == Holds::unsavedData && there->second == Holds::nothing) {
                    fail("a scan's unsaved data went without a question");
                }
            }
        }
        // Renewed even after a question, so the next check starts from the present state. The old
        // keys are only compared, not followed, so they may point to instances that are gone.
        m_unsaved = std::move(now);
        m_askedSinceCheck = false;
    }

    // The caller must hold m_mutex, as the action list and the fault are read here.
    std::string reportLocked() const
    {
        std::ostringstream out;
        out << "exerciser seed " << m_options.seed << " (" << m_options.actions << " actions asked, " << m_done
            << " done)";
        if (!m_fault.empty()) {
            out << "\nFAULT: " << m_fault;
        }
        out << "\nactions:\n";
        for (const std::string& a : m_actions) {
            out << "  " << a << "\n";
        }
        // One action more than was done: a tick that finds the count reached does not check. For a
        // fault found after 57 actions the replay asks for 58, so the tick after the 57th still
        // checks and finds it.
        out << "replay: WINVQ_EXERCISE_SEED=" << m_options.seed << " WINVQ_EXERCISE_ACTIONS=" << m_done + 1
            << " scripts/exercise\n";
        return out.str();
    }

    // A machine whose processors each have more than one thread waiting
    // (the load average of the last minute, per processor) gives the
    // program that much less time: the hang limit grows by as much, so
    // that a starved program is not taken for a hung one.
    static double loadScale()
    {
        std::ifstream in("/proc/loadavg");
        double load = 0.0;
        // hardware_concurrency() may return 0 when the number is unknown; 1 then stands in and
        // avoids a division by zero.
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        if (!(in >> load)) {
            return 1.0;
        }
        // A load of 24 on 8 processors gives 3, so the limit of 10 s becomes 30 s; a load of 4
        // gives 0.5 and is raised to 1, as the limit is not to shrink.
        return std::max(1.0, load / double(processors));
    }

    // The watchdog: no tick for the hang limit is a hang; the report is
    // printed and the process ends (the user-interface thread is stuck).
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopped) {
            // Lets go of the mutex while waiting, so record() and note() are held up only during
            // the short look. It wakes twice a second, or at once when stopWatching() calls.
            m_wake.wait_for(lock, std::chrono::milliseconds(500));
            if (m_stopped) {
                return;
            }
            const auto last = Clock::time_point(Clock::duration(m_lastTick.load()));
            const double scale = loadScale();
            // Once a fault is known or the actions are done, missing ticks are no longer judged,
            // as the program may be closing.
            if (Clock::now() - last > m_options.hangLimit * scale && m_fault.empty() && m_done < m_options.actions) {
                // Written directly, since fail() would lock the mutex this thread already holds.
                m_fault = "the program hangs: no frame for "
                    + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - last).count())
                    + " s (the limit " + std::to_string(m_options.hangLimit.count()) + " s, times "
                    + std::to_string(scale) + " for the machine's load)";
                std::cout << reportLocked() << std::flush;
                // Ends the process without running destructors or flushing streams, hence the
                // flush above. An ordinary exit would run clean-up while the user-interface thread
                // is still stuck.
                std::_Exit(3);
            }
        }
    }

    // Borrowed from the owner, and exchanged by restartedIn() when the program is started again.
    ZENTVQApplicationMFC* m_application;
    Options m_options;
    // The one source of chance for actions, texts, targets and box answers. An added or removed
    // draw changes everything after it for a given seed.
    std::mt19937 m_random;
    std::string m_documents;
    std::uint32_t m_done = 0;
    std::uint32_t m_sinceSteer = 0;
    std::vector<std::function<void()>> m_plan;
    std::function<bool()> m_waitUntil;
    Clock::time_point m_waitEnd;
    // The button id a steered box is to get; 0 leaves the answer to chance.
    int m_steerAnswer = 0;
    std::string m_steerSave;
    // Holds the ending of a file name, not a whole name; answerFileBox() picks among the files
    // that fit.
    std::string m_steerLoad;
    bool m_askedSinceCheck = false;
    bool m_settling = false;
    Clock::duration m_longestGap { 0 };
    std::uint32_t m_longestGapAfter = 0;
    std::vector<Target> m_targets;
    std::optional<Target> m_steering;
    std::map<ZENTVQInstanceSphere*, Holds> m_unsaved;
    std::uintmax_t m_logOffset = 0;
    int m_aborts = 0;
    std::set<std::string> m_statesSeen;

    // Mutable so that report(), which is const, can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::string m_fault;
    std::atomic<bool> m_failed { false };
    std::vector<std::string> m_actions;
    std::atomic<Clock::rep> m_lastTick { 0 };
    std::thread m_watchdog;
    win::MessageBoxHandler m_previousBox;
    win::FileDialogHandler m_previousFileBox;
};

} // namespace ProgramExerciser
