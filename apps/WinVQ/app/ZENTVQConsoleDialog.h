#pragma once

// A plain dialog of the product's class registry: a ZENTDialog with nothing
// of its own, made by name through the class factory. Owned by whoever
// requested it; user-interface thread only, as every dialog.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"

class ZENTVQConsoleDialog : public ZENTDialog {
public:
    ZENTVQConsoleDialog() = default;
    ~ZENTVQConsoleDialog() override = default;
};
ZENT_CLASS_KEY(ZENTVQConsoleDialog)
