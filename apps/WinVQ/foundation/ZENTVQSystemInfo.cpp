/*
 * Keeps process-wide settings in file-local statics behind static accessors. Most are plain stored
 * values, but the system type also selects the prefix of the INI section names, and setting the
 * layout number looks up a key in one of those sections. The system type must therefore be set,
 * and the system INI file loaded, before a layout number is set.
 */
#include "ZENTVQSystemInfo.h"

#include "ZENTVQSystemINIFile.h"

namespace {

int s_systemType = 0;
int s_layoutNumber = 0;
bool s_layoutColourMapPresent = false;
ZENTString s_layoutName;
bool s_wizardDialogOpen = false;
bool s_wizardAvailable = false;
int s_instanceKind = 0;
bool s_defectFile = false;
ZENTString s_settingsFileName;

// Types other than 1 and 2 share the VQ2 prefix, so an unknown number still gives a usable section
// name.
const char* editionPrefix()
{
    switch (s_systemType) {
    case 1:
        return "VQ3D";
    case 2:
        return "Tinvel";
    default:
        return "VQ2";
    }
}

} // namespace

void ZENTVQSystemInfo::setSystemType(int systemType)
{
    s_systemType = systemType;
}

int ZENTVQSystemInfo::getSystemType()
{
    return s_systemType;
}

ZENTString ZENTVQSystemInfo::getConfigurableWindowLayoutsSection()
{
    return ZENTString(editionPrefix()) + ZENTString("ConfigurableWindowLayouts");
}

ZENTString ZENTVQSystemInfo::getInstanceViewDialogSection()
{
    return ZENTString(editionPrefix()) + ZENTString("InstanceViewDialog");
}

void ZENTVQSystemInfo::setLayoutNumber(int layoutNumber)
{
    s_layoutNumber = layoutNumber;
    // Layout -1 has no key to look up: the flag is simply set, without touching the INI file.
    if (layoutNumber == -1) {
        s_layoutColourMapPresent = true;
        return;
    }
    ZENTString key;
    key.format(u"Layout%dColourMap", layoutNumber);
    // With system type 1 and layout 3 this looks for Layout3ColourMap in
    // VQ3DConfigurableWindowLayouts. The answer is stored, so a later change of system type does
    // not update it until a layout number is set again.
    s_layoutColourMapPresent
        = ZENTVQSystemINIFile::getInstance()->getIsKeyPresent(getConfigurableWindowLayoutsSection(), key);
}

int ZENTVQSystemInfo::getLayoutNumber()
{
    return s_layoutNumber;
}

bool ZENTVQSystemInfo::getIsLayoutColourMapPresent()
{
    return s_layoutColourMapPresent;
}

void ZENTVQSystemInfo::setLayoutName(const ZENTString& name)
{
    s_layoutName = name;
}

ZENTString& ZENTVQSystemInfo::getLayoutName()
{
    // This is a reference to the static itself: a caller that writes through it changes the stored
    // name for all readers.
    return s_layoutName;
}

void ZENTVQSystemInfo::setIsWizardDialogOpen(bool open)
{
    s_wizardDialogOpen = open;
}

bool ZENTVQSystemInfo::getIsWizardDialogOpen()
{
    return s_wizardDialogOpen;
}

void ZENTVQSystemInfo::setIsWizardAvailable(bool available)
{
    s_wizardAvailable = available;
}

bool ZENTVQSystemInfo::getIsWizardAvailable()
{
    return s_wizardAvailable;
}

void ZENTVQSystemInfo::setInstanceKind(int kind)
{
    s_instanceKind = kind;
}

int ZENTVQSystemInfo::getInstanceKind()
{
    return s_instanceKind;
}

void ZENTVQSystemInfo::setIsDefectFile(bool defectFile)
{
    s_defectFile = defectFile;
}

bool ZENTVQSystemInfo::getIsDefectFile()
{
    return s_defectFile;
}

void ZENTVQSystemInfo::setSettingsFileName(const ZENTString& path)
{
    s_settingsFileName = path;
}

ZENTString& ZENTVQSystemInfo::getSettingsFileName()
{
    return s_settingsFileName;
}
