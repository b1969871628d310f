// The sphere base's views: the table of child windows and their controls,
// the sharing of view 0 between spheres, and the removal of the views at
// teardown.
#include "ZENTVQSphere.h"

#include "ZENTControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQMainWindow.h"

// Views are numbered in the order their windows first appear: registering controls under windows
// A, B, A fills views 0, 1, 0, and the second control of A becomes index 1 of view 0. The search
// compares pointers, so one window never takes two views.
void ZENTVQSphere::addViewControl(ZENTVQChildWindow* window, ZENTControl* control)
{
    std::uint32_t view = 0;
    while (view < m_numberOfChildWindows && m_childWindows[view] != window) {
        ++view;
    }
    if (view == m_numberOfChildWindows) {
        // The count rises only after the store has succeeded, so a throw here leaves the table as
        // it was; the control count below is treated the same way.
        m_childWindows[view] = window; // throws beyond the last view
        ++m_numberOfChildWindows;
    }
    std::uint32_t& count = m_controlCounts[view];
    m_controls[view][count] = control; // throws beyond the last control
    ++count;
}

ZENTVQChildWindow* ZENTVQSphere::getChildWindow(std::uint32_t index) const
{
    return m_childWindows.getAt(index);
}

std::uint32_t ZENTVQSphere::getNumberOfControls(std::uint32_t view) const
{
    return m_controlCounts.getAt(view);
}

// Checks against the counts in use, not the capacity. A control borrowed through setFirstControl
// is not counted, so asking the borrowing sphere for pair (0, 0) throws; it is reached through the
// owner's getSharedControl. The exception is thrown as a pointer and has to be caught as one.
ZENTControl* ZENTVQSphere::getControl(std::uint32_t view, std::uint32_t index) const
{
    if (view >= m_numberOfChildWindows || index >= m_controlCounts.getAt(view)) {
        throw new ZENTExceptionVQSphereInvalidViewControlIndexPair;
    }
    return m_controls.getAt(view).getAt(index);
}

void ZENTVQSphere::setChildWindowTitles(const ZENTString& title)
{
    for (std::uint32_t view = 0; view < m_numberOfChildWindows; ++view) {
        m_childWindows[view]->setTitle(title);
    }
}

bool ZENTVQSphere::hasFocusedChildWindow() const
{
    for (std::uint32_t view = 0; view < m_numberOfChildWindows; ++view) {
        const ZENTVQChildWindow* window = m_childWindows.getAt(view);
        if (window->getHasFocus() || window->getHasFocusWithin()) {
            return true;
        }
    }
    return false;
}

// The count is zeroed and each slot emptied before its window is removed, so a call that reaches
// the sphere meanwhile finds no counted view, and a second run does nothing. A borrowed view 0 is
// not counted either, so it stays with its owner.
void ZENTVQSphere::removeChildWindows()
{
    const std::uint32_t count = m_numberOfChildWindows;
    m_numberOfChildWindows = 0;
    for (std::uint32_t view = 0; view < count; ++view) {
        ZENTVQChildWindow* window = m_childWindows[view];
        m_childWindows[view] = nullptr;
        m_controls[view].setAllNull(); // the window's children go with it
        m_controlCounts[view] = 0;
        // Without a main window the pointers are only dropped.
        if (m_mainWindow != nullptr && window != nullptr) {
            m_mainWindow->removeChild(window); // destroys and deletes it
        }
    }
}

// Sharing of view 0 -----------------------------------------------------------

void ZENTVQSphere::shareFirstViewOf(ZENTVQSphere& owner)
{
    // Checked before anything changes, so that a refused share leaves
    // neither sphere marked.
    checkNothingRegisteredInFirstView();
    m_firstViewOwner = &owner;
    // The owner has to be marked first: its getSharedChildWindow and getSharedControl below throw
    // while m_firstViewIsShared is unset.
    owner.setFirstViewIsShared(true);
    setSharesFirstView(true);
    setFirstChildWindow(owner.getSharedChildWindow());
    setFirstControl(owner.getSharedControl());
}

ZENTVQChildWindow* ZENTVQSphere::getSharedChildWindow() const
{
    checkFirstViewIsShared();
    return m_childWindows.getAt(0);
}

ZENTControl* ZENTVQSphere::getSharedControl() const
{
    checkFirstViewIsShared();
    return m_controls.getAt(0).getAt(0);
}

// Stores the borrowed window without raising m_numberOfChildWindows. That keeps titles, the focus
// query and the removal, which all loop up to the count, away from a window of another sphere.
void ZENTVQSphere::setFirstChildWindow(ZENTVQChildWindow* window)
{
    if (m_numberOfChildWindows != 0) {
        throw new ZENTExceptionVQSphereFirstViewOnlyCanBeShared;
    }
    m_childWindows[0] = window;
}

void ZENTVQSphere::setFirstControl(ZENTControl* control)
{
    if (m_controlCounts.getAt(0) != 0) {
        throw new ZENTExceptionVQSphereFirstViewOnlyCanBeShared;
    }
    m_controls[0][0] = control;
}

void ZENTVQSphere::checkFirstViewIsShared() const
{
    if (!m_firstViewIsShared) {
        throw new ZENTExceptionVQSphereViewAndControlAreUnshared;
    }
}

// Tests together the two conditions that setFirstChildWindow and setFirstControl test singly.
void ZENTVQSphere::checkNothingRegisteredInFirstView() const
{
    if (m_numberOfChildWindows != 0 || m_controlCounts.getAt(0) != 0) {
        throw new ZENTExceptionVQSphereFirstViewOnlyCanBeShared;
    }
}
