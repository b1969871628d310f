// The self-checks dialog of the first new C-scan: shown in the main window
// while board 0 is set up, fed with the board's self-check steps.
#include "ZENTVQAppSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSelfChecksDialog.h"

#include <memory>

namespace {

const ZENTPaintEvent repaintAll(true, true, false);

// Owned by the main window while shown; null when none is.
ZENTVQSelfChecksDialog* g_selfChecksDialog = nullptr;
// True until a new C-scan set-up has succeeded.
bool g_showSelfChecks = true;

// The board is set up on the user-interface thread, which meanwhile runs no
// message loop: the desktop would see the box and its lines only after the
// set-up, when the box is gone. Waiting for the next vertical blank here
// puts what was drawn on the screen at once.
void putOnScreen()
{
    ZENTControlRR::waitForVerticalBlank();
}

} // namespace

void ZENTVQAppSphere::forgetSelfChecksDialog()
{
    g_selfChecksDialog = nullptr;
}

ZENTVQSelfChecksDialog* ZENTVQAppSphere::getSelfChecksDialog()
{
    return g_selfChecksDialog;
}

bool ZENTVQAppSphere::getShowSelfChecks()
{
    return g_showSelfChecks;
}

void ZENTVQAppSphere::setShowSelfChecks(bool show)
{
    g_showSelfChecks = show;
}

void ZENTVQAppSphere::openSelfChecksDialog()
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    std::unique_ptr<ZENTVQSelfChecksDialog> made(createFromClassFactory<ZENTVQSelfChecksDialog>(globalClassFactory));
    made->setParent(mainWindow);
    made->create();
    ZENTVQSelfChecksDialog* dialog = made.release();
    mainWindow->addChild(dialog);
    g_selfChecksDialog = dialog;
    dialog->setIsVisible(true);
    dialog->setFocus();
    mainWindow->repaint(repaintAll);
    putOnScreen();
}

void ZENTVQAppSphere::closeSelfChecksDialog()
{
    ZENTVQSelfChecksDialog* dialog = g_selfChecksDialog;
    if (dialog == nullptr) {
        return;
    }
    g_selfChecksDialog = nullptr;
    dialog->setIsVisible(false);
    dialog->setIsShown(false);
    ZENTVQMainWindow* mainWindow = getMainWindow();
    mainWindow->removeChild(dialog);
    mainWindow->repaint(repaintAll);
}

void ZENTVQAppSphere::onInitialisationStatus(const ZENTString& checkText, int state)
{
    if (g_selfChecksDialog != nullptr) {
        g_selfChecksDialog->addCheckLine(checkText, state);
        putOnScreen();
    }
}
