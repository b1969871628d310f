#pragma once

// How a view asks the operator where to save an export (the file selector
// in save mode with the view's title, default name and file types, opening
// in the default scan folder) or which file to open, while the program's
// main window is hidden.
// The file selector and the main window lie above the views, so a view
// reaches them only through this interface, made by the class factory
// (the program's row makes ZENTVQExportFileChooserImpl). User-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTGizmo;

class ZENTVQExportFileChooser : public ZENTObject {
public:
    ~ZENTVQExportFileChooser() override = default;
    // The chosen path and true when the operator confirmed; false, path
    // untouched, when cancelled. fileTypes: ZENTVQFileSelector's type bits.
    virtual bool chooseSaveFile(ZENTGizmo& view, const ZENTString& title, const ZENTString& defaultName,
        std::uint32_t fileTypes, ZENTString& path)
        = 0;
    // The same for a file to open, in the folder of the default-directory
    // kind (ZENTVQFileSelector's directory kinds).
    virtual bool chooseOpenFile(ZENTGizmo& view, const ZENTString& title, std::uint32_t fileTypes,
        std::uint32_t defaultDirectoryType, ZENTString& path)
        = 0;
};
ZENT_CLASS_KEY(ZENTVQExportFileChooser)
