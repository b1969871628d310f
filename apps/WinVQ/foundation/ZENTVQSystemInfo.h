#pragma once

// Static values that describe the running installation and the current scan
// set-up: the edition number, the window layout in use and whether it has a
// colour map, the scan-setup wizard's state, the current instance's kind and
// defect-file flag, and the last settings file. Other subsystems set them at
// start-up (on the user-interface thread) and read them where they draw
// windows and dialogs. No object is ever made; nothing locks.

#include "ZENTString.h"

class ZENTVQSystemInfo {
public:
    ZENTVQSystemInfo() = default;
    virtual ~ZENTVQSystemInfo() = default;

    // 1 for [System] SystemType "VQ3D", 2 for "Tinvel", 0 otherwise.
    static void setSystemType(int systemType);
    static int getSystemType();
    // The edition's window-layout sections of the system INI file.
    static ZENTString getConfigurableWindowLayoutsSection();
    static ZENTString getInstanceViewDialogSection();

    // Also decides the colour-map flag: true for -1, else whether the
    // edition's window-layout section has the key Layout<n>ColourMap.
    static void setLayoutNumber(int layoutNumber);
    static int getLayoutNumber();
    static bool getIsLayoutColourMapPresent();

    static void setLayoutName(const ZENTString& name);
    static ZENTString& getLayoutName();
    static void setIsWizardDialogOpen(bool open);
    static bool getIsWizardDialogOpen();
    static void setIsWizardAvailable(bool available);
    static bool getIsWizardAvailable();
    static void setInstanceKind(int kind);
    static int getInstanceKind();
    static void setIsDefectFile(bool defectFile);
    static bool getIsDefectFile();
    static void setSettingsFileName(const ZENTString& path);
    static ZENTString& getSettingsFileName();
};
