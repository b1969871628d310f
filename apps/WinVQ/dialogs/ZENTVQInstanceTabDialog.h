#pragma once

// The strip of sphere tabs of one scan instance, just above the sphere
// dialogs at the bottom of the main window: one latching tab button per
// sphere of the instance, with which the operator chooses the sphere shown.
// The dialog creates no controls of its own. Its own work is its skin, its
// layout height and an empty column at its left; the instance sphere's
// builders add the tabs afterwards through createButton (each a new column,
// since a tab is too high for two in the layout height), bound to the
// spheres' select settings of the instance state, and hand them to the
// instance's negotiator themselves. The dialog has no name of its own: the
// tabs' rights come from the instance's entries for "InstanceDialog".
//
// Made through the class factory by the instance sphere, which sets the
// parent and the state, creates it and hands it to the main window (which
// owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTSize2.h"
#include "ZENTVQControlDialog.h"

#include <cstdint>

class ZENTVQInstanceTabDialog : public ZENTVQControlDialog {
public:
    // Design units.
    static constexpr std::int32_t tabLayoutHeight = 2171;
    static constexpr std::int32_t tabHeight = 2048;
    static constexpr std::int32_t leftSpacerWidth = 2500;
    static constexpr std::int32_t wideScreenSpacerExtra = 1024;

    // The base's, then placed as the strip above the bottom dialogs.
    ZENTVQInstanceTabDialog();
    ~ZENTVQInstanceTabDialog() override;

    // The tab strip's skin, the base's create, the layout height and the
    // left spacer. The base's failures (no state) come out as they are.
    void create() override;
    bool getHasSideTabs() const override { return false; }
    // The base's; a tab added to the strip is shown whenever the strip is
    // (the strip's own menu was shown before any tab was there).
    void createButton(std::int32_t settingIndex, const ZENTSize2& size, ZENTVQCustomerDialogEntry entry, bool latching,
        bool newColumn, bool switchSetting, std::int32_t style, std::int32_t spacerHeight, ZENTVQButtonSuggester** out,
        bool releasesOnSecondClick) override;

    // The left spacer's width for a screen of that many pixels: wider on a
    // screen wider than four thirds of its height.
    static std::int32_t getLeftSpacerWidthFor(const ZENTSize2& screen);

protected:
    void createMenu0Controls() override { }
};

ZENT_CLASS_KEY(ZENTVQInstanceTabDialog)
