#pragma once

// The evaluation sphere's control dialog, across the bottom of the main
// window and bound to the Evaluation state, with four pages on side tabs
// (ViewIndex): 0 the defect tools (shape, draw, delete, preset sizes, note,
// defect-scan saving, area type, tool tips, cross hair, labels, colours);
// 1 the selected shape's zoom view, description and histogram (asked of
// the shape's sphere afresh whenever the page opens); 2 the
// acceptance thresholds and mask; 3 the automatic detection of defect
// rectangles with its limits.
//
// Besides binding its controls it decides which of them are usable for the
// committed state (updateControlStates), keeps the draw and delete modes
// apart, ends both when a page other than 0 opens, enables the defect-scan
// button only for an active shape with an area, and drops the active shape
// when it goes. What it proposes itself goes through its proposer part,
// which the sphere connects to its mediator.
//
// Page 1's two views are children of the dialog (owned by its child list)
// and recipients of the sphere's mediator while the page is shown: they are
// taken off the mediator before the page's controls are deleted.
//
// Made through the class factory by the evaluation sphere, which sets the
// parent, the state and itself, creates it and hands it to the main window
// (which owns it). The sphere is not owned. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>
#include <memory>

class ZENTVQCustomerDialogEntries;
class ZENTVQDefectPrimitive;
class ZENTVQDefectPrimitiveHistogramControl;
class ZENTVQEvaluationSphere;
class ZENTVQEvaluationZoomImageScanControl;

class ZENTVQEvaluationDialog : public ZENTVQControlDialog, public ZENTVQStateProposer {
public:
    // Settings of the Evaluation state the dialog binds or reads.
    static constexpr std::int32_t drawingEnabledIndex = 70429;
    static constexpr std::int32_t toolTipEnabledIndex = 70430;
    static constexpr std::int32_t toolTipFloatingIndex = 70431;
    static constexpr std::int32_t toolTipColourIndex = 70432;
    static constexpr std::int32_t crossHairEnabledIndex = 70433;
    static constexpr std::int32_t crossHairColourIndex = 70434;
    static constexpr std::int32_t toolTypeIndex = 70435;
    static constexpr std::int32_t verboseEnabledIndex = 70436;
    static constexpr std::int32_t cScanNamePositionIndex = 70437;
    static constexpr std::int32_t labelColourIndex = 70438;
    static constexpr std::int32_t verboseStringIndex = 70439;
    static constexpr std::int32_t annotationStringIndex = 70440;
    static constexpr std::int32_t deletePrimitiveEnabledIndex = 70441;
    static constexpr std::int32_t deleteAllPrimitivesIndex = 70444;
    static constexpr std::int32_t defectPrimitiveColourIndex = 70447;
    static constexpr std::int32_t applicationStateIndex = 70448;
    static constexpr std::int32_t generatePresetSizeIndex = 70449;
    static constexpr std::int32_t presetSizeWIndex = 70451;
    static constexpr std::int32_t presetSizeHIndex = 70452;
    static constexpr std::int32_t areaCalcTypeIndex = 70453;
    static constexpr std::int32_t viewIndexIndex = 70454;
    static constexpr std::int32_t thresholdAnnotationStringIndex = 70456;
    static constexpr std::int32_t referenceAmplitudeIndex = 70457;
    static constexpr std::int32_t deltaAmplitudeIndex = 70458;
    static constexpr std::int32_t referenceTimeOfFlightIndex = 70459;
    static constexpr std::int32_t deltaTimeOfFlightIndex = 70460;
    static constexpr std::int32_t maskStatusIndex = 70461;
    static constexpr std::int32_t maskColourIndex = 70462;
    static constexpr std::int32_t snrMultiplierIndex = 70463;
    static constexpr std::int32_t updateDefectStatsIndex = 70464;
    static constexpr std::int32_t saveCSVIndex = 70465;
    static constexpr std::int32_t generateMinDefectRectsIndex = 70467;
    static constexpr std::int32_t generateAllDefectRectsIndex = 70468;
    static constexpr std::int32_t defectSepScalarIndex = 70470;
    static constexpr std::int32_t minDefectLengthIndex = 70471;
    static constexpr std::int32_t maxDefectLengthIndex = 70472;
    static constexpr std::int32_t maxDefectAreaIndex = 70473;
    static constexpr std::int32_t activeDefectDropIndex = 70474;
    static constexpr std::int32_t activeAreaStatsStringIndex = 70475;
    static constexpr std::int32_t defectAreaThresholdIndex = 70476;
    static constexpr std::int32_t snapIndex = 70477;
    static constexpr std::int32_t saveDefectScanIndex = 70478;
    static constexpr std::int32_t saveDefPsIndex = 70479;
    // The first T-scan setting: an instance with it has a T-scan state.
    static constexpr std::int32_t tScanViewIndexIndex = 24091;
    // ToolTypeIndex values whose shapes have one size only.
    static constexpr std::uint32_t toolLinear = 0;
    static constexpr std::uint32_t toolCircle = 2;

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t editBoxHeight = 3263;
    static constexpr std::int32_t buttonSpacer = 275;
    static constexpr std::int32_t columnBreakWidth = 1024;
    static constexpr std::int32_t panelWidth = dialWidth * 4 / 3;
    static constexpr std::int32_t toolHeight = buttonHeight * 15 / 16;
    static constexpr std::int32_t noteWidth = 2 * dialWidth;
    static constexpr std::int32_t noteHeight = 5120;
    static constexpr std::int32_t wideButtonWidth = dialWidth * 3 / 2;
    static constexpr std::int32_t maskButtonWidth = 4500;
    static constexpr std::int32_t maskButtonHeight = 1536;
    static constexpr std::int32_t csvButtonWidth = maskButtonWidth + 256;
    static constexpr std::int32_t informationWidth = dialWidth * 55 / 10;
    static constexpr std::int32_t statisticsWidth = dialWidth * 50 / 10;
    static constexpr std::int32_t histogramWidth = dialWidth * 9 / 2;
    // The zoom view's side, as a share of the screen height in 1/65536.
    static constexpr std::int32_t zoomSideShare = 8960;

    ZENTVQEvaluationDialog();
    // destroy, then the proposer and the base.
    ~ZENTVQEvaluationDialog() override;

    // The owning sphere; set before create.
    void setEvaluationSphere(ZENTVQEvaluationSphere* sphere) { m_sphere = sphere; }
    void setSphere(ZENTVQEvaluationSphere* sphere) { setEvaluationSphere(sphere); }
    ZENTVQEvaluationSphere* getSphere() const { return m_sphere; }

    // Throws ZENTExceptionVQEvaluationDialogMissingSphere without a sphere,
    // before anything is made; then the base's create.
    void create() override;
    // Drops the active shape (proposes ActiveDefectDrop -1), takes both
    // views off the mediator, then the base's destroy.
    void destroy() override;
    // The base's unbinding, then both views off the mediator.
    void unbindControls() override;

    std::int32_t getMenuSettingIndex() const override { return viewIndexIndex; }
    std::uint32_t getNumberOfMenus() const override { return 4; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the enabling, the defect-scan button and the
    // exclusion of draw and delete.
    void accept(const ZENTVQSetting& setting) override;

    // Enables and disables the controls of the shown page by the state.
    void updateControlStates();
    // Proposes draw mode off, then delete mode off.
    void leaveDrawingModes();
    // Page 1's views: made, placed, shown and put on the sphere's mediator;
    // taken off it again (the child list deletes them).
    void attachZoomView();
    void detachZoomView();
    void attachHistogramView();
    void detachHistogramView();
    ZENTVQEvaluationZoomImageScanControl* getZoomView() const { return m_zoomView; }
    ZENTVQDefectPrimitiveHistogramControl* getHistogramView() const { return m_histogramView; }

    // The zoom view's side in pixels for a screen height in pixels.
    static std::int32_t getZoomViewSide(std::int32_t screenHeight)
    {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(screenHeight) * zoomSideShare) >> 16);
    }

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;
    void createMenu2Controls() override;
    void createMenu3Controls() override;

private:
    // The stored value of a setting of the dialog's state.
    const ZENTVQSetting& stored(std::int32_t settingIndex) const;
    // Proposes a boolean setting of the dialog's instance, unit 1.
    void proposeFlag(std::int32_t settingIndex, bool value);
    bool getHasTScanState() const;
    // The defect-scan button by the committed active shape.
    void applyActiveDefectDrop(const ZENTVQSetting& setting);
    // The shape a committed ActiveDefectDrop names when it is a shape the
    // instance still holds; null otherwise (logged).
    ZENTVQDefectPrimitive* findLiveShape(std::uint32_t handle) const;
    // Pages 2 and 3: the threshold dials and the mask selectors.
    void createThresholdControls(ZENTVQCustomerDialogEntries& entries);
    // Places a view as the next control in a new column, creates it, adopts
    // it as a child, shows and repaints it and puts it on the mediator.
    template <typename View> View* attachView(std::unique_ptr<View> view, const ZENTSize2& size);
    void detachView(ZENTVQStateRecipient* recipient);
    void columnBreak();
    // The size of each of count dials that follow a column break: the
    // common dial, or narrower ones that share the width left when the
    // common ones would run past the dialog's edge.
    ZENTSize2 fitDials(std::int32_t count) const;

    ZENTVQEvaluationSphere* m_sphere = nullptr; // not owned
    ZENTVQEvaluationZoomImageScanControl* m_zoomView = nullptr; // a child, owned by the child list
    ZENTVQDefectPrimitiveHistogramControl* m_histogramView = nullptr; // a child, owned by the child list
    // Set while the dialog switches one drawing mode off for the other.
    bool m_isEndingOtherMode = false;
    // The gap a column break leaves: narrower on the tools page of a
    // dialog too narrow for its columns and four whole colour dials.
    std::int32_t m_columnGap = columnBreakWidth;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQEvaluationDialogMissingSphere, ZENTException, "ZENTExceptionVQEvaluationDialogMissingSphere")

ZENT_CLASS_KEY(ZENTVQEvaluationDialog)
