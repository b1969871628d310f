#pragma once

// The sphere of the live A-scan: it owns the A-scan settings block
// (2431-2478, ZENTVQAScanState), shows the A-scan of its data source in a
// child window of the main window, offers the A-scan dialog and keeps the
// maximums of the range and the delay within one pulse period of the
// repetition rate. The gain line of its view proposes A-scan gains when
// dragged. The gates and TCG spheres draw their overlays into its view
// (shareFirstViewOf); such a sphere registers as a view user, and is told
// before the view goes.
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, setAScanDataSource, setInstanceSphereIndex, and the view
// place and size when the instance fixes them (else (400, 2000) and 10000 x
// 10000 design units). setAScanDataSource may also be called later, any
// number of times.
//
// Ownership: the state, the negotiator and the rules made in init are the
// sphere's; the child window, the view and the dialog belong to the main
// window; the data source and the view users are not owned. User-interface
// thread only, but addMessageLine, which the view serves under its own
// locks.

#include "ZENTClassKey.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>
#include <vector>

class ZENTAScanDataSource;
class ZENTVQAScanControl;
class ZENTVQChildWindow;
class ZENTVQState;
class ZENTVQStateNegotiator;

class ZENTVQAScanSphere : public ZENTVQSphere, public ZENTVQStateRecipient, public ZENTVQStateProposer {
public:
    // The block.
    static constexpr std::int32_t firstIndex = 2431;
    static constexpr std::int32_t lastIndex = 2478;
    // Settings the sphere reads or limits, and the distance from a value to
    // its maximum.
    static constexpr std::int32_t indexGain = 2433;
    static constexpr std::int32_t indexRange = 2434;
    static constexpr std::int32_t indexMaterialVelocity = 2435;
    static constexpr std::int32_t indexDelay = 2436;
    static constexpr std::int32_t indexRepetitionRate = 2438;
    static constexpr std::int32_t indexSampleFrequency = 2439;
    static constexpr std::int32_t indexProbeDelay = 2440;
    // The maximum of the A-scan index: the A-scans per B-scan.
    static constexpr std::int32_t indexAScanIndexMaximum = 2475;
    static constexpr std::int32_t maximumOffset = 32;
    // The most sample points of an A-scan: a period of this many or more
    // limits the delay by nothing and the range by this.
    static constexpr std::uint32_t periodLimit = 32000;
    // The view's place unless the instance gives one, design units.
    static constexpr std::int32_t defaultViewX = 400;
    static constexpr std::int32_t defaultViewY = 2000;
    static constexpr std::int32_t defaultViewWidth = 10000;
    static constexpr std::int32_t defaultViewHeight = 10000;

    // Told by the sphere whose view it draws into, before that view goes.
    class ViewUser {
    public:
        virtual void aScanViewGone() = 0;

    protected:
        ~ViewUser() = default;
    };

    ZENTVQAScanSphere();
    // Runs the teardown.
    ~ZENTVQAScanSphere() override;

    // Takes the source held so far out of the block's mediation, stores the
    // new one (null: none), hands it to the view, shows its name (an empty
    // title for none) in the child window's title and, once init has made
    // the negotiator, connects its roles (participant, recipient: each it
    // has).
    void setAScanDataSource(ZENTAScanDataSource* source);
    ZENTAScanDataSource* getAScanDataSource() const { return m_dataSource; }

    // The base's checks, then the state, the dialog when the build flag is
    // set (hidden), the child window with the view unless the sphere draws
    // into another's, the negotiator with its roles, and the gain line bound
    // to it. Class-factory failures and the base's checks are thrown.
    void init() override;
    // Makes and binds the dialog of a sphere built without one (its
    // proposer part too), then lets the state suggest all its settings so
    // that it shows them.
    void buildDialogs() override;
    // Takes the dialog's proposer part off the negotiator, then the base's
    // removal.
    ZENTVQSphere* removeControlDialog() override;
    // Tells the view users that the view goes, then the base's teardown.
    // May run more than once.
    void teardown() override;

    // A committed rate, sample frequency, probe delay, delay, range or
    // count of A-scans per B-scan sets the limits of the range and the delay
    // again.
    void accept(const ZENTVQSetting& setting) override;

    // Gain, range, delay and material velocity under the A-scan dialog's
    // texts.
    ZENTVQSphereReportSection getReportSection() override;
    // The child window and the view, whatever the index (null without).
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override;
    ZENTVQScanControl* getScanControl(std::uint32_t view) override;
    // "AScan".
    const ZENTString& getKeySubString() override;

    ZENTVQAScanControl* getAScanControl() const { return m_view; }
    // The view's newest message line (clear first empties the others
    // first); nothing without a view. Any thread.
    void addMessageLine(const ZENTString& text, bool clearFirst);

    // Spheres that draw into the view; told once before it goes.
    void addViewUser(ViewUser* user);
    void removeViewUser(ViewUser* user);

    // With the sample frequency and the repetition rate in Hz, the probe
    // delay, the delay and the range in sample points: the period is the
    // frequency over the rate. When both delays fit into it, the range
    // maximum becomes the free part of the period (after both delays), at
    // most periodLimit and at most the samples the data source's card holds
    // (ZENTAScanSampleLimit), unless the range lies above that; the delay
    // maximum becomes the period when it is below periodLimit, and the
    // shared delay's maximum otherwise. A maximum that would not change is
    // not proposed. A rate of 0 Hz changes
    // nothing.
    void updateRangeAndDelayMaximums();
    // The most samples per A-scan the data source's card holds now; 0 for a
    // source without a card of its own.
    std::uint32_t getCardSampleLimit() const;
    // Proposes the maximum of the value (in sample points) and lets the
    // dialog's widget of the value read its limits again.
    void proposeMaximum(std::int32_t index, std::uint32_t value);

    // A child window holding an A-scan view, as the A-scan and gates spheres
    // show one: made through the class factory, transparent, in the main
    // window at the place and size (design units), named by the "AScan"
    // window name and number 1, titled with the source's name; the view
    // given the source and the state, sized to the window and created; both
    // entered in the sphere's view table and added as children.
    static void buildView(ZENTVQSphere& sphere, const ZENTPoint2& location, const ZENTSize2& size,
        ZENTAScanDataSource* source, ZENTVQState* state, ZENTVQChildWindow*& window, ZENTVQAScanControl*& view);

protected:
    // Makes the dialog over the state, hidden unless the build flag is
    // clear, creates it and makes it the control dialog.
    virtual void createControlDialog();

private:
    // Binds the control dialog to negotiator, lets the dialog propose
    // through it and brings its dials to the committed values.
    void bindDialog(ZENTVQStateNegotiator* negotiator);
    void connectDataSource(ZENTAScanDataSource* source);
    void disconnectDataSource(ZENTAScanDataSource* source);
    void showSourceName();

    ZENTAScanDataSource* m_dataSource = nullptr; // not owned
    ZENTVQChildWindow* m_childWindow = nullptr; // the main window's
    ZENTVQAScanControl* m_view = nullptr; // the child window's
    std::vector<ViewUser*> m_viewUsers; // not owned
};

ZENT_CLASS_KEY(ZENTVQAScanSphere)
