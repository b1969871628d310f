#pragma once

// The control dialog of one scan instance: a single row of buttons at the
// top right of the main window. The view buttons, radio buttons bound to
// the instance state's ViewBtn, choose how the instance's windows are laid
// out: one per window layout of the edition for a C-scan instance (captions
// "Layout0", "Layout1" ... of the edition's instance view dialog, at most
// maximumViewButtons), two for a T-scan instance ("TScan" and "ABT"). A
// live set-up (mode 1) also has the online button, a push button bound to
// OnlineButton and captioned by the entry "GoOffline" of "InstanceDialog",
// standing to the right of the view buttons. What the settings do when
// committed is the instance sphere's; the view buttons are usable whatever
// the user's rights, the online button follows its entry.
//
// The mode (1 live set-up, 2 loaded scan, 3 loaded T-scan, 4 new T-scan)
// is given once with setMode, before create; it decides the buttons and so
// the dialog's width and place, 5 pixels left of the client area's right
// end. The proposer part is connected to the instance's mediator by the
// instance sphere, which also hands the controls to its negotiator itself.
//
// Made through the class factory by the instance sphere, which sets the
// parent, the state and the mode, creates it and hands it to the main
// window (which owns it). User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQCustomerDialogEntries;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceDialogBadMode, ZENTException, "ZENTExceptionVQInstanceDialogBadMode")

class ZENTVQInstanceDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Design units.
    static constexpr std::int32_t buttonWidth = 4840;
    static constexpr std::int32_t buttonHeight = 2171;
    // Twice the button height: the view buttons come out a pixel higher
    // than a button.
    static constexpr std::int32_t buttonsLayoutHeight = 2 * buttonHeight;
    // The online button's place is this many pixels wider than a button.
    static constexpr std::uint32_t onlineButtonGapPixels = 6;
    // Pixels: the margin added to the buttons' width, and the distance of
    // the dialog from the client area's right end.
    static constexpr std::uint32_t marginPixels = 6;
    static constexpr std::uint32_t rightGapPixels = 5;
    static constexpr std::uint32_t bottomGapPixels = 5;
    // The caption list's places; further layouts are left out.
    static constexpr std::uint32_t maximumViewButtons = 19;

    static constexpr std::uint32_t liveMode = 1;
    static constexpr std::uint32_t fileMode = 2;
    static constexpr std::uint32_t loadedTScanMode = 3;
    static constexpr std::uint32_t newTScanMode = 4;

    static constexpr std::int32_t viewButtonSetting = 69940;
    static constexpr std::int32_t onlineButtonSetting = 69942;

    // The base's, the proposer part, the top-right place; no mode yet.
    ZENTVQInstanceDialog();
    ~ZENTVQInstanceDialog() override;

    // Stores the mode, then sizes and places the dialog for its buttons.
    // A mode outside 1 to 4 throws ZENTExceptionVQInstanceDialogBadMode
    // (the mode stays stored, the place as it was). Modes 1 and 2 read the
    // edition's layout captions, whose missing text section throws
    // ZENTExceptionINIFileMissingSection.
    void setMode(std::uint32_t mode);
    std::uint32_t getMode() const { return m_mode; }

    // The background for the screen's width, then the base's create, which
    // creates the buttons. Throws ZENTExceptionVQInstanceDialogBadMode
    // without a mode of 1 to 4, and lets the entry lists' failures out (a
    // missing caption key or text section, a missing deny section).
    void create() override;
    const ZENTString& getDialogName() const override;
    bool getHasSideTabs() const override { return false; }

    // The dialog's place (design units) for that many view and online
    // buttons, with W the client area's width in design units.
    static Placement getModePlacement(std::uint32_t viewButtons, std::uint32_t onlineButtons, std::int32_t clientWidth);
    // The number of keys "Layout0", "Layout1" ... with a text, counted up
    // to the first without one.
    static std::uint32_t countLayoutKeys(ZENTVQCustomerDialogEntries& entries);

protected:
    void createMenu0Controls() override;

private:
    // Creates the view buttons, one row of the captions.
    void createViewButtons(const ZENTString* captions, std::uint32_t count);
    // The layout captions, at most maximumViewButtons; a level-4 line names
    // the keys left out beyond them.
    static std::uint32_t readLayoutCaptions(ZENTVQCustomerDialogEntries& entries, ZENTString* captions);
    void createOnlineButton();

    std::uint32_t m_mode = 0;
};

ZENT_CLASS_KEY(ZENTVQInstanceDialog)
