#pragma once

// The least instance dialog: the strip of one scan instance below the
// application bar, bound to the instance state. It carries the instance's
// mode and a proposer part through which its controls' commands reach the
// instance negotiator. A live set-up (mode 1) has the online button, bound
// to OnlineButton; the view buttons come with the full dialog. Its entries
// are those of "InstanceDialog".
//
// Made through the class factory by the instance sphere, which sets the
// parent, the state and the mode, creates it and hands it to the main
// window (which owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQInstanceDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Below the application bar, one row high (design units).
    static constexpr std::int32_t top = 2235;
    static constexpr std::int32_t rowHeight = 2171;
    static constexpr std::int32_t buttonWidth = 4840;
    static constexpr std::int32_t liveMode = 1;
    static constexpr std::int32_t onlineButtonSetting = 69942;

    ZENTVQInstanceDialog();
    ~ZENTVQInstanceDialog() override;

    void setInstanceMode(std::int32_t mode) { m_instanceMode = mode; }
    std::int32_t getInstanceMode() const { return m_instanceMode; }
    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

    // Places a dialog as a strip across the screen, at design units from
    // the top and height design units high, laying its controls out in one
    // row of that height.
    static void placeAsStrip(ZENTVQControlDialog& dialog, std::int32_t at, std::int32_t height);

protected:
    void createMenu0Controls() override;

private:
    std::int32_t m_instanceMode = 0;
};

ZENT_CLASS_KEY(ZENTVQInstanceDialog)
