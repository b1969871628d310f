// The instance sphere's views: a view button and a committed View switch
// the window layout; a C-scan instance places the views of its A-scan,
// B-scan, C-scan and colour-map spheres itself, with the special layouts of
// the wizard, the shape creation and the 3-D calibration retitling the
// three scan windows and switching what they show; a T-scan instance shows
// its fixed layouts. Also the colour-map editing view and the stacking of
// the main window's children.
#include "ZENTVQInstanceSphere.h"

#include "ZENTControlRR.h"
#include "ZENTGizmo.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t keyboardOrderFirstWindow = 2;
constexpr std::int32_t keyboardOrderTabDialog = 20;
constexpr std::int32_t keyboardOrderControlDialog = 21;

} // namespace

bool ZENTVQInstanceSphere::isFixedLayoutView(std::uint32_t view)
{
    return view == std::uint32_t(viewTScan) || view == std::uint32_t(viewABT)
        || view == std::uint32_t(viewTScanColourMapEdit);
}

void ZENTVQInstanceSphere::onViewButton(std::uint32_t button)
{
    ZENTWaitCursor waitCursor;
    ZENTVQControlRR::Lock renderLock;
    std::uint32_t view = button;
    if (m_currentView >= 0 && isFixedLayoutView(std::uint32_t(m_currentView))) {
        view += std::uint32_t(viewTScan);
    }
    if (!propose(ZENTVQSetting(getInstanceSphereIndex(), indexView, unitPlain, view))) {
        throw new ZENTExceptionVQInstanceSphereBadView;
    }
}

void ZENTVQInstanceSphere::onView(std::uint32_t view)
{
    // Binding the instance dialog commits the initial view before any sphere
    // exists (for a T-scan instance one it cannot show); the instance
    // proposes its first view itself once its spheres are built.
    if (!m_initialised) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    if (getIsColourMapEditViewActive()) {
        m_previousView = std::int32_t(view); // shown when the editing ends
    } else {
        showView(std::int32_t(view));
    }
    if (m_appSphere != nullptr) {
        // Close stays greyed while a scan runs: it would drop the scan
        // being taken, unasked.
        const auto cScanState = std::int32_t(getState()->getSetting(indexCScanStateMirror).getAsLong());
        const bool scanRuns
            = cScanState != ZENTVQCScanSphere::stateIdle && cScanState != ZENTVQCScanSphere::stateFinished;
        m_appSphere->setButtonEnabled(
            ZENTVQAppSphere::indexClose, std::int32_t(view) < viewThreeDCalibrate && !scanRuns);
    }
    orderMainWindowChildren();
}

void ZENTVQInstanceSphere::showView(std::int32_t view)
{
    if (view == m_currentView) {
        return;
    }
    if (m_mode == 1 || m_mode == 2) {
        applyLayout(view);
    } else if (m_mode == 3 || m_mode == 4) {
        applyTScanLayout(view);
    } else {
        throw new ZENTExceptionVQInstanceSphereUnsupportedInstanceMode;
    }
    // What the old layout left queued or drawn goes.
    ZENTControlRR::clearAll();
    // With its children (the tab strip among them): a window that keeps its
    // place from one layout to the next (the colour bar's) is not painted by
    // being placed, and the main window's own painting would cover it.
    if (ZENTVQMainWindow* window = getMainWindow()) {
        window->repaint(ZENTPaintEvent(true, true, false));
    }
    m_previousView = m_currentView;
    m_currentView = view;
}

void ZENTVQInstanceSphere::applyLayout(std::int32_t view)
{
    ZENTVQControlRR::Lock renderLock;
    ZENTVQSystemInfo::setLayoutNumber(view);
    ZENTVQSystemInfo::setLayoutName(ZENTString("Layout"));
    auto* colourMap = dynamic_cast<ZENTVQColourMapSphere*>(getSphere(kindColourMap, 0));
    if (view == viewCScanColourMapEdit && colourMap != nullptr) {
        if (auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(getSphere(kindCScan, 0))) {
            colourMap->setCScanControl(cScan->getCScanControl());
        }
    }
    for (std::uint32_t kind : { kindAScan, kindBScan, kindCScan, kindColourMap }) {
        if (ZENTVQSphere* sphere = getSphere(kind, 0)) {
            sphere->applyWindowLayout(std::uint32_t(view));
        }
    }
    switch (view) {
    case viewThreeDCalibrate:
        enterSpecialLayout(
            titleModeThreeD, { "ThreeDimensionFeedback", nullptr, "ThreeDimensionDisplay" }, { 2, 2, 0 });
        break;
    case viewWizardSelect:
        enterSpecialLayout(titleModeWizard, { "WizardPart", "WizardScan", "WizardTool" }, { 1, 1, 1 });
        showWizardPictures(titleModeWizard);
        break;
    case viewShapeCreateSelect:
        enterSpecialLayout(titleModeShapeCreate, { "CalibrateDevice", "CalibrateShape", "CalibrateTool" }, { 1, 1, 1 });
        showWizardPictures(titleModeShapeCreate);
        break;
    default:
        if (m_currentLayout >= viewWizardSelect && m_currentLayout <= viewThreeDCalibrate) {
            leaveSpecialLayout();
        }
        break;
    }
    m_currentLayout = view;
}

void ZENTVQInstanceSphere::enterSpecialLayout(std::int32_t titleMode, const std::array<const char*, 3>& titleKeys,
    const std::array<std::int32_t, 3>& displayModes)
{
    setTitleMode(titleMode);
    ZENTVQSystemINIFile* ini = getSystemINIFile();
    std::array<ZENTString, 3> titles;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titleKeys[i] != nullptr) {
            titles[i] = ini->getTextString(ZENTString("WindowNames"), ZENTString(titleKeys[i]));
        }
    }
    setScanViewTitles(titles[0], titles[1], titles[2]);
    setScanViewDisplayModes(displayModes[0], displayModes[1], displayModes[2]);
}

void ZENTVQInstanceSphere::setTitleMode(std::int32_t mode)
{
    m_previousTitleMode = m_titleMode;
    m_titleMode = mode;
}

void ZENTVQInstanceSphere::setScanViewTitles(const ZENTString& aScan, const ZENTString& bScan, const ZENTString& cScan)
{
    static constexpr std::uint32_t kinds[] = { kindAScan, kindBScan, kindCScan };
    const ZENTString* titles[] = { &aScan, &bScan, &cScan };
    for (std::uint32_t i = 0; i < 3; ++i) {
        ZENTVQSphere* sphere = getSphere(kinds[i], 0);
        ZENTGizmo* window = sphere != nullptr ? sphere->getChildWindow(0) : nullptr;
        if (window == nullptr) {
            continue;
        }
        // From the normal mode only: between special layouts the normal
        // titles stay kept.
        if (m_previousTitleMode == titleModeNormal) {
            m_savedScanViewTitles[i] = window->getTitle();
        }
        window->setTitle(*titles[i]);
        if (window->getRenderSurface() != nullptr) {
            window->repaint(ZENTPaintEvent(false, true, false));
        }
    }
}

void ZENTVQInstanceSphere::restoreScanViewTitles()
{
    static constexpr std::uint32_t kinds[] = { kindAScan, kindBScan, kindCScan };
    for (std::uint32_t i = 0; i < 3; ++i) {
        ZENTVQSphere* sphere = getSphere(kinds[i], 0);
        ZENTGizmo* window = sphere != nullptr ? sphere->getChildWindow(0) : nullptr;
        if (window == nullptr) {
            continue;
        }
        window->setTitle(m_savedScanViewTitles[i]);
        if (window->getRenderSurface() != nullptr) {
            window->repaint(ZENTPaintEvent(false, true, false));
        }
    }
}

void ZENTVQInstanceSphere::setScanViewDisplayModes(std::int32_t aScan, std::int32_t bScan, std::int32_t cScan)
{
    if (auto* sphere = dynamic_cast<ZENTVQAScanSphere*>(getSphere(kindAScan, 0))) {
        if (ZENTVQAScanControl* view = sphere->getAScanControl()) {
            view->setDisplayMode(aScan);
        }
    }
    if (auto* sphere = dynamic_cast<ZENTVQBScanSphere*>(getSphere(kindBScan, 0))) {
        if (ZENTVQBScanControl* view = sphere->getBScanControl()) {
            view->setDisplayMode(bScan);
        }
    }
    if (auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(getSphere(kindCScan, 0))) {
        if (ZENTVQCScanControl* view = sphere->getCScanControl()) {
            view->setDisplayMode(cScan);
        }
    }
}

void ZENTVQInstanceSphere::leaveSpecialLayout()
{
    setTitleMode(titleModeNormal);
    restoreScanViewTitles();
    setScanViewDisplayMode(0);
}

void ZENTVQInstanceSphere::applyTScanLayout(std::int32_t view)
{
    ZENTVQControlRR::Lock renderLock;
    ZENTVQSystemInfo::setLayoutNumber(-1);
    auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
    ZENTVQChildWindow* tScanWindow = tScan != nullptr ? tScan->getChildWindow(0) : nullptr;
    const ZENTString section("FixedWindowLayouts");
    switch (view) {
    case viewTScan:
        ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
        if (m_tScanABView) {
            setTScanABView(false);
            break;
        }
        if (tScanWindow != nullptr) {
            tScanWindow->setLocationFromINI(section, ZENTString("TScanLayoutTScan"));
        }
        // Without a T-scan sphere (its builder failed) there is nothing to
        // select, and selecting it would throw out of the view change.
        if (m_currentView != viewTScanColourMapEdit && tScan != nullptr) {
            proposeMessage(sphereKinds[kindTScan].selectSetting, true);
            tScan->setIsVisible(true);
        }
        break;
    case viewABT:
        ZENTVQSystemInfo::setLayoutName(ZENTString("ABTLayout"));
        setTScanABView(true);
        break;
    case viewTScanColourMapEdit:
        if (m_tScanABView) {
            setTScanABView(false);
        }
        if (tScanWindow != nullptr) {
            tScanWindow->setLocationFromINI(section, ZENTString("TScanCmapEditLayoutTScan"));
        }
        break;
    default:
        throw new ZENTException(u"Bad Sphere Layout in ZENTVQInstanceSphere");
    }
    auto* colourMap = dynamic_cast<ZENTVQColourMapSphere*>(getSphere(kindColourMap, 0));
    if (colourMap == nullptr) {
        return;
    }
    if (view == viewTScanColourMapEdit && tScan != nullptr) {
        colourMap->setCScanControl(tScan->getTScanControl());
    }
    colourMap->applyWindowLayout(std::uint32_t(view));
}

void ZENTVQInstanceSphere::setViewButtonsDisabled(bool disabled)
{
    if (ZENTVQControlDialog* dialog = getControlDialog()) {
        dialog->setControlsDisabled(disabled, indexViewBtn, -1);
    }
}

void ZENTVQInstanceSphere::onColourMapEditView(bool active)
{
    const std::int32_t instance = getInstanceSphereIndex();
    if (active) {
        if (getIsColourMapEditViewActive()) {
            return;
        }
        if (m_currentView == viewABT) {
            // From the A/B view of a T-scan: the T-scan view first, and the
            // colour map sphere, whose selection comes back here.
            m_poster.post(ZENTVQSetting(instance, indexViewBtn, unitPlain, std::uint32_t(0)));
            m_poster.post(ZENTVQSetting(instance, sphereKinds[kindColourMap].selectSetting, unitMessage, true));
        } else if (m_currentView == viewTScan) {
            showView(viewTScanColourMapEdit);
            setViewButtonsDisabled(true);
        } else {
            showView(viewCScanColourMapEdit);
        }
        return;
    }
    if (!getIsColourMapEditViewActive()) {
        return;
    }
    if (m_currentView == viewTScanColourMapEdit) {
        setViewButtonsDisabled(false);
    }
    showView(m_previousView);
}

void ZENTVQInstanceSphere::orderMainWindowChildren()
{
    ZENTVQMainWindow* window = getMainWindow();
    if (window == nullptr) {
        return;
    }
    // Numbered first, then raised by number (a stable order keeps the
    // views' windows in child order), the highest number raised last.
    std::vector<std::pair<std::int32_t, ZENTGizmo*>> numbered;
    std::int32_t nextWindow = keyboardOrderFirstWindow;
    for (std::uint32_t i = 0; i < window->getNumberOfChildren(); ++i) {
        ZENTGizmo* child = window->getChild(i);
        std::int32_t number = -1;
        if (dynamic_cast<ZENTVQAppDialog*>(child) != nullptr) {
            number = 0;
        } else if (dynamic_cast<ZENTVQInstanceDialog*>(child) != nullptr) {
            number = 1;
        } else if (dynamic_cast<ZENTVQChildWindow*>(child) != nullptr) {
            number = nextWindow++;
        } else if (dynamic_cast<ZENTVQInstanceTabDialog*>(child) != nullptr) {
            number = keyboardOrderTabDialog;
        } else if (dynamic_cast<ZENTVQControlDialog*>(child) != nullptr) {
            number = keyboardOrderControlDialog;
        }
        if (number >= 0) {
            child->setTabOrder(number);
            numbered.emplace_back(number, child);
        }
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : numbered) {
        window->raiseChild(entry.second);
    }
}
