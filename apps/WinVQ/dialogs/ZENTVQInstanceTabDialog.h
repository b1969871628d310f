#pragma once

// The least instance tab dialog: a strip below the instance dialog that
// holds one tab button per sphere of the instance. The instance's builders
// add the buttons (createButton, tab skins) and the instance lays them out
// in its order of kinds; pressing one negotiates the kind's selection
// message in the instance. It has no controls of its own. Its entries are
// those of "InstanceDialog".
//
// Made through the class factory by the instance sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceDialog.h"

class ZENTVQInstanceTabDialog : public ZENTVQControlDialog {
public:
    static constexpr std::int32_t tabTop = ZENTVQInstanceDialog::top + ZENTVQInstanceDialog::rowHeight;
    static constexpr std::int32_t tabHeight = 2048;

    ZENTVQInstanceTabDialog();
    ~ZENTVQInstanceTabDialog() override;

    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQInstanceTabDialog)
