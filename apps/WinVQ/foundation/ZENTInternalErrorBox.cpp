// The internal-error box of ZENTException, kept apart from the exception
// itself so that the exception base does not depend on the class factory.
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

void ZENTException::showInternalErrorBox() const
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    const ZENTString text
        = ZENTString("An internal error has occurred. The subsequent behaviour of the program is undefined.\n\n"
                     "Error string: ")
        + ZENTString(getText());
    box->show(ZENTMessageBox::styleExclamation, text);
}
