#pragma once

// The base of every sphere's control dialog: a strip of setting-bound
// controls in the main window, one page (menu) of them at a time. The
// controls are children of the dialog, made through the class factory by
// the creation operations below and laid out in columns of one row height
// (layoutHeight); the dialog owns them. Each control's suggester part is
// bound to one setting of the sphere's state.
//
// Lifecycle: the sphere makes the dialog through the class factory, sets
// its parent and state (setState), calls create (the window, then menu 0's
// controls, created but not yet bound) and adds it to the main window.
// When the sphere hands over its negotiator it calls setNegotiator, then
// bindControls (the controls now suggest and the state suggests all its
// settings, so every control shows its committed value), then registers
// the dialog as a post-mediation recipient of the negotiator: from then on
// a committed setting refreshes the first control bound to it. destroy
// unbinds the controls; the sphere removes the recipient.
//
// A derived dialog supplies its menus' creation operations and, where it
// has them, its name for the access rules, its number of menus and the
// index of the setting that holds the current menu.
//
// Menus: the menus the logged-on user may see (access entries "Menu1",
// "Menu2" ... of the dialog's name) are offered as side tabs, a column of
// radio buttons at the left edge bound to the menu setting; the setting's
// value is a position among those menus. A committed menu setting switches
// the page (showMenu). A menu whose tab is disabled is never shown: a
// position naming one is replaced, in the state, by that of the first
// usable menu. The derived constructor places the dialog at the bottom of
// the main window (setBottomViewType) or in the top strip.
//
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"
#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQCustomerDialogEntry.h"
#include "ZENTVQStateRecipient.h"
#include "string_vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ZENTButton;
class ZENTEditBox;
class ZENTVQButtonSuggester;
class ZENTVQEditBoxSuggester;
class ZENTVQRadioButtonsSuggester;
class ZENTVQRotatingButtonSelectorSuggester;
class ZENTVQState;
class ZENTVQStateGUISuggester;
class ZENTVQStateNegotiator;
class ZENTVQSwitchSuggester;
class ZENTVQTextDialArrowsSuggester;
class ZENTVQTextDialSuggester;

class ZENTVQControlDialog : public ZENTDialog, public ZENTVQStateRecipient {
public:
    // The toolkit's standard row height and button size, design units.
    static constexpr std::int32_t standardRowHeight = 3263;
    static constexpr std::int32_t standardButtonWidth = 3630;
    static constexpr std::int32_t standardButtonHeight = 2171;
    // The tallest row of columns a dialog lays out, design units.
    static constexpr std::int32_t maximumLayoutHeight = 10076;
    // Menus with creation and release operations of their own.
    static constexpr std::uint32_t menusWithOperations = 4;
    // The shared setting that holds the unit domain (0 metric, 1 imperial).
    static constexpr std::int32_t unitDomainSettingIndex = 791;
    // A side tab, design units.
    static constexpr std::int32_t sideTabWidth = 2150;
    static constexpr std::int32_t sideTabHeight = 1536;

    // A place on the screen, design units.
    struct Placement {
        ZENTPoint2 location;
        ZENTSize2 size;
    };
    // The height of the main window's client area, design units: the
    // window's own once it exists, else the system's full-screen client
    // height. The bottom strip ends there.
    static std::int32_t getClientHeightInDesignUnits();

    ZENTVQControlDialog();
    ~ZENTVQControlDialog() override;

    void setState(ZENTVQState* state) { m_state = state; }
    ZENTVQState* getState() const { return m_state; }
    void setNegotiator(ZENTVQStateNegotiator* negotiator) { m_negotiator = negotiator; }
    ZENTVQStateNegotiator* getNegotiator() const { return m_negotiator; }
    void setIsVisibleOnAttach(bool visible) { m_visibleOnAttach = visible; }

    // The window, then (with a state) the background skin, buffering, the
    // layout height, the message handler and the initial menu. Throws
    // ZENTExceptionVQControlDialogMissingVQState without a state, after the
    // window was made and before any control exists.
    void create() override;
    // unbindControls, then the dialog's destroy. The sphere takes the
    // dialog off its negotiator's recipients before it goes.
    void destroy() override;
    // The dialog's paint under the render lock.
    void paint(const ZENTPaintEvent& e) override;
    // A committed setting: shown on the first control bound to its index
    // that is not itself suggesting, converted to its unit; a committed menu
    // setting switches the menu.
    void accept(const ZENTVQSetting& setting) override;

    // Without a negotiator nothing. Otherwise every bound control, in child
    // order, is added to the negotiator, the menu setting is checked (a
    // stored 0 naming a menu that cannot be used becomes the position of the
    // first usable one; with none, the user is told once), then the state
    // suggests all its settings so that the controls show their committed
    // values.
    virtual void bindControls();
    // Removes every bound control from the negotiator, if one is set.
    virtual void unbindControls();

    // The access entry of a menu ("Menu<n + 1>" of the dialog's entry list,
    // read afresh for the logged-on user): kind 0 usable, 1 a disabled tab,
    // 2 left out; its text is the tab's caption. Kind 0 and no text when the
    // dialog has no name. Lets the entry list's failures out.
    virtual ZENTVQCustomerDialogEntry getMenuAccess(std::uint32_t menuIndex);
    // -1: the dialog has no menu setting.
    virtual std::int32_t getMenuSettingIndex() const { return -1; }
    virtual std::uint32_t getNumberOfMenus() const { return 1; }
    // The name of the dialog's access rules and texts; empty: none apply.
    virtual const ZENTString& getDialogName() const;
    virtual bool getHasSideTabs() const { return true; }
    virtual std::int32_t getUnitDomainSettingIndex() const { return -1; }

    std::uint32_t getNumberOfControls() const { return getNumberOfChildren(); }
    // Child index as a bound control, or null for another kind of child.
    // Throws ZENTExceptionSequenceInvalidIndex beyond the children.
    ZENTVQStateGUISuggester* getSuggester(std::uint32_t index) const;
    // The first bound control, in child order, bound to the index; or null.
    ZENTVQStateGUISuggester* findSuggester(std::int32_t settingIndex) const;
    // The same control as a gizmo, or null.
    ZENTGizmo* findWidget(std::int32_t settingIndex) const;
    // The lookups above and the refresh of committed settings go through an
    // index from setting to its controls in child order, rebuilt after the
    // children changed. The base's operations keep it; a derived dialog that
    // rebinds a control itself, or replaces a child by another outside the
    // creation operations and removeControl, calls this afterwards.
    void refreshControlIndex() { m_controlIndexStale = true; }
    // Disables (enables) the controls of the indices first to last (only
    // first when last is -1); a control is repainted only when its state
    // changes.
    void setControlsDisabled(bool disabled, std::int32_t firstSettingIndex, std::int32_t lastSettingIndex);
    void setControlsEnabled(bool enabled, std::int32_t firstSettingIndex, std::int32_t lastSettingIndex)
    {
        setControlsDisabled(!enabled, firstSettingIndex, lastSettingIndex);
    }
    // Gives the strings to the control bound to the index when it is a text
    // dial with arrows; does nothing otherwise.
    void setTextDialStrings(std::int32_t settingIndex, const string_vector& strings);
    // Rebinds every control not in unit 1 or 28 to its unit's counterpart
    // in the unit domain, reads its range and shows the stored value.
    void setUnitDomain(std::uint32_t unitDomain);
    // Moves the controls of one block of settings (item b: firstIndex +
    // b * stride + k) to another block; nothing when item is the current
    // one.
    void setCurrentItem(std::uint32_t item, std::int32_t firstIndex, std::int32_t stride);
    std::uint32_t getCurrentItem() const { return m_currentItem; }
    std::int32_t getCurrentMenu() const { return m_currentMenu; }
    // Replaces the shown menu's controls by the menu's under the render
    // lock: unbinds and deletes them (the side tabs stay), releases the old
    // menu, creates and binds the new one's, applies the instance's unit
    // domain and the visibility on attach, and repaints. Nothing when the
    // menu is shown already and force is false.
    void showMenu(std::uint32_t menu, bool force);
    // The menus the user may see, in menu order: the first
    // getAccessibleMenuCount() entries; a side tab's index is a position here.
    const ZENTSequence<unsigned long>& getAccessibleMenus() const { return m_accessibleMenus; }
    std::uint32_t getAccessibleMenuCount() const { return m_accessibleMenuCount; }
    // The first menu of access kind 0; -1 when there is none.
    std::int32_t getFirstUsableMenu() const { return m_firstUsableMenu; }
    // The side tabs (child 0), or null when the dialog has none.
    ZENTVQRadioButtonsSuggester* getSideTabs() const { return m_sideTabs; }

    // Placement, called by the derived constructors. The bottom view types
    // (W and H the client area of a full-screen window, design units):
    // 0 at (0, H - 10140) of size (W, 10204), the sphere dialogs; 1 at
    // (0, H - 12311) of size (W, 2299), the strip above them; 2 as 0 but
    // W x 43690 / S wide (S the design-scale width). Another type throws
    // ZENTExceptionVQControlDialogBadBottomViewType and leaves the dialog
    // where it was.
    void setBottomViewType(std::int32_t type);
    // The top strip: the left dialog at (0, 0), W x 21000 / S wide; the right
    // one from W x 21000 / 65536, W x (S - 21000) / 65536 wide; both 2171
    // plus two window frames high.
    void placeAtTopLeft();
    void placeAtTopRight();
    // The same places for given metrics: the client width and height, the
    // design-scale width and the frame height, design units. Products in 64
    // bits, divisions unsigned.
    static Placement getBottomPlacement(
        std::int32_t type, std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t designWidth);
    static Placement getTopLeftPlacement(std::int32_t clientWidth, std::int32_t designWidth, std::int32_t frameHeight);
    static Placement getTopRightPlacement(std::int32_t clientWidth, std::int32_t designWidth, std::int32_t frameHeight);

    // Column layout: the location (design units, relative to the dialog)
    // for the next control of that size. Throws
    // ZENTExceptionVQControlDialogInsufficientSpaceForControl.
    ZENTPoint2 placeControl(const ZENTSize2& size, bool newColumn);
    void setLayoutHeight(std::int32_t height) { m_layoutHeight = height; }
    std::int32_t getLayoutHeight() const { return m_layoutHeight; }
    std::int32_t getColumnX() const { return m_columnX; }
    std::int32_t getColumnY() const { return m_columnY; }
    std::int32_t getRowIndex() const { return m_rowIndex; }
    // Gives back the control's width to the column position, removes and
    // deletes it; with no child left the column position is 0 again.
    virtual void removeControl(ZENTGizmo* control);

    // The creation operations. An entry (or access kind) of 2 creates
    // nothing; 1 creates the control locked. Each places the control,
    // binds it to the setting, this dialog's state and its instance,
    // creates it and makes it the dialog's child. Sizes in design units.
    virtual ZENTVQTextDialSuggester* createTextDial(std::int32_t settingIndex, std::int32_t unit, const ZENTSize2& size,
        ZENTVQCustomerDialogEntry entry, const ZENTSequence<ZENTString>& valueStrings);
    virtual void createTextDialArrows(std::int32_t settingIndex, ZENTVQCustomerDialogEntry entry, std::int32_t unit,
        ZENTValue step, const ZENTSize2& size, const ZENTSequence<ZENTString>& strings, std::int32_t decimals,
        ZENTVQTextDialArrowsSuggester** out);
    virtual ZENTVQRadioButtonsSuggester* createRadioButtons(std::int32_t settingIndex, std::uint32_t accessKind,
        std::uint32_t count, const ZENTString* texts, const ZENTString* firstSkins, const ZENTString* secondSkins,
        const ZENTString* background, const ZENTSize2* buttonSize, std::int32_t gapX, std::int32_t gapY,
        std::uint32_t columns, const ZENTSequence<bool>* disabled, bool newColumn, std::int32_t spacerHeight,
        bool fullHeight);
    virtual ZENTVQRotatingButtonSelectorSuggester* createRotatingButtonSelector(std::int32_t settingIndex,
        std::uint32_t accessKind, std::uint32_t count, const ZENTString* texts, const ZENTString* firstSkins,
        const ZENTString* secondSkins, const ZENTSize2* buttonSize, std::int32_t gap, std::uint32_t columns,
        const ZENTSequence<bool>* disabled, bool newColumn);
    virtual ZENTVQSwitchSuggester* createSwitch(
        std::int32_t settingIndex, const ZENTSize2& size, ZENTVQCustomerDialogEntry entry);
    virtual void createButton(std::int32_t settingIndex, const ZENTSize2& size, ZENTVQCustomerDialogEntry entry,
        bool latching, bool newColumn, bool switchSetting, std::int32_t style, std::int32_t spacerHeight,
        ZENTVQButtonSuggester** out, bool releasesOnSecondClick);
    virtual ZENTVQEditBoxSuggester* createEditBox(std::int32_t settingIndex, ZENTVQCustomerDialogEntry entry,
        std::int32_t unit, const ZENTSize2& size, bool newColumn, std::int32_t fontNumerator,
        std::int32_t fontDenominator, std::int32_t storedValue, std::int32_t decimals, bool titleAbove,
        std::int32_t titleWidthNumerator, std::int32_t titleWidthDenominator);
    virtual ZENTEditBox* createLabel(ZENTVQCustomerDialogEntry entry, const ZENTSize2& size, bool newColumn,
        std::int32_t fontNumerator, std::int32_t fontDenominator);

    // The button skins of a style: up and down, without the skins folder.
    static void getButtonSkins(std::int32_t style, bool latching, const char*& up, const char*& down);

protected:
    // Every dialog creates its first menu's controls here.
    virtual void createMenu0Controls() = 0;
    virtual void createMenu1Controls() { }
    virtual void createMenu2Controls() { }
    virtual void createMenu3Controls() { }
    // Called after a menu's controls were removed.
    virtual void releaseMenu0Controls() { }
    virtual void releaseMenu1Controls() { }
    virtual void releaseMenu2Controls() { }
    virtual void releaseMenu3Controls() { }

    // Places the dialog across the top of the main window: at the origin,
    // the screen's width wide and rowHeight design units high.
    void placeAsTopBar(std::int32_t rowHeight);

private:
    // The menu list of create; returns the initial menu (-1: none).
    std::int32_t buildMenuList();
    void createSideTabs();
    // Shows the menu at a position of the menu list, or the first usable
    // one (its position stored) when that menu's tab is disabled.
    void showMenuAtPosition(std::uint32_t position);
    void checkMenuSetting();
    // Stores the position as the menu setting, directly, and shows it on
    // the side tabs.
    void storeMenuPosition(std::uint32_t position);
    std::uint32_t getPositionOfMenu(std::int32_t menu) const;
    bool getIsMenuUsable(std::uint32_t menu) const;
    void warnNoUsableMenu();
    void place(const Placement& placement);
    void createMenuControls(std::int32_t menu);
    void releaseMenuControls(std::int32_t menu);
    // The common steps of a bound control after its widget was made: the
    // place, the size, the binding to the state, the range when asked.
    void placeAndBind(ZENTGizmo& widget, ZENTVQStateGUISuggester& suggester, const ZENTPoint2& at,
        const ZENTSize2& size, std::int32_t unit, std::int32_t settingIndex, bool readRange);
    // Creates the widget's window and makes it the dialog's child.
    void adopt(ZENTGizmo* widget);
    // The bound controls of a setting, in child order; null for none.
    const std::vector<ZENTVQStateGUISuggester*>* controlsBoundTo(std::int32_t settingIndex) const;
    void rebuildControlIndex() const;

    ZENTVQState* m_state = nullptr; // not owned
    std::int32_t m_columnY = 0;
    std::int32_t m_columnX = 0;
    std::int32_t m_rowIndex = 0;
    std::int32_t m_columnWidth = 0;
    std::int32_t m_layoutHeight = maximumLayoutHeight;
    std::uint32_t m_currentItem = 0;
    std::int32_t m_currentMenu = -1;
    ZENTVQStateNegotiator* m_negotiator = nullptr; // not owned
    bool m_visibleOnAttach = true;
    std::uint32_t m_accessibleMenuCount = 0;
    std::int32_t m_firstUsableMenu = -1;
    ZENTSequence<unsigned long> m_accessibleMenus;
    // Every menu's access entry, read once by create.
    std::vector<ZENTVQCustomerDialogEntry> m_menuEntries;
    ZENTVQRadioButtonsSuggester* m_sideTabs = nullptr; // child 0, owned as a child
    bool m_warnedNoUsableMenu = false;
    // Every menu switch and every commit looks controls up by setting: a
    // walk over the children for each of the thousands of settings a
    // suggest-all commits cost several times the suggest-all itself.
    mutable std::unordered_map<std::int32_t, std::vector<ZENTVQStateGUISuggester*>> m_controlsBySetting;
    mutable std::uint32_t m_indexedChildren = 0;
    mutable bool m_controlIndexStale = true;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQControlDialogMissingVQState, ZENTException, "ZENTExceptionVQControlDialogMissingVQState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQControlDialogInsufficientSpaceForControl, ZENTException,
    "ZENTExceptionVQControlDialogInsufficientSpaceForControl")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQControlDialogBadBottomViewType, ZENTException, "ZENTExceptionVQControlDialogBadBottomViewType")
