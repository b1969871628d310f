/*
 * Reads the notice's text from the system INI file first, then makes a box through the class
 * factory, shows it and lets it go; the object itself keeps no state.
 */
#include "ZENTVQTScanMissingOrCorruptDataMessageBox.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQSystemINIFile.h"

ZENTVQTScanMissingOrCorruptDataMessageBox::ZENTVQTScanMissingOrCorruptDataMessageBox()
{
    ZENTINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    const ZENTString text
        = ini.getString(ini.getTextSectionIndex(ZENTString("MessageBox")), ZENTString("MissingOrCorruptData"));
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
}
