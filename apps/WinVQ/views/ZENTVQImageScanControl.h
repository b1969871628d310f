#pragma once

// The abstract view that shows one scan image (a ZENTImageScan of U columns
// by V rows of fixed-point samples) through the view's bounded colour
// table: the base of the C-scan, T-scan and zoom views.
//
// It draws the image with an integer rasteriser (16.16 steps, nearest
// sample, optionally mirrored, blended with what is there, or rotated in
// 1/8192 of a turn), remembers per display adapter where the image went
// (currentImage, and the layout before it), and on top of it draws the
// ruler margins, position markers, the cross-hair, the defect primitives,
// the colour bar and the cursor tool tip. It maps mouse positions to
// samples and back, applies the acceptance mask to its colour table and
// queues the erasing of the screen area a moved image has left.
//
// What a concrete view does each frame, in its content pass: under its
// FrameLock and with its surface locked, applyAcceptanceMask, then
// eraseVacatedArea, then drawImage with recording on; the toolkit calls
// drawOverlay afterwards.
//
// Every write of the rasterisers is clipped to the surface, and reads stay
// inside the image, whatever the viewport says.
//
// Threads: the rasterisers and the overlay pass run on the render thread
// (or on the user-interface thread under the render lock, for exports),
// with the surface locked and the view's data mutexes held; mouse and key
// handling run on the user-interface thread. The class-wide stop-watches
// are reached through one lock, the class-wide tool-tip flags are atomic.
//
// Ownership: the view owns its marker profile; the image, surfaces, colour
// tables and defect primitives it is given are not owned; the shared
// stop-watches belong to all image views together (the last view that
// made use of them deletes them).

#include "ZENTSmartPointer.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQImageRasteriser.h"
#include "ZENTVQImageScanSampleValue.h"
#include "ZENTVQImageViewport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ZENTBitmapFont;
class ZENTGaussianColourLUT;
class ZENTImageScan;
class ZENTKeyEvent;
class ZENTMouseEvent;
class ZENTMutex;
class ZENTPaintEvent;
class ZENTPoint2M;
class ZENTPrinterEvent;
class ZENTRenderer;
class ZENTTimer;
class ZENTVQDefectPrimitive;
template <typename T> class ZENTSequence;

// A view asked for the value of a gate metric it does not know.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQImageScanControlUnsupportedGateMetric, ZENTException,
    "ZENTExceptionVQImageScanControlUnsupportedGateMetric")

class ZENTVQImageScanControl : public ZENTVQColourMappedScanControl {
public:
    static constexpr std::uint32_t numberOfAdapters = 2;
    // The palettes of the tool tip and the cross-hair (same entries) and of
    // the acceptance mask.
    static constexpr std::array<std::uint32_t, 8> toolTipPalette { 0xFFFFFFFFu, 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u,
        0xFF00C0C0u, 0xFFC0C000u, 0xFFC000C0u, 0xFFC0C0C0u };
    static constexpr std::array<std::uint32_t, 8> crossHairPalette = toolTipPalette;
    static constexpr std::array<std::uint32_t, 9> maskPalette { 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u, 0xFF00FF00u,
        0xFF0000FFu, 0xFF00F0F0u, 0xFFF0F000u, 0xFFF000F0u, 0xFFC0C0C0u };
    // The position markers' colour and line profile.
    static constexpr std::uint32_t markerColour = 0xFF00FF00u;
    static constexpr std::uint32_t markerProfileColours = 256;
    static constexpr std::uint32_t markerProfileDeviation = 119;
    // Mask status that turns the mask off.
    static constexpr std::uint32_t maskStatusOff = 2;
    // The largest report picture, in pixels a side: a larger one is refused
    // rather than allocated.
    static constexpr std::int32_t exportSizeLimit = 16384;
    // The bare image is drawn in tiles of at most this many pixels a side:
    // a scan may be longer than the largest surface the display makes, and
    // the file is written from the tiles put together.
    static constexpr std::int32_t bareImageTileSize = 4096;

    ZENTVQImageScanControl();
    // Gives back this view's use of the shared stop-watches.
    ~ZENTVQImageScanControl() override;

    // Toolkit and scan-view operations.
    // The colour-mapped create, then the records (zeros, screen size 1 x 1),
    // the tool-tip font, a use of the shared stop-watches, the marker
    // profile and the message handler.
    void create() override;
    void destroy() override;
    // The scan view's handling; no overlay until the next recorded draw.
    void sizeChanged(const ZENTSize2& size) override;
    // Restarts the hover stop-watch (and the fade one while no tool tip is
    // shown) and keeps the position.
    void mouseMoved(const ZENTMouseEvent& e) override;
    // The pointer left the view's window: no cross-hair or tool tip stays.
    void mouseLeft() override;
    // Ctrl+Shift+I saves the image, Ctrl+I exports the view, Space makes the
    // focus sample the defect primitives' origin; nothing without a table.
    void keyDown(const ZENTKeyEvent& e) override;
    void drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface) override;
    // The defect primitives' class-wide origin offset.
    ZENTPoint2 getRulerOffset() override;
    // The base's hook; the next overlay pass erases no margins.
    void layoutChanged() override;
    void createMessageHandler() override;

    // The view's own operations with a default.
    virtual void setToolTipColourIndex(std::uint32_t index) { m_toolTipColourIndex.store(index); }
    virtual void setCrossHairColourIndex(std::uint32_t index) { m_crossHairColourIndex.store(index); }
    virtual void setLabelColourIndex(std::uint32_t index) { m_labelColourIndex.store(index); }
    // 4: not set.
    virtual std::uint32_t getColourMapScanType() { return 4; }
    // The image of adapter 0's current layout; an image drawn or not.
    virtual void setImage(ZENTImageScan* image);
    // A marker position in screen pixels for the adapter, if any.
    virtual bool getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter);
    virtual std::int32_t getReferenceAmplitudeSettingIndex() { return -1; }
    virtual std::int32_t getMaskStatusSettingIndex() { return -1; }
    virtual std::int32_t getMaskColourSettingIndex() { return -1; }
    virtual std::int32_t getMaskReferenceAmplitudeSettingIndex() { return -1; }
    virtual std::int32_t getMaskDeltaAmplitudeSettingIndex() { return -1; }
    virtual std::int32_t getMaskReferenceTimeOfFlightSettingIndex() { return -1; }
    virtual std::int32_t getMaskDeltaTimeOfFlightSettingIndex() { return -1; }
    virtual std::uint32_t getImageViewFlag() { return 1; }
    virtual void drawPreOverlay(ZENTRenderer& renderer, ZENTRenderSurface* surface);
    virtual bool getTrackedCell(std::uint32_t& u, std::uint32_t& v);
    virtual void drawPostOverlay(ZENTRenderSurface* surface);
    // The sample under a screen point of adapter 0's current layout, with
    // the fraction bits of the output point. Outside the image's screen
    // rectangle: false, output untouched. Inside it but outside the image
    // size: the sample is stored and the result is false.
    virtual bool screenToSample(const ZENTPoint2& screen, ZENTPoint2M& sample);
    // Operations the concrete view supplies.
    virtual void getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample) = 0;
    virtual void getImageSize(ZENTSize2& out) = 0;
    virtual bool getIsToolTipEnabled() = 0;
    virtual bool getAreDefectPrimitivesShown() = 0;
    virtual bool getIsToolTipFloating() = 0;
    virtual bool getIsCrossHairEnabled() = 0;
    virtual bool getAreSideRulersShown() = 0;
    virtual void getFocusSample(ZENTPoint2& out) = 0;
    virtual void getRegionCentre(ZENTPoint2& out) = 0;
    virtual ZENTPoint2 getRegionOrigin() = 0;
    virtual void getFocusSampleText(ZENTString& out) = 0;
    // Null when the view has none.
    virtual ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() = 0;
    virtual std::uint32_t getNumberOfDefectPrimitives() = 0;
    virtual void getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second) = 0;
    virtual bool getIsVerbose() = 0;
    // Hands the colours and the verbose flag to the defect primitives'
    // class-wide values (ZENTVQDefectPrimitive::setColours and setIsVerbose)
    // before they are drawn. The concrete view does it, as the views reach
    // the shapes through their header only.
    virtual void applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose) = 0;
    virtual ZENTMutex* getDefectPrimitivesMutex() = 0;
    // The bare image to a bitmap file, mirrored as asked.
    virtual void saveImage(const ZENTString& file, bool flip1, bool flip2);
    virtual std::int32_t getSelectedDefectPrimitiveIndex() { return -1; }
    virtual bool getIsAvailable() { return true; }
    // Renders the view for export, then prints it or writes it to a file
    // (flags: fit to page, keep aspect ratio, ask with the print dialog, to
    // a file; the text names the file, empty: chosen in the file selector).
    virtual void print(const ZENTPrinterEvent& event);
    // Sizes the surface for the report picture (whole pixels per sample from
    // the cell lengths and monitor 0's pixel size, margins of 24 samples),
    // creates it and draws the picture; false, surface unmade, without a
    // colour table or image, when the data stays locked, or when the picture
    // would exceed exportSizeLimit (the operator is told).
    bool renderForExport(ZENTRenderSurface* surface);

    // The rasteriser. The caller holds the surface locked and the view's
    // data mutexes.
    // The plain scaled draw. Unless doNotRecord, the layout becomes the
    // current one of the surface's adapter (the old one the previous), even
    // when nothing could be drawn.
    void drawImage(const ZENTVQImageViewport& v, bool doNotRecord, bool blend);
    // Rotated by angle / 8192 of a turn about the pivot (in samples from the
    // data origin): quarter turns by the bounding-box mapping, other angles
    // by scan conversion. Clipped to the current layout of the surface's
    // adapter; records nothing.
    void drawRotatedImage(const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend);
    virtual void drawRotatedImageRightAngle(
        const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend);
    virtual void drawRotatedImageAnyAngle(
        const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend);
    // Span arithmetic of the T-scan view, in unsigned 64 bits: with start
    // at or past end, count and extent 0; otherwise
    // q = (((end << 16) / a) << 16) / b, e = ((end - start) << 16) / q, and
    // with clamp and e above limit count = (limit x q) >> 16, extent = limit,
    // else count = end - start, extent = e (low 32 bits). A zero a, b or q
    // gives count and extent 0.
    static void fitSpan(std::uint64_t a, std::uint32_t b, std::uint32_t limit, std::uint32_t start, std::uint32_t end,
        std::uint32_t& count, std::uint32_t& extent, bool clamp);
    // 13-bit fixed-point sine and cosine of angle / 8192 of a turn,
    // truncated toward zero.
    static void getFixedSineCosine(std::uint32_t angle, std::int32_t& s, std::int32_t& c);

    // Mapping and housekeeping.
    // The screen position of a sample in the adapter's current layout (the
    // centre of its cell); false outside the image size, for an empty
    // layout, or when the position falls outside the layout's rectangle.
    bool sampleToScreen(const ZENTPoint2& sample, ZENTPoint2& screen, std::uint32_t adapter);
    // Queues a clear of the part of the previous layout's area (margins
    // included) that the current one does not cover, for the surface's
    // adapter, when the layout changed and the previous one had an image,
    // and asks for another pass to draw the overlay over the cleared part.
    void eraseVacatedArea(ZENTRenderSurface* surface);
    // The mask settings into the view's colour table (nothing without one).
    void applyAcceptanceMask();
    // The next eraseVacatedArea erases nothing.
    void clearPreviousImages();
    // The view shows no image on the adapter (a live view between scans):
    // the overlay draws none of the image's rulers, markers, colour bar or
    // defect shapes there until an image is drawn again.
    void forgetDrawnImage(std::uint32_t adapter);

    // Overlay parts.
    void drawCrossHair(ZENTRenderer& renderer, const ZENTVQImageViewport& v);
    void drawDefectPrimitives(ZENTRenderer& renderer, const ZENTVQImageViewport& v);
    void drawPositionMarkers(ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v);
    // The cursor tool tip and the colour bar; a null surface is the export.
    void drawToolTip(ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v);
    void drawColourBar(ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v);

    ZENTBitmapFont* getToolTipFont() const { return m_toolTipFont; }
    ZENTGaussianColourLUT* getMarkerProfile() const { return m_markerProfile.get(); }
    std::uint32_t getToolTipColourIndex() const { return m_toolTipColourIndex.load(); }
    std::uint32_t getCrossHairColourIndex() const { return m_crossHairColourIndex.load(); }
    std::uint32_t getLabelColourIndex() const { return m_labelColourIndex.load(); }
    // The records of adapter 0 or 1 (another index throws
    // ZENTExceptionScanControlInvalidMonitorIndex).
    const ZENTVQImageViewport& getCurrentImage(std::uint32_t adapter) const;
    const ZENTVQImageViewport& getPreviousImage(std::uint32_t adapter) const;
    const ZENTVQImageViewport& getRulerLayout(std::uint32_t adapter) const;
    bool getIsImageDrawn(std::uint32_t adapter) const;
    const ZENTSize2& getSurfaceSize() const { return m_surfaceSize; }
    ZENTPoint2 getCursorPosition() const;
    void setCursorPosition(const ZENTPoint2& position);
    // The instance of the view's state (0 without a state).
    std::int32_t getStateInstance() const;
    // "Evaluation.DrawingEnabled" of the view's instance: the evaluation
    // cursor sits on cell corners (false for an instance without it).
    bool getIsCursorOnCellCorners() const;
    // A length setting in another unit; 0 when it cannot be converted.
    static double convertLength(const ZENTVQSetting& setting, std::int32_t unit);
    // A screen point in one word, for the atomics the two threads share.
    static std::uint64_t packPoint(const ZENTPoint2& p);
    static ZENTPoint2 unpackPoint(std::uint64_t packed);

    // Mouse handling of the concrete views: the pointer over the image (a
    // docked tool tip then starts fading in), and the tool tip shown or not
    // (hiding it starts the fade-out).
    void setIsMouseOverImage(bool over);
    static void setIsToolTipShown(bool shown);
    // The tool tip's text for a value at (x, y) in the unit (8 millimetres,
    // 41 inches); referencePercent not above 0 leaves the dB figure out.
    static ZENTString formatToolTipText(const ZENTVQImageScanSampleValue& value, double referencePercent, double x,
        double y, std::int32_t unit, bool floating);
    // The colour bar's label decimals for a range, and the most ticks a bar
    // of the height asks for.
    static std::uint32_t colourBarDecimals(double minimum, double maximum);
    static std::uint32_t colourBarTickLimit(std::uint32_t barHeight);

    // Render thread: a tool tip on its way in or out is drawn at every tick.
    void tick() override;

    // The class-wide tool-tip flags.
    static bool getIsToolTipShown() { return s_isToolTipShown.load(); }
    static bool getIsMouseOverImage() { return s_isMouseOverImage.load(); }
    static bool getIsToolTipFading() { return s_isToolTipFading.load(); }
    // The shared stop-watches' elapsed milliseconds (0 while none exists).
    static std::int32_t getHoverElapsed();
    static std::int32_t getFadeElapsed();

protected:
    // Ctrl+Shift+I: the image under a name chosen in the file selector.
    virtual void saveImageToChosenFile();
    // Asks the operator for the name of a bitmap export (the file selector
    // in save mode with the view as its owner); false when cancelled.
    bool chooseExportFile(ZENTString& path);

    // The read-out shows in every image view: a change of these flags
    // draws them all again.
    static void setIsToolTipShownFlag(bool shown) { setToolTipFlag(s_isToolTipShown, shown); }
    static void setIsMouseOverImageFlag(bool over) { setToolTipFlag(s_isMouseOverImage, over); }
    static void setIsToolTipFadingFlag(bool fading) { setToolTipFlag(s_isToolTipFading, fading); }
    static void setToolTipFlag(std::atomic<bool>& flag, bool value);
    // Whether a tool tip is fading in or out, or waiting for the pointer
    // to rest long enough: drawn again at every tick until it settles.
    bool getIsToolTipAnimating();
    static void restartHoverTimer();
    static void restartFadeTimer();

private:
    static std::uint32_t adapterOf(const ZENTRenderSurface* surface);
    static void checkAdapter(std::uint32_t adapter);
    // The current layout of the adapter, taken under the render lock.
    ZENTVQImageViewport getLayoutCopy(std::uint32_t adapter);
    // The screen rectangle of a layout grown by the ruler margins, as the
    // vacated-area erase compares them.
    ZENTRect2 getMarginArea(const ZENTVQImageViewport& v, bool mirrored) const;
    // The margins of the rulers drawn last, sparing the image drawn since,
    // and those of the current layout when it moved.
    void eraseRulerMargins(ZENTRenderSurface* surface, std::uint32_t adapter);
    // The overlay parts of step 6, with the data mutexes held.
    void drawImageOverlays(ZENTRenderer& renderer, ZENTRenderSurface* surface, std::uint32_t adapter);
    // The rectangle the overlay pass draws in; v's screen rectangle for the
    // export (no surface).
    ZENTRect2 getOverlayArea(const ZENTRenderSurface* surface, const ZENTVQImageViewport& v) const;
    // drawImage for an export surface, under the render lock.
    void drawExportImage(const ZENTVQImageViewport& v);
    void refuseExport(double width, double height);

    std::array<ZENTVQImageViewport, numberOfAdapters> m_previousImage;
    std::array<ZENTVQImageViewport, numberOfAdapters> m_currentImage;
    std::array<ZENTVQImageViewport, numberOfAdapters> m_rulerLayout;
    ZENTSize2 m_surfaceSize { 0, 0 };
    ZENTBitmapFont* m_toolTipFont = nullptr; // the font factory's
    std::array<bool, numberOfAdapters> m_imageDrawn { false, false };
    std::array<bool, numberOfAdapters> m_valueLabelShown { false, false };
    // Written by the user-interface thread, read by the render thread.
    std::atomic<std::uint64_t> m_cursorPosition { 0 };
    ZENTPoint2 m_valueLabelTopLeft { 0, 0 };
    ZENTPoint2 m_valueLabelBottomRight { 0, 0 };
    // The area of the current overlay pass (render thread).
    ZENTRect2 m_overlayArea;
    std::unique_ptr<ZENTGaussianColourLUT> m_markerProfile;
    std::atomic<std::uint32_t> m_toolTipColourIndex { 0 };
    std::atomic<std::uint32_t> m_crossHairColourIndex { 0 };
    std::atomic<std::uint32_t> m_labelColourIndex { 0 };
    // Whether this view holds a use of the shared stop-watches.
    bool m_holdsTimers = false;
    // Keeps its column map between draws, so a steady frame allocates nothing.
    ZENTVQImageRasteriser m_rasteriser;

    static ZENTSmartPointer<ZENTTimer> s_hoverTimer;
    static ZENTSmartPointer<ZENTTimer> s_fadeTimer;
    static std::atomic<bool> s_isToolTipShown;
    static std::atomic<bool> s_isMouseOverImage;
    static std::atomic<bool> s_isToolTipFading;
};
