#include "ZENTVQSelfChecksDialog.h"

#include "ZENTException.h"

ZENTVQSelfChecksDialog::ZENTVQSelfChecksDialog() = default;

ZENTVQSelfChecksDialog::~ZENTVQSelfChecksDialog()
{
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQSelfChecksDialog::create()
{
    const ZENTSize2 screen = getScreenSize();
    const ZENTSize2 size(screen.getdX() / 2, screen.getdY() / 4);
    setLocation(ZENTPoint2((screen.getdX() - size.getdX()) / 2, screen.getdY() / 4));
    setWindowSize(size);
    setSize(size);
    ZENTDialog::create();
}

void ZENTVQSelfChecksDialog::reportProgress(const ZENTString& check, int state)
{
    m_reports.push_back(Report { check, state });
    repaint(ZENTPaintEvent(true, true, false));
}
