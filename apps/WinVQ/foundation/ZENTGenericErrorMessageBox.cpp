/*
 * Does all its work in the constructor: it picks a message from the exception or a fixed
 * unknown-error text, shows it in a box from the class factory, then raises the report count.
 */
#include "ZENTGenericErrorMessageBox.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

ZENTGenericErrorMessageBox::ZENTGenericErrorMessageBox(ZENTException* exception)
    : m_exception(exception)
{
    if (exception == nullptr || exception->getReportCount() == 0) {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        ZENTString text("An internal error has occurred in Vortaq 2.\n");
        if (exception != nullptr) {
            text += ZENTString("    Exception ") + ZENTString(exception->getText())
                + ZENTString(" has been caught and the resulting behaviour of the program may be undefined.");
        } else {
            text += ZENTString("    The specific error is unknown.");
        }
        box->show(ZENTMessageBox::styleExclamation, text);
    }
    // Counted only after show has returned: if the box fails, the count stays and an outer handler
    // can still report.
    if (exception != nullptr) {
        exception->incrementReportCount();
    }
}
