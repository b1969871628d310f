#pragma once

// The abstract base of the two spheres that show a two-dimensional image of
// a scan (the C-scan and the T-scan sphere). It holds what both share: the
// defect primitives drawn on the image and their storage in the sphere's
// block, the zoom and pan of the image, the fitting of the image to a view,
// the titles of the view windows and the reactions to the committed
// evaluation and view settings.
//
// The two blocks hold the same settings at different indices, so this
// class reaches every setting through a virtual operation that returns its
// global index (get...SettingIndex), and the views through the view
// operations (getViewImageScan, getViewCentre ...); the subclasses answer
// them.
//
// A setting this class changes itself goes through proposeSetting, which
// raises the proposing flag meanwhile: accept then skips the reactions that
// would feed the change back (the annotation text, the stored-defect
// settings, the pick tolerance), except that a proposed
// NumberOfDefectPrimitives still sizes the list.
//
// Locks: the defect primitives are also read by the views' render thread,
// which holds the primitive-list mutex while it draws them; every change of
// the list or of a primitive's values is made under that mutex (waits
// bounded at 5000 ms, then ZENTExceptionMutexLockTimedOut and nothing
// changed). Where the render lock (ZENTVQControlRR::Lock) is also taken, it
// is taken first. The mutex is re-entrant for its owner.
//
// Ownership: the sphere owns its primitives (deleted by teardown) and the
// mutex (made by init, deleted by teardown). Everything else runs on the
// user-interface thread.

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTPoint2M.h"
#include "ZENTPtrSequence.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTSize2M.h"
#include "ZENTString.h"
#include "ZENTVQColourMappedScanSphere.h"
#include "ZENTVQOverlayCursor.h"
#include "ZENTVQPackedFields.h"

#include <cstdint>
#include <vector>

class ZENTImageScan;
class ZENTMouseEvent;
class ZENTMutex;
class ZENTVQChildWindow;
class ZENTGizmo;
class ZENTVQDefectPrimitive;
class ZENTVQGeneratedDefectRectangle;
class ZENTVQPolygonDefectPrimitive;
class ZENTVQScanViewport;

class ZENTVQImageScanSphere : public ZENTVQColourMappedScanSphere {
public:
    static constexpr std::int32_t primitiveListTimeoutMs = 5000;
    static constexpr std::uint32_t initialPrimitiveSlots = 16;
    // Zoom in 1/65536 units: 65536 is a factor of 1.0.
    static constexpr std::uint64_t zoomOne = 65536;
    // The pick tolerance at zoom z (1/65536 units) is pickToleranceScale / z + 1.
    static constexpr std::uint64_t pickToleranceScale = 524288;
    // A reference gate of this value means the view is not relative.
    static constexpr std::uint32_t noReferenceGate = 8;
    // Drag states.
    static constexpr std::uint32_t dragIdle = 0;
    static constexpr std::uint32_t dragHandleState = 1;
    static constexpr std::uint32_t dragMove = 2;
    // The units this class proposes in.
    static constexpr std::int32_t unitPlain = 1;
    static constexpr std::int32_t unitMetres = 7;
    static constexpr std::int32_t unitMillimetres = 8;
    static constexpr std::int32_t unitZoom = 17;
    static constexpr std::int32_t unitFactor = 18;
    static constexpr std::int32_t unitMessage = 28;

    ZENTVQImageScanSphere();
    // Frees the list's slots only: the primitives went with teardown.
    ~ZENTVQImageScanSphere() override;

    // The colour-mapped base's init; the primitive-list mutex through the
    // class factory; whether the logged-on user has the evaluation dialog's
    // annotation entry ("Menu3").
    void init() override;
    // The colour-mapped base's teardown; the primitives deleted under the
    // mutex; the mutex deleted.
    void teardown() override;

    // Every committed setting of the block (see the source for the order of
    // the reactions).
    void accept(const ZENTVQSetting& setting) override;

    // Proposes through the sphere's own proposer with the proposing flag
    // raised; the flag goes down again also when the mediation throws.
    virtual bool proposeSetting(const ZENTVQSetting& setting);
    bool getIsProposing() const { return m_proposing; }

    // The colour-mapped base's operations, answered by the image-scan
    // operations of the same meaning.
    ZENTVQColourMappedScanControl* findColourMappedScanControl(
        const ZENTCScanParameter& parameter, std::uint32_t& position) override;
    std::int32_t getColourLUTSettingIndex() override { return getLUTSettingIndex(); }

    // What the subclasses answer: the next view from cursor on that shows
    // the parameter (null when none), and the global indices of the block's
    // settings.
    virtual ZENTVQColourMappedScanControl* findViewForScanParameter(
        const ZENTCScanParameter& parameter, std::uint32_t& cursor)
        = 0;
    virtual std::int32_t getLUTSettingIndex() = 0;
    virtual std::int32_t getEnsurePointIntegSettingIndex() = 0;
    virtual std::int32_t getSelectedVerboseStringSettingIndex() = 0;
    virtual std::int32_t getSelectedAnnotationStringSettingIndex() = 0;
    virtual std::int32_t getAnnotationEditStringSettingIndex() = 0;
    virtual std::int32_t getFirstTypeIndexSettingIndex() = 0;
    virtual std::int32_t getLastTypeIndexSettingIndex() = 0;
    virtual std::int32_t getFirstPointValueSettingIndex() = 0;
    virtual std::int32_t getLastPointValueSettingIndex() = 0;
    virtual std::int32_t getNumberOfDefectPrimitivesSettingIndex() = 0;
    virtual std::int32_t getTotalNumberOfPointValuesSettingIndex() = 0;
    virtual std::int32_t getFirstCharacterSettingIndex() = 0;
    virtual std::int32_t getFirstThetaSettingIndex() = 0;
    virtual std::int32_t getLastCharacterSettingIndex() = 0;
    virtual std::int32_t getLastThetaSettingIndex() = 0;
    virtual std::int32_t getTotalNumberOfCharactersSettingIndex() = 0;
    virtual std::int32_t getFirstStoredDefectSettingIndex() = 0;
    virtual std::int32_t getLastStoredDefectSettingIndex() = 0;
    virtual std::int32_t getPitchUSettingIndex() = 0;
    virtual std::int32_t getPitchVSettingIndex() = 0;
    virtual std::int32_t getDeletePrimitiveEnabledSettingIndex() = 0;
    virtual std::int32_t getDrawingEnabledSettingIndex() = 0;
    virtual std::int32_t getDeleteAllPrimitivesSettingIndex() = 0;
    virtual std::int32_t getPrimitiveDeleteSettingIndex() = 0;
    virtual std::int32_t getPrimitiveDeleteIndexSettingIndex() = 0;
    virtual std::int32_t getToolTypeIndexSettingIndex() = 0;
    virtual std::int32_t getReferenceAmplitudeSettingIndex() = 0;
    virtual std::int32_t getDeltaAmplitudeSettingIndex() = 0;
    virtual std::int32_t getReferenceTimeOfFlightSettingIndex() = 0;
    virtual std::int32_t getDeltaTimeOfFlightSettingIndex() = 0;
    virtual std::int32_t getGenRectSettingIndex() = 0;
    virtual std::int32_t getActiveDefectDropSettingIndex() = 0;
    virtual std::int32_t getGeneratePresetSizeSettingIndex() = 0;
    virtual std::int32_t getGenPresetDefectSettingIndex() = 0;
    virtual std::int32_t getPresetSizeWSettingIndex() = 0;
    virtual std::int32_t getPresetSizeHSettingIndex() = 0;
    virtual std::int32_t getUpdateDefectStatsSettingIndex() = 0;
    virtual std::int32_t getSNRMultiplierSettingIndex() = 0;
    virtual std::int32_t getUnitDomainSettingIndex() = 0;
    virtual std::int32_t getSaveDefPsSettingIndex() = 0;
    virtual std::int32_t getPanUSettingIndex() = 0;
    virtual std::int32_t getPanVSettingIndex() = 0;
    virtual std::int32_t getZoomSettingIndex() = 0;
    virtual std::int32_t getZoomMaximumSettingIndex() = 0;
    virtual std::int32_t getAspectRatioSettingIndex() = 0;
    virtual std::int32_t getAspectRatioMaximumSettingIndex() = 0;
    virtual std::int32_t getFitViewXYFreeAspectSettingIndex() = 0;
    virtual std::int32_t getFitViewXYSettingIndex() = 0;
    virtual std::int32_t getFitViewXSettingIndex() = 0;
    virtual std::int32_t getFitViewYSettingIndex() = 0;
    virtual std::int32_t getFitViewXYSecSettingIndex() = 0;
    virtual std::int32_t getSuggestAllInProgressSettingIndex() = 0;
    virtual std::int32_t getHistogramParametersSettingIndex() = 0;

    // The committed evaluation switches.
    virtual bool getSelectEvaluationSphere() = 0;
    virtual bool getDeletePrimitiveEnabled() = 0;
    virtual bool getDrawingEnabled() = 0;
    virtual std::uint32_t getToolTypeIndex() = 0;
    virtual std::uint32_t getPickTolerance() { return m_pickTolerance; }

    // The views. A view index the subclass does not have throws
    // ZENTExceptionVQImageScanSphereInvalidControlIndex.
    virtual ZENTImageScan& getViewImageScan(std::uint32_t view) = 0;
    // The displayed extent of the view in metres, on monitor `channel`.
    virtual void getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v) = 0;
    // Image positions (samples) at the view's centre and origin corner, the
    // extent of the image shown, and the image's U x V size.
    virtual void getViewCentre(ZENTPoint2& out, std::uint32_t view) = 0;
    virtual void getViewOrigin(ZENTPoint2& out, std::uint32_t view) = 0;
    virtual void getViewExtent(ZENTSize2& out, std::uint32_t view) = 0;
    virtual void getViewImageSize(ZENTSize2& out, std::uint32_t view) = 0;
    // The view index of the first layout position (C-scan), or 0.
    virtual std::uint32_t getActiveViewIndex() = 0;
    // The name of the scan shown (of set `set` where there are several).
    virtual void getScanName(ZENTString& out, std::uint32_t set) = 0;

    // The primitive list. Readers outside the user-interface thread hold
    // the primitive-list mutex.
    ZENTPtrSequence<ZENTVQDefectPrimitive>& getDefectPrimitives() { return m_primitives; }
    std::uint32_t getNumberOfDefectPrimitives() const { return m_numberOfPrimitives; }
    ZENTMutex* getPrimitiveListMutex() const { return m_primitiveListMutex; }

    // Editing state, read by the views while they draw.
    bool getConfirmDeleteAll() const { return m_confirmDeleteAll; }
    void setConfirmDeleteAll(bool confirm) { m_confirmDeleteAll = confirm; }
    std::uint32_t getDragState() const { return m_dragState; }
    std::int32_t getSelectedPrimitive() const { return m_selectedPrimitive; }
    std::int32_t getShownPrimitive() const { return m_shownPrimitive; }
    std::int32_t getHoverPrimitive() const { return m_hoverPrimitive; }
    std::int32_t getActiveHandle() const { return m_activeValueIndexX / 4; }
    std::uint32_t getHighlightKind() const { return m_highlightKind; }
    std::int32_t getHighlightedPrimitive() const { return m_highlightedPrimitive; }
    std::int32_t getHighlightedHandle() const { return m_highlightedHandle; }
    bool getHasAnnotationMenu() const { return m_hasAnnotationMenu; }
    std::uint32_t getDefectColourIndex() const { return m_defectColourIndex; }
    void setDefectColourIndex(std::uint32_t index) { m_defectColourIndex = index; }
    double getZoomFactor() const { return m_zoomFactor; }
    bool getIsZoomingByWheel() const { return m_zoomingByWheel; }
    const ZENTSize2M& getLabelOffset() const { return m_labelOffset; }
    void setAllPrimitivesMovable(bool movable) { m_allPrimitivesMovable = movable; }
    bool getAllPrimitivesMovable() const { return m_allPrimitivesMovable; }
    void setMoveEveryPrimitive(bool every) { m_moveEveryPrimitive = every; }
    bool getMoveEveryPrimitive() const { return m_moveEveryPrimitive; }
    void startMovingAllPrimitives();
    bool getIsMovingAllPrimitives() const { return m_movingAllPrimitives; }

    // Zoom and pan from the mouse. panByDrag: the image follows a drag step
    // from anchor (the window position of the previous step, updated here)
    // to the event's position; panU and panV are the pan at the start of
    // the step in millimetres, the mapping the view's (its window extent in
    // pixels and image extent in samples); a step past the pan's range
    // stops at its end. zoomByWheel: the zoom changes by
    // 0.1 per wheel step about the image position under the cursor; a step
    // that would need a negative pan is not made. Both return true.
    bool panByDrag(
        const ZENTMouseEvent& event, ZENTPoint2& anchor, double panU, double panV, const ZENTVQScanViewport& mapping);
    bool zoomByWheel(const ZENTMouseEvent& event, const ZENTPoint2& cursor, const ZENTPoint2& origin);
    // A committed zoom not computed here: the pan follows so that the
    // centre of view 0 stays in place; a zoom that would need a negative pan
    // is undone by proposing the previous zoom.
    void applyZoomKeepingCentre(const ZENTVQSetting& zoom);

    // Fits the image to the active view for the committed fit setting:
    // width (FitViewX), height (FitViewY, FitViewXYSec), both with the
    // smaller zoom (FitViewXY), or both with a free aspect ratio
    // (FitViewXYFreeAspect); pans 0, zoom and aspect limited by their
    // stored maximums. With two monitors, Shift or FitViewXYSec measures the
    // view on the second. An image without extent changes nothing.
    void fitView(const ZENTVQSetting& setting);
    // The name text of a view's window from its gate and metric, in the
    // operator's language ("WindowNames" texts): "<kind> <view + 1>: <gate>
    // <metric>", followed by "<RelativeTo> <reference gate>" unless the
    // reference gate is 8.
    void setViewWindowTitle(ZENTVQChildWindow* window, std::uint32_t view, std::uint32_t gate, std::uint32_t metric,
        std::uint32_t referenceGate, bool isCScan);

    // The primitives outside the settings (see
    // ZENTVQImageScanSphereReport.cpp). printReportTables prints the
    // "Evaluation Objects" section, one block per primitive with its
    // information text cut at line feeds and tabs; nothing without a
    // primitive. savePrimitivePoints asks for a text file (the main window
    // hidden meanwhile) and writes, per primitive, its annotation and a
    // colon, one "(u, v)" line per point in the unit domain's length unit
    // (a comma after each but the last, a full stop after the last) and an
    // empty line; a cancelled choice writes nothing. It holds the render
    // lock and the primitive-list mutex throughout; file errors pass on.
    void printReportTables(ZENTStringPrinter& printer) override;
    void savePrimitivePoints();

    // The stored-defect block (see ZENTVQImageScanSphereStoredDefects.cpp).
    // applyStoredDefectSetting brings a committed setting of the block into
    // the primitives, under the primitive-list mutex: a type entry makes
    // the primitive of its type (another type than -1 to 5 throws
    // ZENTExceptionVQImageScanControlUnsupportedDefectTool), a point value,
    // angle or character for a slot without primitive throws
    // ZENTExceptionVQImageScanSphereMissingDefectPrimitive.
    void applyStoredDefectSetting(const ZENTVQSetting& setting);
    // Rewrites the stored characters of every primitive from the selected
    // (else the shown) primitive on, and marks the freed tail empty.
    void storeAnnotationCharacters();
    // What a save of the scan would write of the primitives, kept as it was
    // loaded or saved last (keepStoredDefectsAsSaved: the committed values
    // of the whole block), and whether the block differs from that now: a
    // primitive drawn, moved, turned, renamed or deleted, or rectangles
    // generated. Nothing kept yet reads as unchanged.
    void keepStoredDefectsAsSaved();
    bool getHaveStoredDefectsChanged();

    // The tools (0 line, 1 rectangle, 2 circle, 3 ellipse, 4 free text, 5
    // polygon); another tool throws
    // ZENTExceptionVQImageScanControlUnsupportedDefectTool.
    static constexpr std::uint32_t toolLine = 0;
    static constexpr std::uint32_t toolRectangle = 1;
    static constexpr std::uint32_t toolCircle = 2;
    static constexpr std::uint32_t toolEllipse = 3;
    static constexpr std::uint32_t toolFreeText = 4;
    static constexpr std::uint32_t toolPolygon = 5;
    // The stored words keep 7 bits of a value index or character position,
    // and 127 is their "empty" marker: a primitive stores values 0 to 126
    // and a name of at most 126 characters with its terminating zero.
    static constexpr std::uint32_t storableValues = 127;
    static constexpr std::uint32_t storableNameSize = 127;
    // A new primitive of the tool with its first point at `at` (samples, 8
    // fraction bits), named with the tool's text of the evaluation dialog
    // and the next number of its kind, its label point at `at` + the label
    // offset within view 0's image; its points, type and the new number of
    // primitives are stored. Returns false, storing nothing, when the
    // block has no room for another primitive, its point values or its
    // name (refusal logged at level 6).
    bool createDefectPrimitive(std::uint32_t tool, const ZENTPoint2M& at);
    // Sets point `point` of primitive `primitive` and appends its four
    // values to the stored point values. Returns false, changing nothing,
    // when the point values are used up (logged at level 6).
    bool setPrimitivePoint(std::uint32_t primitive, std::uint32_t point, const ZENTPoint2M& position);
    // Writes an edited primitive back in place (its values and angle),
    // finishes it and makes it the shown primitive; a primitive that turned
    // out invalid (two vertices in one cell) is deleted. Return false when
    // there is none (-1) or it was deleted.
    bool commitSelectedPrimitive(std::uint32_t view);
    bool commitPrimitive(std::int32_t primitive, std::uint32_t view);
    // Deletes the primitive with its stored settings when it is invalid;
    // false then, true otherwise (and for -1).
    bool deleteIfInvalid(std::int32_t primitive);
    // Gives every primitive in use the pitches and unit name of the current
    // unit domain (millimetres, or inches in the imperial domain).
    void applyUnitDomain();

    // Selection: k becomes the selected primitive (picked in view), the
    // previously selected one the shown one (marked current), when it is
    // in use. -1 selects none.
    void selectPrimitive(std::int32_t primitive, std::int32_t view);
    // Switches the highlight of a whole primitive for the views.
    void highlightPrimitive(std::int32_t primitive, bool on);

    // Editing with the mouse (see ZENTVQImageScanSphereMouse.cpp): the
    // views' handlers offer every event here first and use it themselves
    // when it is reported not handled. position is the image position
    // under the mouse (samples, 8 fraction bits); viewFlag and the mapping
    // are not used here. The wheel is never handled here.
    bool mouseButton(std::uint32_t view, const ZENTPoint2M& position, bool overImage, bool viewFlag,
        const ZENTMouseEvent& event, const ZENTVQScanViewport& mapping);
    bool mouseMoved(std::uint32_t view, const ZENTPoint2M& position, bool overImage, bool viewFlag,
        const ZENTMouseEvent& event, const ZENTVQScanViewport& mapping);
    bool mouseWheel(std::uint32_t view, const ZENTPoint2M& position, bool overImage, bool viewFlag,
        const ZENTMouseEvent& event, const ZENTVQScanViewport& mapping);
    // The primitive in use nearest to p (the first of equal distances) and
    // its squared distance; -1 and 4294967295 without a primitive.
    void findNearestPrimitive(const ZENTPoint2M& p, std::int32_t& index, std::uint32_t& distance);
    void setActiveValueIndices(std::int32_t x, std::int32_t y);
    // The selected primitive's dragged handle (active value index X / 4)
    // moves to p.
    void dragHandle(const ZENTPoint2M& p);
    void highlightHandle(std::int32_t primitive, std::int32_t valueIndex, bool on);
    // The end of a drag at p: the last step, then the commit of the
    // selected primitive, or of every primitive while all were moved.
    bool finishDrag(const ZENTPoint2M& p, std::uint32_t view);
    // The cursor kind last asked of the views' window (10 hand, 11 the
    // frame's own).
    std::uint32_t getCursorKind() const { return m_cursor.getKind(); }
    bool getIsRotating() const { return m_rotating; }
    bool getClickConsumed() const { return m_clickConsumed; }

    // Moving and turning (see ZENTVQImageScanSphereMoveTurn.cpp). The
    // operations on the selected primitive throw
    // ZENTExceptionVQImageScanSphereMissingDefectPrimitive when none is
    // selected. moveDefectPrimitives moves the selected primitive, or,
    // while all primitives are moved, those on the T-scan's focus set (all
    // of them with the move-every-primitive flag; none while they are not
    // movable), then selects the first.
    void moveDefectPrimitives(const ZENTSize2M& offset);
    // The primitives on the T-scan's focus set follow the set's turn about
    // its centre once it has turned by about a degree since they last did.
    void followFocusSetRotation();
    // p turned about c by angle (radians), rounded to whole samples.
    static ZENTPoint2 rotatePointAbout(const ZENTPoint2& p, const ZENTPoint2& c, double angle);
    // Angle in 1/8192 of a turn, about the primitive's centre of rotation.
    void turnSelectedPrimitive(std::int32_t angle);
    // The selected primitive turns about its centre in whole samples.
    void setRotationPivot();
    // The annotation of the selected, else the shown primitive; nothing
    // when neither exists. The caller stores the characters again.
    void setAnnotation(const ZENTString& text);
    // An incomplete primitive is drawn without its information text.
    void setSelectedPrimitiveComplete(bool complete);

    // Statistics of the samples inside a primitive (see
    // ZENTVQImageScanSphereStatistics.cpp). computeDefectStatistics
    // measures primitive `primitive` in the image of view `view` under the
    // image's lock (at most 4000 ms, then ZENTExceptionMutexLockTimedOut):
    // the mean text ("Mean: ... Max.: ... Min.: ...") and the spread text
    // (standard deviation, spread limit, the areas above and at or below
    // the acceptance limit), both empty when no valid sample lies inside.
    // Only the bounding rectangle clipped to the image is visited.
    // updateDefectStatistics does it for the shown primitive, gives it the
    // texts and proposes the verbose and (with the annotation menu) the
    // annotation edit string; nothing without a shown primitive.
    void computeDefectStatistics(
        std::uint32_t primitive, std::uint32_t view, ZENTString& meanText, ZENTString& spreadText);
    void updateDefectStatistics();

    // Primitives made without the mouse (see
    // ZENTVQImageScanSphereGenerated.cpp), by the creation and handle-drag
    // steps a drawing runs. generateDefectRectangle: a rectangle with the
    // corners, angle and label of a rectangle the defect detection found,
    // its label point on the corner farthest towards increasing U and V,
    // then painted into the evaluation's defect mask (GenPresetDefect); a
    // null rectangle makes nothing. generatePresetDefect: a primitive of
    // the committed tool and the preset size (PresetSizeW x PresetSizeH),
    // placed near the top left of view 0's visible part, when it fits into
    // view 0's image; a pitch that is not positive makes nothing (logged at
    // level 6). Both hold the render lock and then the primitive-list
    // mutex.
    void generateDefectRectangle(const ZENTVQGeneratedDefectRectangle* rectangle);
    void generatePresetDefect();
    // A length in samples as a fixed-point component with 8 fraction bits:
    // whole and fraction both truncated toward zero.
    static ZENTSize2M toFixedPoint(double u, double v);

    // Deletion (see ZENTVQImageScanSphereDeletion.cpp). deleteSelectedPrimitive
    // deletes the selected primitive and stores the rest again compactly,
    // telling the receivers which one went; a selection of -1 or beyond
    // the list throws ZENTExceptionSequenceInvalidIndex before anything is
    // proposed. Both deletions hold the render lock and then the mutex.
    void deleteSelectedPrimitive();
    // Deletes every primitive and empties their stored settings, telling
    // the receivers which primitives went; nothing without a primitive.
    void deleteAllPrimitives();
    // Deletes the primitive objects only, proposing nothing.
    void deletePrimitiveObjects();
    // Writes every primitive's values again into the point-value list from
    // entry 0 on; a free-text primitive from an older file gets its label
    // point at anchor + label offset.
    void rewritePointValues();
    // The highest number n among the primitives of the kind whose
    // annotation is `word`, blanks, n; 0 when none. Ellipses count circles.
    std::int32_t getHighestLineNumber(const ZENTString& word);
    std::int32_t getHighestRectangleNumber(const ZENTString& word);
    std::int32_t getHighestCircleNumber(const ZENTString& word);
    std::int32_t getHighestEllipseNumber(const ZENTString& word);
    std::int32_t getHighestFreeTextNumber(const ZENTString& word);
    std::int32_t getHighestPolygonNumber(const ZENTString& word);
    // Reads an annotation as "<word> <integer>" the way a formatted scan
    // would, with the word bounded to 99 code units: a longer first word
    // never reads. Exposed for the numbering's tests.
    static bool readNumberedName(const ZENTString& annotation, ZENTString& word, std::int32_t& number);
    // The stored words. A primitive of 512 or more, or a value index of 128
    // or more, throws ZENTExceptionVQImageScanInvalidDefectPrimitiveValue; a
    // value above 65535 is stored as 0. A character of a primitive of 512
    // or more throws ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue.
    static PackedField9x7x16 packPointValue(std::uint32_t primitive, std::int32_t valueIndex, std::int32_t value);
    static PackedField9x7x16u packCharacter(std::uint32_t primitive, std::int32_t characterIndex, char16_t codeUnit);

protected:
    // The committed setting of index in the sphere's own state.
    ZENTVQSetting getCommitted(std::int32_t index) const;
    double getCommittedIn(std::int32_t index, std::int32_t unit) const;
    // The value in metres, brought into the range of the setting of index.
    double withinRange(std::int32_t index, double metres) const;
    // Proposes in the sphere's instance.
    template <typename T> bool proposeValue(std::int32_t index, std::int32_t unit, T value)
    {
        return proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), index, unit, value));
    }
    // The primitive being edited and the primitive whose edit was completed
    // last, each with the view it was picked in.
    void setSelectedPrimitive(std::int32_t primitive, std::int32_t view);
    void setShownPrimitive(std::int32_t primitive, std::int32_t view);
    void setPickTolerance(std::uint32_t tolerance) { m_pickTolerance = tolerance; }
    // A new primitive of a tool or stored type (not yet in the list): its
    // point storage, the pitches and unit name of the unit domain and the
    // defect colour index.
    ZENTVQDefectPrimitive* makePrimitive(std::int32_t tool);
    void applyUnitDomainTo(ZENTVQDefectPrimitive& primitive);
    // Room in the stored lists: the entries between the first and last
    // index, never more than the pools of ZENTVQDefectToolCoding.
    std::uint32_t getPointValueCapacity();
    std::uint32_t getCharacterCapacity();
    // The stored characters of the primitives in use (each name and its
    // terminating zero), with `primitive`'s name counted as `name` when
    // given.
    std::uint32_t countStoredCharacters(std::int32_t primitive = -1, const ZENTString* name = nullptr);

public:
    // The wait for the primitive-list mutex (primitiveListTimeoutMs unless
    // a test shortens it).
    std::int32_t getPrimitiveListTimeoutMs() const { return m_primitiveListTimeoutMs; }
    void setPrimitiveListTimeoutMs(std::int32_t ms) { m_primitiveListTimeoutMs = ms; }

private:
    // Appends the four values of point k of the primitive in slot p to the
    // stored point values from entry `total` on; returns the new total.
    std::uint32_t appendPointValues(std::uint32_t p, std::uint32_t k, std::uint32_t total);
    // Proposes a pointer-valued setting with the object, then without.
    template <typename T> void pulseReference(std::int32_t index, T* object)
    {
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), index, unitPlain, object));
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), index, unitPlain, static_cast<T*>(nullptr)));
    }
    template <typename Kind> std::int32_t getHighestNumberOf(const ZENTString& word);
    ZENTVQDefectPrimitive& requireSelectedPrimitive();
    // What a press or hover at p finds: the near primitive (-1 none) and
    // whether p is on one of its handles (hx, hy its value indices). A
    // press counts a distance equal to the tolerance as near, a hover not.
    struct Pick {
        std::int32_t primitive = -1;
        std::uint32_t distance = 0xFFFFFFFFu;
        std::uint32_t handleX = 0;
        std::uint32_t handleY = 0;
        bool onHandle = false;
    };
    Pick pickAt(const ZENTPoint2M& p, bool includeTolerance);
    ZENTPoint2M snapped(const ZENTPoint2M& position);
    bool pressLeft(std::uint32_t view, const ZENTPoint2M& p, const ZENTMouseEvent& event);
    bool releaseLeft(std::uint32_t view, const ZENTPoint2M& p);
    bool insertPolygonVertex(std::uint32_t index, ZENTVQPolygonDefectPrimitive& polygon, const ZENTPoint2M& p,
        std::uint32_t& handleX, std::uint32_t& handleY);
    void clearHoverHighlight();
    void startMovingAllAt(const ZENTPoint2M& p);
    void setCursorKind(bool hand, std::uint32_t view);
    const ZENTGizmo* getScanControlGizmo(std::uint32_t view);
    void composeTexts(ZENTVQDefectPrimitive& primitive, ZENTString& verbose, ZENTString& edit);
    // The primitive's spread and area text on a line of its own for the
    // Info page's description; empty when it has none.
    static ZENTString statisticsLineOf(ZENTVQDefectPrimitive& primitive);
    // After a deletion: no description, note, edit text or histogram of a
    // primitive that is gone.
    void pulseNoPrimitive();
    void proposeTexts(const ZENTString& verbose, const ZENTString& edit);
    // A vertical drag step in 1/8192 of a turn at the committed zoom.
    std::int32_t turnAngleOf(const ZENTSize2M& d);
    // The focus C-scan set's turned rectangle in T-scan cells, and the
    // first of its eight settings.
    ZENTRect2 getFocusSetRectangle(std::int32_t& firstSetting);
    static bool getIsOnRectangle(ZENTVQDefectPrimitive& primitive, const ZENTRect2& rectangle);

    // The reactions of accept.
    void confirmAndDeleteAllPrimitives();
    void applyAnnotationText(const ZENTVQSetting& setting);
    void applyZoomToPickTolerance(const ZENTVQSetting& zoom);
    bool isFitSetting(std::int32_t index);
    // The primitive whose annotation the operator edits: the selected one,
    // else the shown one; -1 when neither.
    std::int32_t getAnnotatedPrimitive() const;
    // Proposes the zoom as a factor with the zooming-by-wheel flag raised.
    void proposeOwnZoom(double factor);

    std::uint32_t m_defectColourIndex = 0;
    ZENTPoint2M m_dragReferencePoint;
    std::int32_t m_selectedPrimitive = -1;
    std::int32_t m_activeValueIndexX = -1;
    std::int32_t m_activeValueIndexY = -1;
    bool m_rotating = false;
    bool m_proposing = false;
    bool m_hasAnnotationMenu = false;
    bool m_zoomingByWheel = false;
    double m_zoomFactor = 1.0;
    ZENTPtrSequence<ZENTVQDefectPrimitive> m_primitives { initialPrimitiveSlots };
    std::uint32_t m_numberOfPrimitives = 0;
    std::uint32_t m_dragState = dragIdle;
    std::int32_t m_hoverPrimitive = -1;
    std::int32_t m_shownPrimitive = -1;
    ZENTMutex* m_primitiveListMutex = nullptr; // owned from init to teardown
    std::int32_t m_primitiveListTimeoutMs = primitiveListTimeoutMs;
    std::uint32_t m_pickTolerance = 1;
    std::int32_t m_shownPrimitiveView = -1;
    std::int32_t m_selectedPrimitiveView = -1;
    std::uint32_t m_pressViewIndex = 0;
    ZENTSize2M m_labelOffset;
    std::int32_t m_highlightedPrimitive = -1;
    std::int32_t m_highlightedHandle = -1;
    std::uint32_t m_highlightKind = 0;
    bool m_confirmDeleteAll = true;
    bool m_clickConsumed = false;
    bool m_movingAllPrimitives = false;
    bool m_allPrimitivesMovable = true;
    bool m_moveEveryPrimitive = false;
    ZENTVQOverlayCursor m_cursor;
    std::vector<ZENTVQSetting> m_storedDefectsAsSaved;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanSphereInvalidControlIndex, ZENTException,
    "ZENTExceptionVQImageScanSphereInvalidControlIndex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanSphereMissingDefectPrimitive, ZENTException,
    "ZENTExceptionVQImageScanSphereMissingDefectPrimitive")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanInvalidDefectPrimitiveValue, ZENTException,
    "ZENTExceptionVQImageScanInvalidDefectPrimitiveValue")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue, ZENTException,
    "ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanControlUnsupportedDefectTool, ZENTException,
    "ZENTExceptionVQImageScanControlUnsupportedDefectTool")
