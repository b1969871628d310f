#pragma once

// The base of every sphere: one mode of the user interface bound to one
// block of settings. It holds the sphere's wiring (main window, instance
// index, master state, the place and size the instance gives its first
// view, the build flag), its own state (owned from setState on), its
// negotiator, its control dialog and second dialog (children of the main
// window once set, which owns them), the objects it made through the class
// factory (addOwnedObject; deleted by teardown) and its views: up to 16
// child windows of the main window, each with up to 8 controls.
//
// init checks the wiring in this order: a main window
// (ZENTExceptionVQSphereMissingMainWindow), an instance index
// (ZENTExceptionVQSphereMissingInstanceSphereIndex), and, for any instance
// but the application's own (index 1), a master state
// (ZENTExceptionVQSphereMissingMasterState). Each sphere's init runs these
// checks before it builds anything.
//
// View 0 can be shared: a sphere that only draws overlays (gates, TCG) uses
// view 0 of another sphere (shareFirstViewOf). The shared window and control
// sit in slot 0 of the sharing sphere without being counted, so its
// getControl, layouts and teardown never touch them.
//
// Window layouts place the views from the system INI file: the layout's
// section and key prefix, the sphere's key text (getKeySubString) and, for
// spheres with several views, the layout position. A value is "none" (not
// in the layout), "hidden" (counted, hidden and frozen) or "x,y,w,h".
//
// Ownership: the main window owns the child windows and dialogs, each
// child window its controls; the sphere owns its state and its owned
// objects. User-interface thread only; nothing here locks.

#include "ZENTException.h"
#include "ZENTMirroringGroupMediator.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTPtrSequence.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingIndex.h"
#include "ZENTVQSphereReportSection.h"

#include <cstdint>
#include <vector>

class ZENTControl;
class ZENTStringPrinter;
class ZENTVQChildWindow;
class ZENTVQControlDialog;
class ZENTVQMainWindow;
class ZENTVQMasterState;
class ZENTVQScanControl;
class ZENTVQState;
class ZENTVQStateNegotiator;
class ZENTVQSystemINIFile;

class ZENTVQSphere : public ZENTObject {
public:
    using MirrorPartners = ZENTPtrSequence<ZENTMirroringGroupMediator<ZENTVQSetting>>;

    static constexpr std::uint32_t maximumViews = 16;
    static constexpr std::uint32_t maximumControlsPerView = 8;
    // Layouts 0 to 18 are the edition's configurable ones, 19 to 25 fixed.
    static constexpr std::uint32_t firstFixedLayout = 19;
    static constexpr std::uint32_t lastNamedFixedLayout = 25;

    ZENTVQSphere();
    // Does not tear down: each sphere's destructor calls its own teardown.
    ~ZENTVQSphere() override;

    ZENTVQSphere(const ZENTVQSphere&) = delete;
    ZENTVQSphere& operator=(const ZENTVQSphere&) = delete;

    // Wiring, plain stores.
    void setMainWindow(ZENTVQMainWindow* mainWindow) { m_mainWindow = mainWindow; }
    ZENTVQMainWindow* getMainWindow() const { return m_mainWindow; }
    void setInstanceSphereIndex(std::int32_t index) { m_instanceSphereIndex = index; }
    std::int32_t getInstanceSphereIndex() const { return m_instanceSphereIndex; }
    void setMasterState(ZENTVQMasterState* master) { m_masterState = master; }
    ZENTVQMasterState* getMasterState() const { return m_masterState; }
    ZENTVQSystemINIFile* getSystemINIFile() const { return m_systemINIFile; }
    // Where the instance wants the first view; reading one that was not set
    // throws ZENTExceptionVQSphereInvalidViewLocation or
    // ZENTExceptionVQSphereInvalidViewSize.
    void setViewLocation(const ZENTPoint2& location);
    void setViewSize(const ZENTSize2& size);
    const ZENTPoint2& getViewLocation() const;
    const ZENTSize2& getViewSize() const;
    bool getHasViewLocation() const { return m_hasViewLocation; }
    bool getHasViewSize() const { return m_hasViewSize; }
    // Raised by the instance around init and the first suggest-all; its
    // meaning lies with the spheres that read it.
    void setBuildFlag(bool flag) { m_buildFlag = flag; }
    bool getBuildFlag() const { return m_buildFlag; }

    // The checks above.
    virtual void init();
    // Makes the sphere's control dialog and binds it.
    virtual void buildDialogs() = 0;
    // Removes the registered child windows and both dialogs from the main
    // window (which deletes them), deletes the state and every owned
    // object. A window shared from another sphere is left alone. May run
    // more than once.
    virtual void teardown();
    // Lets the state offer all its settings again.
    virtual void suggestAllSettings();

    // The sphere's own state, owned from here on (a state set earlier is
    // deleted).
    void setState(ZENTVQState* state);
    ZENTVQState* getState() const { return m_state; }
    ZENTVQSphere* setMediator(ZENTVQStateNegotiator* negotiator)
    {
        m_negotiator = negotiator;
        return this;
    }
    ZENTVQStateNegotiator* getMediator() const { return m_negotiator; }
    ZENTVQStateNegotiator* getNegotiator() const { return m_negotiator; }

    // Keeps an object made through the class factory until teardown.
    template <typename T> T* addOwnedObject(T* object)
    {
        m_ownedObjects.push_back(object);
        return object;
    }
    std::uint32_t getNumberOfOwnedObjects() const { return static_cast<std::uint32_t>(m_ownedObjects.size()); }
    // Adds the bounds check of the settings first..last to the negotiator,
    // as a participant and as an arbitrator, both owned by this sphere.
    void addBoundsChecks(ZENTVQStateNegotiator* negotiator, ZENTVQSettingIndex first, ZENTVQSettingIndex last);

    // Dialogs. Stores the dialog and adds it to the main window, which owns
    // it.
    void setControlDialog(ZENTVQControlDialog* dialog);
    ZENTVQControlDialog* getControlDialog() const { return m_controlDialog; }
    void setSecondaryDialog(ZENTVQControlDialog* dialog);
    ZENTVQControlDialog* getSecondaryDialog() const { return m_secondaryDialog; }
    // Connects each of the dialog's setting widgets to the negotiator as a
    // suggester and the dialog to it as a recipient of committed settings.
    void bindControlDialog(ZENTVQControlDialog* dialog, ZENTVQStateNegotiator* negotiator);
    // Takes the control dialog off the main window (which deletes it).
    // Spheres that bound it unbind it first.
    virtual ZENTVQSphere* removeControlDialog();
    // Shows or hides both dialogs and the child window of view 0 (each when
    // there is one).
    void setIsVisible(bool visible);
    // Sets the caption of the control dialog's control bound to the setting
    // and repaints it. Throws ZENTExceptionVQSphereMissingControlDialog
    // without a dialog, ZENTExceptionVQSphereMissingControl when no control
    // is bound to the setting.
    void setControlValue(std::int32_t settingIndex, const ZENTString& text);

    // Views and controls. addViewControl registers the window as a view
    // (the first one is view 0; a window registered before keeps its view)
    // and the control as its next control. A seventeenth view or a ninth
    // control of one view throws ZENTExceptionSequenceInvalidIndex, changing
    // nothing.
    void addViewControl(ZENTVQChildWindow* window, ZENTControl* control);
    std::uint32_t getNumberOfChildWindows() const { return m_numberOfChildWindows; }
    // Slot i (0 to 15) of the window list, counted or not (a shared window
    // sits in slot 0); ZENTExceptionSequenceInvalidIndex beyond.
    ZENTVQChildWindow* getChildWindow(std::uint32_t index) const;
    // Controls registered in the view; ZENTExceptionSequenceInvalidIndex
    // beyond view 15.
    std::uint32_t getNumberOfControls(std::uint32_t view) const;
    // Throws ZENTExceptionVQSphereInvalidViewControlIndexPair unless the
    // view and the control are registered.
    ZENTControl* getControl(std::uint32_t view, std::uint32_t index) const;
    // Sets the second part of every registered child window's title.
    virtual void setChildWindowTitles(const ZENTString& title);
    // Whether a registered child window, or something in it, has the
    // keyboard focus.
    virtual bool hasFocusedChildWindow() const;

    // Sharing of view 0. shareFirstViewOf takes the owner's window and
    // control of view 0 into slot 0 without counting them; it throws
    // ZENTExceptionVQSphereFirstViewOnlyCanBeShared, changing nothing, when
    // this sphere has a view or a control of view 0 already.
    void shareFirstViewOf(ZENTVQSphere& owner);
    // The window and the first control of view 0, for the sphere that
    // shares them; ZENTExceptionVQSphereViewAndControlAreUnshared until
    // another sphere shares them.
    ZENTVQChildWindow* getSharedChildWindow() const;
    ZENTControl* getSharedControl() const;
    bool getSharesFirstView() const { return m_sharesFirstView; }
    bool getFirstViewIsShared() const { return m_firstViewIsShared; }
    ZENTVQSphere* getFirstViewOwner() const { return m_firstViewOwner; }
    void setSharesFirstView(bool shares) { m_sharesFirstView = shares; }
    void setFirstViewIsShared(bool shared) { m_firstViewIsShared = shared; }
    // Slot 0 of the windows, or control 0 of view 0, without counting it;
    // ZENTExceptionVQSphereFirstViewOnlyCanBeShared once a view, or a control
    // of view 0, is registered.
    void setFirstChildWindow(ZENTVQChildWindow* window);
    void setFirstControl(ZENTControl* control);

    // Mirroring: setting index of this sphere follows partnerIndices[i] of
    // partners[i] (i below count) and they follow it. Registers the pairs
    // both ways with the negotiator, then copies each partner setting's
    // stored value into this sphere's state under index (the last partner's
    // value stays). Throws ZENTExceptionVQSphereMissingMediator without a
    // negotiator (also for count 0).
    void mirrorSettings(std::int32_t index, std::uint32_t count, const MirrorPartners& partners,
        const ZENTSequence<std::int32_t>& partnerIndices);
    // Removes the pairs both ways; stored values stay. A pair that is not
    // held throws ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair.
    void unmirrorSettings(std::int32_t index, std::uint32_t count, const MirrorPartners& partners,
        const ZENTSequence<std::int32_t>& partnerIndices);

    // Stores every setting of the own block (values, minimums and
    // maximums) into target, except the indices in [firstA, lastA] and
    // [firstB, lastB] (a range whose first is above its last is empty).
    // Throws ZENTExceptionVQSphereBadStateBounds when the target's block
    // does not contain the own one. Nothing without an own state.
    virtual void copySettingsTo(
        ZENTVQState& target, std::int32_t firstA, std::int32_t lastA, std::int32_t firstB, std::int32_t lastB);

    // Report hooks: the sphere's section (the base's is empty) and what it
    // prints after it (the base prints nothing).
    virtual void printReportTables(ZENTStringPrinter& printer);
    virtual ZENTVQSphereReportSection getReportSection();

    // Window layouts. A sphere takes part by answering getViewWindow and
    // getScanControl for its views (the base answers null, and views
    // without a window or control are passed over).
    virtual ZENTVQChildWindow* getViewWindow(std::uint32_t view);
    virtual ZENTVQScanControl* getScanControl(std::uint32_t view);
    // The sphere's part of the layout keys ("AScan", "CScan" ...).
    virtual const ZENTString& getKeySubString();
    // The view placed at a layout position when shownViews are shown.
    virtual std::uint32_t getViewForLayoutPosition(std::uint32_t position, std::uint32_t shownViews);
    virtual std::uint32_t getNumberOfViews();
    virtual ZENTVQSphere* setNumberOfShownViews(std::uint32_t shownViews);
    // A layout has just placed the view's window; the base does nothing,
    // a sphere whose window holds more than one view lays them out again.
    virtual void viewWindowPlaced(std::uint32_t view);
    // A layout has just hidden the view's window; the base does nothing
    // (it freezes the view's scan control itself), a sphere whose window
    // holds other drawn controls freezes them.
    virtual void viewWindowHidden(std::uint32_t view);
    std::uint32_t getNumberOfShownViews() const { return m_numberOfShownViews; }
    std::uint32_t getCurrentWindowLayout() const { return m_currentWindowLayout; }
    // Counts the views the layout names (keys present and not "none"), then
    // places and shows each (or hides and freezes it for "hidden") and
    // hides and freezes the rest. A missing key of a counted position or a
    // malformed placement throws out of here, leaving the views placed so
    // far as they are.
    void applyWindowLayout(std::uint32_t layout);
    void reapplyWindowLayout();
    // After applyWindowLayout has placed and hidden the views; the base
    // does nothing.
    virtual void windowLayoutApplied() { }
    // The section and key prefix of a layout (without the sphere's part).
    static void getWindowLayoutSectionAndKey(std::uint32_t layout, ZENTString& section, ZENTString& key);
    // Views of the sphere named by the keys beginning with key in section.
    std::uint32_t countLayoutViews(const ZENTString& section, const ZENTString& key);
    // Consecutive keys Layout0, Layout1 ... in the language texts of the
    // edition's instance view dialog.
    static std::uint32_t getNumberOfConfigurableLayouts();

private:
    void addToMainWindow(ZENTVQControlDialog* dialog);
    void removeFromMainWindow(ZENTVQControlDialog*& dialog);
    void removeChildWindows();
    // The view key of one layout position.
    ZENTString makeViewKey(const ZENTString& key, std::uint32_t position);
    void checkFirstViewIsShared() const;
    void checkNothingRegisteredInFirstView() const;

    ZENTVQControlDialog* m_controlDialog = nullptr; // the main window's child
    ZENTVQControlDialog* m_secondaryDialog = nullptr; // the main window's child
    ZENTVQState* m_state = nullptr; // owned
    ZENTVQMasterState* m_masterState = nullptr; // not owned
    ZENTPtrSequence<ZENTVQChildWindow> m_childWindows { maximumViews }; // the main window's children
    std::uint32_t m_numberOfChildWindows = 0;
    ZENTSequence<ZENTPtrSequence<ZENTControl>> m_controls { maximumViews }; // the windows' children
    ZENTSequence<std::uint32_t> m_controlCounts { maximumViews };
    ZENTVQStateNegotiator* m_negotiator = nullptr; // owned through the owned objects
    bool m_sharesFirstView = false;
    bool m_firstViewIsShared = false;
    ZENTVQMainWindow* m_mainWindow = nullptr; // not owned
    ZENTVQSphere* m_firstViewOwner = nullptr; // not owned
    std::uint32_t m_numberOfShownViews = 0;
    std::int32_t m_instanceSphereIndex = 0;
    ZENTPoint2 m_viewLocation { 0, 0 };
    ZENTSize2 m_viewSize { 0, 0 };
    bool m_hasViewLocation = false;
    bool m_hasViewSize = false;
    bool m_buildFlag = false;
    ZENTVQSystemINIFile* m_systemINIFile = nullptr; // not owned
    std::vector<ZENTObject*> m_ownedObjects; // owned
    std::uint32_t m_currentWindowLayout = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereMissingMainWindow, ZENTException, "ZENTExceptionVQSphereMissingMainWindow")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereMissingInstanceSphereIndex, ZENTException, "ZENTExceptionVQSphereMissingInstanceSphereIndex")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereMissingMasterState, ZENTException, "ZENTExceptionVQSphereMissingMasterState")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereViewAndControlAreUnshared, ZENTException, "ZENTExceptionVQSphereViewAndControlAreUnshared")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereInvalidViewControlIndexPair, ZENTException, "ZENTExceptionVQSphereInvalidViewControlIndexPair")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereMissingMediator, ZENTException, "ZENTExceptionVQSphereMissingMediator")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereFirstViewOnlyCanBeShared, ZENTException, "ZENTExceptionVQSphereFirstViewOnlyCanBeShared")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereBadStateBounds, ZENTException, "ZENTExceptionVQSphereBadStateBounds")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereMissingControlDialog, ZENTException, "ZENTExceptionVQSphereMissingControlDialog")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereMissingControl, ZENTException, "ZENTExceptionVQSphereMissingControl")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereInvalidViewLocation, ZENTException, "ZENTExceptionVQSphereInvalidViewLocation")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereInvalidViewSize, ZENTException, "ZENTExceptionVQSphereInvalidViewSize")
