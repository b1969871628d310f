#pragma once

// The application sphere's control dialog: a bar at the top left of the
// main window with five command buttons, bound to the application state's
// settings NewCScan, NewTScan, Load, Save and Close (unit 28). A click
// suggests true for the button's setting; the application sphere reacts to
// the committed setting. The buttons' titles and the logged-on user's
// rights come from the entry list of "AppDialog": a hidden entry (access 2)
// has no button, a locked one (access 1) a locked button.
//
// Made through the class factory by the application sphere after logon,
// bound to its state, created and owned by the main window once added.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

class ZENTVQAppDialog : public ZENTVQControlDialog {
public:
    static constexpr std::int32_t buttonWidth = 3630;
    static constexpr std::int32_t buttonHeight = 2171;

    // One button: its entry key and its setting.
    struct Entry {
        const char* key;
        std::int32_t settingIndex;
    };
    static constexpr Entry entries[] = {
        { "NewC", 70126 },
        { "NewT", 70127 },
        { "Load", 70128 },
        { "Save", 70129 },
        { "Close", 70130 },
    };

    ZENTVQAppDialog();
    ~ZENTVQAppDialog() override;

    // The background for the screen's width, then the base's create.
    void create() override;
    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }
    // "skins\top_button_bg_1280.bmp" on a screen wider than 1024 pixels,
    // else "skins\top_button_bg_1024.bmp".
    static ZENTString getBackgroundSkinFor(std::int32_t screenWidth);

protected:
    void createMenu0Controls() override;
};

ZENT_CLASS_KEY(ZENTVQAppDialog)
