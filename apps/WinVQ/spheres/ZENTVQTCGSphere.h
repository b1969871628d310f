#pragma once

// The sphere of the time-corrected gain: it owns the TCG settings block
// (23947-24090, ZENTVQTCGState): the mode (logarithmic gradient or custom
// points), the gradient and up to sixteen custom points, each a depth with
// a delta gain. It draws the custom curve as draggable segments into an
// A-scan view, offers the TCG dialog, connects the acquisition board to
// the block's mediation so that the board loads the curve, and keeps the
// custom points when points are added, removed or derived from the
// gradient.
//
// Wiring before init (the instance's builder): setMainWindow,
// setDataSource, shareFirstViewOf the first A-scan sphere (without one the
// sphere shows an A-scan view of its own), setInstanceSphereIndex,
// setMasterState. setDataSource may be called again later.
//
// Every change of the points is suggested through the sphere's own
// suggester, so that the TCG rules, the bounds checks and the board take
// part; a refused suggestion throws ZENTExceptionVQTCGSphereSuggestFailed
// and leaves what was committed before it.
//
// Ownership: the state, the negotiator and the rules made in init are the
// sphere's; the curve's segments belong to the view's overlay arbitrator
// (the sphere rebuilds them under the view's first mutex and takes them
// out again before its negotiator goes); the view, the data source and the
// dialog are not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTGenericDataSource;
class ZENTVQAScanControl;
class ZENTVQChildWindow;
class ZENTVQTCGState;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTCGSphereSuggestFailed, ZENTException, "ZENTExceptionVQTCGSphereSuggestFailed")

class ZENTVQTCGSphere : public ZENTVQSphere,
                        public ZENTVQStateSuggester,
                        public ZENTVQStateRecipient,
                        public ZENTVQAScanSphere::ViewUser {
public:
    // The block and the settings the sphere reads or keeps.
    static constexpr std::int32_t firstIndex = 23947;
    static constexpr std::int32_t lastIndex = 24090;
    static constexpr std::int32_t indexGain = 23951;
    static constexpr std::int32_t indexTriggerPoint = 23952;
    static constexpr std::int32_t indexRange = 23953;
    static constexpr std::int32_t indexActiveState = 23954;
    static constexpr std::int32_t indexLogGradient = 23955;
    static constexpr std::int32_t indexAddPoint = 23957;
    static constexpr std::int32_t indexRemovePoint = 23958;
    static constexpr std::int32_t indexConvertLogToPoints = 23959;
    static constexpr std::int32_t indexActiveIndex = 23961;
    static constexpr std::int32_t indexNumberOfPoints = 23962;
    // Point k: its depth (stored in metres) at firstDepthIndex + 2k, its
    // delta gain (dB) right after it; the depth's maximum maximumOffset on.
    static constexpr std::int32_t firstDepthIndex = 23963;
    static constexpr std::int32_t firstDeltaGainIndex = 23964;
    static constexpr std::int32_t maximumOffset = 96;
    static constexpr std::uint32_t maximumPoints = 16;
    // The A-scan settings the curve is placed by.
    static constexpr std::int32_t indexAScanGain = 2433;
    static constexpr std::int32_t indexAScanRange = 2434;
    // The view the sphere shows when it shares none, design units.
    static constexpr std::int32_t ownViewX = 0;
    static constexpr std::int32_t ownViewY = 12800;
    static constexpr std::int32_t ownViewWidth = 16384;
    static constexpr std::int32_t ownViewHeight = 12800;
    // The language texts of the report are those of the TCG dialog.
    static constexpr const char* textSection = "TCGDialog";

    static constexpr std::int32_t depthIndex(std::uint32_t k) { return firstDepthIndex + 2 * std::int32_t(k); }
    static constexpr std::int32_t deltaGainIndex(std::uint32_t k) { return firstDeltaGainIndex + 2 * std::int32_t(k); }

    ZENTVQTCGSphere();
    // Runs the teardown.
    ~ZENTVQTCGSphere() override;

    // Takes the source held so far out of the block's mediation, stores the
    // new one (null: none) and, once init has made the negotiator, connects
    // it in each role it has (participant, recipient). A source with
    // neither role is stored but not connected.
    void setDataSource(ZENTGenericDataSource* source);
    ZENTGenericDataSource* getDataSource() const { return m_dataSource; }
    // The sphere's state, which the view and the dialog read (null before
    // init).
    ZENTVQTCGState* getTCGState() const { return m_tcgState; }
    // The view the curve is drawn into: the first A-scan sphere's, or the
    // sphere's own.
    ZENTVQAScanControl* getAScanControl() const { return m_aScanControl; }

    // The base's checks, then the state, the view, the negotiator with its
    // roles, the curve, a suggest-all and a second custom point.
    // Class-factory failures, the base's checks and refused suggestions are
    // thrown.
    void init() override;
    // Makes the TCG dialog over the state, binds it and lets the state
    // suggest all its settings so that it shows them.
    void buildDialogs() override;
    // Takes the curve out of the view while the negotiator its segments are
    // bound to still stands, the data source off the negotiator, then the
    // base's teardown. May run more than once.
    void teardown() override;

    // A new range limits the depths of the points in use; the three point
    // commands run on every commit; a new number of points rebuilds the
    // curve.
    void accept(const ZENTVQSetting& setting) override;

    // The heading and the trigger-point item under the TCG dialog's texts.
    ZENTVQSphereReportSection getReportSection() override;
    // The gradient, or the custom points, by the TCG mode; nothing in the
    // other modes.
    void printReportTables(ZENTStringPrinter& printer) override;

    // The point commands. Add: a new point before the active one (never
    // before point 0), halfway to the point before it, or after the last
    // point halfway to the range; nothing at sixteen points. Remove: the
    // active point goes and the later ones move down; the last point in use
    // cannot go. Convert: the points spread evenly over the range on the
    // gradient's line.
    void addCustomPoint();
    void removeCustomPoint();
    void convertLogToPoints();
    // Under the view's first mutex: one segment per pair of neighbouring
    // points, bound to the negotiator; then the range, the gain, the points,
    // the mode and the active index suggested again so that the segments
    // and the board take them. Without a view only the suggestions.
    void rebuildCustomTCGCurve(ZENTVQAScanControl* view);

    // ZENTVQAScanSphere::ViewUser: the curve goes with the view, before it.
    void aScanViewGone() override;

private:
    void connectDataSource(ZENTGenericDataSource* source);
    void disconnectDataSource(ZENTGenericDataSource* source);
    // Empties the view's curve; nothing without a view.
    void clearCurve();
    // The current stored value of a setting of the instance.
    ZENTVQSetting current(std::int32_t index) const;
    std::uint32_t currentSamples(std::int32_t index) const;
    // Suggests; a refusal throws ZENTExceptionVQTCGSphereSuggestFailed.
    void suggestOrThrow(const ZENTVQSetting& setting);
    // Suggests; the result does not matter.
    void suggestIgnoringResult(const ZENTVQSetting& setting);
    // The current value of an index suggested again.
    void suggestAgain(std::int32_t index);

    ZENTGenericDataSource* m_dataSource = nullptr; // not owned
    ZENTVQAScanControl* m_aScanControl = nullptr; // the A-scan sphere's, or the own child window's
    ZENTVQTCGState* m_tcgState = nullptr; // the sphere's state
    ZENTVQAScanSphere* m_viewOwner = nullptr; // not owned; told of the sphere as a view user
    ZENTVQChildWindow* m_ownWindow = nullptr; // the main window's
};

ZENT_CLASS_KEY(ZENTVQTCGSphere)
