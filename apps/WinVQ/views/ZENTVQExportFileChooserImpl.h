#pragma once

// The program's export file chooser: hides the nearest main window above
// the view, runs a ZENTVQFileSelector made by the class factory and shows
// the window again however the choice ends. Built apart from the views
// (views/export), since it needs the dialogs and the spheres.

#include "ZENTVQExportFileChooser.h"

class ZENTVQExportFileChooserImpl : public ZENTVQExportFileChooser {
public:
    bool chooseSaveFile(ZENTGizmo& view, const ZENTString& title, const ZENTString& defaultName,
        std::uint32_t fileTypes, ZENTString& path) override;
    bool chooseOpenFile(ZENTGizmo& view, const ZENTString& title, std::uint32_t fileTypes,
        std::uint32_t defaultDirectoryType, ZENTString& path) override;
};
ZENT_CLASS_KEY(ZENTVQExportFileChooserImpl)
