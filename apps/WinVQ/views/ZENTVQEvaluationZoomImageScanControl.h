#pragma once

// The zoom view of the evaluation dialog: a magnified square window of
// (2s + 1) x (2s + 1) samples round the focus sample of a C-scan view, drawn
// through the C-scan view's colour table, with a white box round the focus
// sample and the focus sample's value written under it.
//
// It has no data of its own. When the pointer moves over a C-scan view, the
// C-scan sphere suggests a parameters record (ZENTVQZoomImageScanControlParameters)
// and at once a null one; the instance sphere mirrors both to this view's
// sphere, whose mediator hands them to accept. accept draws the window from
// the record at once (a repaint on the user-interface thread) and forgets
// the record. Draws without a record (the render thread's) leave the
// surface as it is, so the last window stays until the next record. The
// half-size s comes from its own setting and takes effect with the next
// record.
//
// Its exports (Ctrl+I, Ctrl+Shift+I, saveImage, print) take the pixels the
// view shows, not a C-scan image: the image of a record belongs to the
// suggesting sphere and is gone after the draw, and the view has no colour
// table of its own. Before its first window nothing is exported.
//
// Towards the image view it answers the questions about evaluation tools,
// rulers, tool tips and defect primitives with neutral values: no overlay
// is drawn, no defect primitive exists.
//
// Threads: accept, create and destroy run on the user-interface thread;
// drawContent also on the render thread, where it finds no record and draws
// nothing. accept holds the first mutex and the record's mutex while it
// draws, and drawContent takes both again: both are re-entrant.
//
// Ownership: the view owns its two data mutexes (made in create, deleted in
// destroy); the font belongs to the font factory; the record and all it
// points to belong to the suggesting sphere.

#include "ZENTClassKey.h"
#include "ZENTPtrSequence.h"
#include "ZENTVQImageScanControl.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateRecipient.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZENTBitmapFont;
class ZENTMutex;
class ZENTRenderSurface;
class ZENTVQZoomImageScanControlParameters;

class ZENTVQEvaluationZoomImageScanControl : public ZENTVQImageScanControl, public ZENTVQStateRecipient {
public:
    // "Evaluation.ZoomImageScanControlParameters" and
    // "Evaluation.ZoomImageScanControlSideSampleLength".
    static constexpr std::int32_t evaluationParametersSetting = 70445;
    static constexpr std::int32_t evaluationSideLengthSetting = 70446;
    // The pitches the axis settings come from: the C-scan state's when the
    // view's instance has one, else the T-scan state's.
    static constexpr std::int32_t cScanPitchUSetting = 2973;
    static constexpr std::int32_t cScanPitchVSetting = 2991;
    static constexpr std::int32_t tScanPitchUSetting = 24095;
    static constexpr std::int32_t tScanPitchVSetting = 24096;
    // The zoom views' number among the colour-mapped views.
    static constexpr std::int32_t colourMapViewNumber = 8;
    static constexpr std::uint32_t defaultSideSampleLength = 1;
    static constexpr std::uint32_t focusBoxColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t readoutBoxColour = 0xFFCCCC00u;
    static constexpr std::uint32_t readoutFontColour = 0xFF010101u;
    static constexpr std::uint32_t readoutFontSecondColour = 0xFF000001u;

    ZENTVQEvaluationZoomImageScanControl();
    // Freezes the view and destroys it when it is still created.
    ~ZENTVQEvaluationZoomImageScanControl() override;
    ZENTVQEvaluationZoomImageScanControl(const ZENTVQEvaluationZoomImageScanControl&) = delete;
    ZENTVQEvaluationZoomImageScanControl& operator=(const ZENTVQEvaluationZoomImageScanControl&) = delete;

    // The two data mutexes, the image view's create, the read-out font.
    void create() override;
    // The image view's destroy, then the mutexes go.
    void destroy() override;

    // A parameters record is drawn at once (a null one is ignored); a side
    // length is kept for the next record; other settings are ignored. A
    // setting of the right index but another value kind throws
    // ZENTExceptionValueInvalidType.
    void accept(const ZENTVQSetting& setting) override;

    // Draws the record accept is handling; nothing without one. The window
    // keeps the pitches' aspect ratio, is centred in the control and cut
    // where it leaves the image (the surface is cleared first then); the
    // focus box is centred in the control.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    // The toolkit's overlay only: none of the image view's.
    void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface) override;

    // Exports of what the view shows. Ctrl+I prints to a bitmap file named
    // in the file selector, Ctrl+Shift+I saves the same picture; other keys
    // go to the image view.
    void keyDown(const ZENTKeyEvent& e) override;
    // The shown pixels to a bitmap file, mirrored as asked.
    void saveImage(const ZENTString& file, bool flip1, bool flip2) override;
    // The shown pixels to the printer, or to a bitmap file (the event's
    // name, else one chosen in the file selector).
    void print(const ZENTPrinterEvent& event) override;

    // Scan view.
    bool getAreRulersShown() override { return false; }
    const ZENTVQSetting& getHorizontalAxisSetting() override;
    const ZENTVQSetting& getVerticalAxisSetting() override;
    ZENTString getViewName() override { return ZENTString("n/a"); }
    ZENTMutex* getFirstMutex() override { return m_firstMutex.get(); }
    ZENTMutex* getSecondMutex() override { return m_secondMutex.get(); }

    // Colour-mapped view.
    std::int32_t getSphereViewPosition() override { return colourMapViewNumber; }
    std::int32_t getSampleBitDepth() override { return 0; }
    ZENTCScanParameter getColourMapParameter() override { return ZENTCScanParameter(); }
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) override;
    // The view's own histogram, untouched.
    ZENTVQHistogram* updateHistogram() override { return &getHistogram(); }

    // Image view.
    // The value of a sample of the record's image (kind -1 and 0.0 outside
    // the image, for a metric that is neither amplitude nor time of flight,
    // and when no record is being drawn).
    void getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample) override;
    void getImageSize(ZENTSize2& out) override;
    bool getIsToolTipEnabled() override { return false; }
    bool getAreDefectPrimitivesShown() override { return false; }
    bool getIsToolTipFloating() override { return false; }
    bool getIsCrossHairEnabled() override { return false; }
    bool getAreSideRulersShown() override { return false; }
    void getFocusSample(ZENTPoint2& out) override { out = ZENTPoint2(0, 0); }
    void getRegionCentre(ZENTPoint2& out) override { out = ZENTPoint2(0, 0); }
    ZENTPoint2 getRegionOrigin() override { return ZENTPoint2(0, 0); }
    void getFocusSampleText(ZENTString& out) override { out = ZENTString(); }
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override { return &m_defectPrimitives; }
    std::uint32_t getNumberOfDefectPrimitives() override { return 0; }
    void getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second) override;
    bool getIsVerbose() override { return false; }
    // There are no primitives whose class-wide values could matter.
    void applyDefectPrimitiveClassValues(std::uint32_t, std::uint32_t, bool) override { }
    // None: a zoom view keeps no defect primitives, so whatever asks for
    // their mutex finds nothing to wait for.
    ZENTMutex* getDefectPrimitivesMutex() override { return nullptr; }

    // The zoom view's own questions.
    virtual ZENTSize2 getUnitExtent() { return ZENTSize2(1, 1); }
    virtual std::int32_t getParametersSettingIndex() { return evaluationParametersSetting; }
    virtual std::int32_t getSideLengthSettingIndex() { return evaluationSideLengthSetting; }
    virtual bool getIsReadoutShown() { return true; }
    virtual std::uint32_t getReadoutFontSize() { return 1024; }
    virtual bool getIsReadoutUnitShown() { return true; }

    std::uint32_t getSideSampleLength() const { return m_sideSampleLength.load(); }
    ZENTBitmapFont* getReadoutFont() const { return m_readoutFont; }

    // The read-out of a sample value: "%3.1f" of the value (a time of flight
    // in inches in the imperial domain), with the unit when asked ("%" for
    // an amplitude, else "in" or "mm" by the domain).
    static ZENTString formatReadout(const ZENTVQImageScanSampleValue& value, bool withUnit);

protected:
    void saveImageToChosenFile() override;

private:
    // A system-memory copy of the view's surface, mirrored as asked; null
    // before the first window was drawn.
    std::unique_ptr<ZENTRenderSurface> copyShownPicture(bool mirrorX, bool mirrorY);
    // The window's layout for the record on a W x H control; see the
    // source.
    void drawRecord(const ZENTVQZoomImageScanControlParameters& record, ZENTRenderSurface* surface);
    // The axis setting for the C-scan or the T-scan pitch index.
    const ZENTVQSetting& readAxisSetting(std::int32_t cScanIndex, std::int32_t tScanIndex, ZENTVQSetting& slot);

    // Set by accept, read by any thread that asks the image size.
    std::atomic<std::uint32_t> m_sideSampleLength { defaultSideSampleLength };
    // Only set while accept draws the record.
    const ZENTVQZoomImageScanControlParameters* m_parameters = nullptr;
    std::unique_ptr<ZENTMutex> m_firstMutex;
    std::unique_ptr<ZENTMutex> m_secondMutex;
    ZENTBitmapFont* m_readoutFont = nullptr; // the font factory's
    ZENTPtrSequence<ZENTVQDefectPrimitive> m_defectPrimitives { 0u }; // always empty
    ZENTVQSetting m_horizontalAxis;
    ZENTVQSetting m_verticalAxis;
    bool m_isCreated = false;
    // Set by the first window drawn; the exports wait for it.
    std::atomic<bool> m_hasShownWindow { false };
};

ZENT_CLASS_KEY(ZENTVQEvaluationZoomImageScanControl)
