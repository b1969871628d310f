#pragma once

// The sphere of the eight gates: the interface gate 0 and gates 1 to 7. It
// owns the gates settings block (2593-2964, ZENTVQGatesState), offers the
// gate dialog, draws one draggable bar per active gate into the A-scan view
// it shares with the A-scan sphere, owns the instance's software gating
// (published in Gates.SoftwareGating as a handle, so that any code of the
// instance reaches it through the setting), keeps dependent gate settings
// consistent and prints the gate table of the settings report.
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, shareFirstViewOf the first A-scan sphere (without one the
// sphere shows an A-scan view of its own), setInstanceSphereIndex,
// setGenericDataStore, setIsInitialSphere; after init setDataSource (or
// setGenericDataStore again) and proposeSoftwareGating.
//
// Ownership: the state, the negotiator, the rules and the software gating
// are the sphere's; the gate bars belong to the view's overlay group (the
// sphere rebuilds them there, under the view's first mutex, and takes them
// out again before its negotiator goes); the view, the data source and the
// store are not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>
#include <memory>

class ZENTGenericDataSource;
class ZENTGenericDataStore;
class ZENTVQAScanControl;
class ZENTVQChildWindow;
class ZENTVQSoftwareGating;

class ZENTVQGatesSphere : public ZENTVQSphere,
                          public ZENTVQStateRecipient,
                          public ZENTVQStateProposer,
                          public ZENTVQAScanSphere::ViewUser {
public:
    // The block and the settings the sphere reads or keeps.
    static constexpr std::int32_t firstIndex = 2593;
    static constexpr std::int32_t lastIndex = 2964;
    static constexpr std::int32_t indexActiveIndex = 2593;
    static constexpr std::int32_t indexVWGActive = 2596;
    static constexpr std::int32_t indexEnableAutoSwGate = 2598;
    static constexpr std::int32_t indexSoftwareGateNow = 2599;
    static constexpr std::int32_t indexDelay = 2602;
    static constexpr std::int32_t indexRectification = 2603;
    static constexpr std::int32_t indexRange = 2604;
    static constexpr std::int32_t indexSuggestAllInProgress = 2606;
    static constexpr std::int32_t indexScheduleReGate = 2607;
    static constexpr std::int32_t indexSoftwareGating = 2608;
    // Setting k of gate g is firstGateIndex + settingsPerGate x g + k.
    static constexpr std::int32_t firstGateIndex = 2613;
    static constexpr std::int32_t lastGateIndex = 2716;
    static constexpr std::int32_t settingsPerGate = 13;
    static constexpr std::int32_t numberOfGates = 8;
    // From a value to its maximum.
    static constexpr std::int32_t maximumOffset = 248;
    // In the trigger and end-by settings: no gate.
    static constexpr std::uint32_t noGate = 8;
    // The view the sphere shows when it shares none, design units.
    static constexpr std::int32_t ownViewX = 0;
    static constexpr std::int32_t ownViewY = 12800;
    static constexpr std::int32_t ownViewWidth = 16384;
    static constexpr std::int32_t ownViewHeight = 12800;
    // The language texts of the report are those of the gate dialog.
    static constexpr const char* textSection = "GateDialog";

    ZENTVQGatesSphere();
    // Deletes the software gating first, then runs the teardown.
    ~ZENTVQGatesSphere() override;

    // The store the software gating re-gates (may be null); handed on to
    // the software gating when there is one.
    void setGenericDataStore(ZENTGenericDataStore* store);
    ZENTGenericDataStore* getGenericDataStore() const { return m_dataStore; }
    // Before init. False: the software gating runs without a timer of its
    // own, and the gate dialog offers no automatic re-gating.
    void setIsInitialSphere(bool initial) { m_isInitialSphere = initial; }
    bool getIsInitialSphere() const { return m_isInitialSphere; }
    // Replaces the live source in the block's mediation (its participant
    // and recipient roles, each it has), then the state suggests all its
    // settings.
    void setDataSource(ZENTGenericDataSource* source);
    ZENTGenericDataSource* getDataSource() const { return m_dataSource; }
    // Proposes Gates.SoftwareGating referring to the sphere's software
    // gating.
    virtual void proposeSoftwareGating();
    // The software gating of the setting's instance, read from the current
    // Gates.SoftwareGating; null when it refers to nothing.
    static ZENTVQSoftwareGating* getSoftwareGating(const ZENTVQSetting& setting);
    ZENTVQSoftwareGating* getOwnSoftwareGating() const { return m_softwareGating.get(); }

    // The base's checks, then the state, the dialog when the build flag is
    // set (hidden), the negotiator, the view, the gate bars, the roles, the
    // software gating (started) and a suggest-all. Class-factory failures
    // and the base's checks are thrown.
    void init() override;
    // Makes and binds the dialog, then lets the state suggest all.
    void buildDialogs() override;
    // Takes the gate bars out of the view while the negotiator they are
    // bound to still stands, then the base's teardown. May run more than
    // once.
    void teardown() override;

    // The rules that follow committed gates settings (deactivation,
    // end-by gates, software gating, overlays, limits, polarity). An
    // exception of the family is shown once in the generic error box and
    // thrown on.
    void accept(const ZENTVQSetting& setting) override;

    // The heading under the gate dialog's texts, no items.
    ZENTVQSphereReportSection getReportSection() override;
    // "Gate Settings", then each active gate with its settings.
    void printReportTables(ZENTStringPrinter& printer) override;

    // Under the view's first mutex: one bar per active gate in the view's
    // gate group, bound to the negotiator; then the delay, the range and the
    // active gates' settings proposed again so that the bars take them.
    // Nothing without a view.
    void rebuildGateOverlays(ZENTVQAScanControl* view);
    // Proposes the current values of the gate's thirteen settings again.
    void reproposeGate(std::int32_t gate);
    ZENTVQAScanControl* getAScanControl() const { return m_view; }
    bool getIsReproposing() const { return m_reproposing; }

    // ZENTVQAScanSphere::ViewUser: the bars go with the view, before it.
    void aScanViewGone() override;

protected:
    // Makes the gate dialog over the state with the initial-sphere flag,
    // hidden unless the build flag is clear, creates it and makes it the
    // control dialog.
    virtual void createControlDialog();

private:
    static std::int32_t gateIndex(std::int32_t gate, std::int32_t k)
    {
        return firstGateIndex + settingsPerGate * gate + k;
    }
    void react(const ZENTVQSetting& setting);
    // The current stored value of an index of the block.
    ZENTVQSetting current(std::int32_t index) const;
    void proposeAgain(std::int32_t index);
    // Empties the view's gate group; nothing without a view.
    void clearGateOverlays();
    void connectDataSource(ZENTGenericDataSource* source);
    void disconnectDataSource(ZENTGenericDataSource* source);

    ZENTGenericDataSource* m_dataSource = nullptr; // not owned
    ZENTGenericDataStore* m_dataStore = nullptr; // not owned
    std::unique_ptr<ZENTVQSoftwareGating> m_softwareGating;
    bool m_reproposing = false;
    bool m_isInitialSphere = true;
    ZENTVQAScanControl* m_view = nullptr; // the A-scan sphere's, or the own child window's
    ZENTVQAScanSphere* m_viewOwner = nullptr; // not owned; told of the sphere as a view user
    ZENTVQChildWindow* m_ownWindow = nullptr; // the main window's
};

ZENT_CLASS_KEY(ZENTVQGatesSphere)
