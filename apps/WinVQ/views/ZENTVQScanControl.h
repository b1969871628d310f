#pragma once

// The abstract base of every scan view (A-scan, B-scan, C-scan, T-scan and
// the zoom views). It supplies what they share and draws three things
// itself: a picture loaded from a bitmap file, scaled to fit and centred on
// black (display mode 1); a block of message lines (mode 2); and, asked by
// a derived view in mode 0, rulers around a data area, black margin bands
// behind them and a frame-rate and debug overlay. It also places the view
// on the second display's shared surface from the fixed window layouts of
// the system INI file.
//
// A derived view's drawContent calls this base's drawContent first, draws
// its scan only in mode 0 under a FrameLock, brackets taking its data with
// beginCaptureTiming / endCaptureTiming and its drawing with
// beginRenderTiming / endRenderTiming, erases the margins before drawing
// the rulers, and draws the debug overlay last.
//
// Threads: drawContent, drawRulers, eraseMargins and drawDebugOverlay run
// while the view is drawn (on the render thread, under the render lock);
// everything else on the user-interface thread. Lock order: the render
// lock, the first data mutex, the second data mutex, the picture mutex, the
// message and layout mutexes. A drawing pass waits at most 5000 ms for each
// data mutex and skips its frame when one does not come (logged once per
// view); the user-interface thread waits without limit except in
// addMessageLine, which waits 5000 ms each and lets the time-out through.
// The switches and stop-watch values both threads touch are atomic.
//
// Ownership: the view owns its picture surfaces, picture mutex, line colour
// table and timer; the fonts belong to the font factory; the state to its
// sphere.

#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQScanViewport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ZENTBitmapFont;
class ZENTColourLUT;
class ZENTGaussianColourLUT;
class ZENTMutex;
class ZENTMutexLock;
class ZENTRenderSurface;
class ZENTRenderer;
class ZENTTimer;
class ZENTVQSetting;
class ZENTVQState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionScanControlInvalidMonitorIndex, ZENTException, "ZENTExceptionScanControlInvalidMonitorIndex")

class ZENTVQScanControl : public ZENTVQControlRR {
public:
    static constexpr std::int32_t displayModeData = 0;
    static constexpr std::int32_t displayModePicture = 1;
    static constexpr std::int32_t displayModeMessage = 2;
    // The longest a drawing pass waits for each data mutex.
    static constexpr std::int32_t dataMutexTimeoutMs = 5000;

    // Holds the view's first and second data mutexes (those it has), each
    // waited for up to timeoutMs (-1 without limit); a time-out throws
    // ZENTExceptionMutexLockTimedOut and holds nothing.
    class DataLock {
    public:
        DataLock(ZENTVQScanControl& view, std::int32_t timeoutMs);
        ~DataLock();
        DataLock(const DataLock&) = delete;
        DataLock& operator=(const DataLock&) = delete;

    private:
        std::unique_ptr<ZENTMutexLock> m_first;
        std::unique_ptr<ZENTMutexLock> m_second;
    };

    // The data mutexes for one drawing pass, 5000 ms each. The frame is
    // skipped (getIsHeld false, nothing held) while the counted render lock
    // is held, and when a mutex does not come, which the view logs the
    // first time.
    class FrameLock {
    public:
        explicit FrameLock(ZENTVQScanControl& view);
        ~FrameLock();
        FrameLock(const FrameLock&) = delete;
        FrameLock& operator=(const FrameLock&) = delete;
        bool getIsHeld() const { return m_lock != nullptr; }

    private:
        std::unique_ptr<DataLock> m_lock;
    };

    // Reads the switches of sections "Debug" and "Graphics" of the system
    // INI file (a missing key throws the INI file's exception) and, the
    // first time, the pixel pitches of the monitors.
    ZENTVQScanControl();
    ~ZENTVQScanControl() override;

    // Toolkit operations.
    // The toolkit's create, then the fonts, the line colour table and the timer.
    void create() override;
    // The toolkit's destroy, then the line colour table, the timer and the
    // picture surfaces go.
    void destroy() override;
    // The fixed layout, the toolkit's handling, the picture again when one is
    // set, and the number of message lines that fit.
    void sizeChanged(const ZENTSize2& size) override;
    void locationChanged(const ZENTPoint2& location) override;
    void windowSizeChanged(const ZENTSize2& windowSize) override;
    // Nothing while the counted render lock is held or the frame is skipped;
    // the picture in mode 1, the message in mode 2.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    ZENTPoint2 getRenderOrigin() override;
    ZENTSize2 getRenderExtent() override;

    // The views' own operations.
    virtual bool getAreRulersShown() = 0;
    // The length of one data cell across and down.
    virtual const ZENTVQSetting& getHorizontalAxisSetting() = 0;
    virtual const ZENTVQSetting& getVerticalAxisSetting() = 0;
    // In data cells, subtracted from the ruler values.
    virtual ZENTPoint2 getRulerOffset() { return ZENTPoint2(0, 0); }
    // Called after location and window-size changes.
    virtual void layoutChanged() { }
    // A window layout was applied to the view: its place on the shared
    // surface from the layout's key (when it draws there), then
    // layoutChanged, as after a move.
    void updateWindowLayout();
    // The view's name in the layout keys ("AScan", "CScan2" ...).
    virtual ZENTString getViewName() = 0;
    // The mutexes that guard the view's data while it is drawn (null when
    // the view has none).
    virtual ZENTMutex* getFirstMutex() = 0;
    virtual ZENTMutex* getSecondMutex() = 0;

    // The state of the sphere that owns the view; null until set.
    void setState(ZENTVQState* state) { m_state = state; }
    ZENTVQState* getState() const { return m_state; }

    // The view font of display adapter 0 or 1 (null before create); another
    // index throws ZENTExceptionScanControlInvalidMonitorIndex.
    ZENTBitmapFont* getFont(std::uint32_t adapterIndex) const;
    ZENTBitmapFont* getOverlayFont() const { return m_overlayFont; }
    ZENTGaussianColourLUT* getLineColourTable() const { return m_lineColourTable.get(); }

    // Margins and tick length in pixels from the size of monitor 0.
    void updateMargins();
    std::int32_t getLeftMargin() const { return m_leftMargin; }
    std::int32_t getRightMargin() const { return m_rightMargin; }
    // A view with other proportions sets its own right margin after create.
    void setRightMargin(std::int32_t margin) { m_rightMargin = margin; }
    std::int32_t getVerticalMargin() const { return m_verticalMargin; }
    std::uint32_t getTickLength() const { return m_tickLength; }

    // Tick marks and value labels around the viewport, in millimetres or
    // inches by the unit domain; null table and font mean the view's own
    // table and the font of the renderer's adapter. Mode 0 only.
    void drawRulers(ZENTRenderer& renderer, const ZENTVQScanViewport& viewport, bool drawVerticalRuler,
        ZENTColourLUT* lineTable = nullptr, ZENTBitmapFont* font = nullptr);
    // The width in pixels of the widest left-ruler label the last drawRulers
    // on the adapter drew (0 before any): what else the left strip shows
    // keeps left of it and of the ticks.
    std::int32_t getVerticalRulerLabelWidth(std::uint32_t adapter) const
    {
        return m_verticalRulerLabelWidth[adapter & 1u].load();
    }
    // Opaque black bands around the viewport's screen rectangle on the
    // surface (the left band only while it is set to be erased). Mode 0 only.
    // The bands leave out the spared rectangle when one is given (an image
    // drawn since the viewport was).
    void eraseMargins(
        ZENTRenderSurface* surface, const ZENTVQScanViewport& viewport, const ZENTRect2* spared = nullptr);
    void setIsLeftMarginErased(bool erased) { m_isLeftMarginErased = erased; }
    bool getIsLeftMarginErased() const { return m_isLeftMarginErased; }

    // Stop-watches of the frame, in milliseconds of the view's timer.
    void beginCaptureTiming();
    void endCaptureTiming();
    void beginRenderTiming();
    void endRenderTiming();
    // The frame-rate line when timings are shown, the system log's
    // screen-debug lines when debug lines are shown.
    void drawDebugOverlay(ZENTRenderer& renderer);
    std::int32_t getFramesPerSecond() const { return m_framesPerSecond.load(); }
    std::int32_t getCaptureTime() const { return m_captureTime.load(); }
    std::int32_t getRenderTime() const { return m_renderTime.load(); }
    bool getShowsTimings() const { return m_showTimings.load(); }
    bool getShowsDebugLines() const { return m_showDebugLines.load(); }

    // Pictures and messages.
    // Loads the picture for both adapters (the missing picture when it
    // cannot be loaded; when that fails too the exception passes on).
    void setImageFileName(const ZENTString& name);
    void setMissingImageFileName(const ZENTString& name);
    std::int32_t getDisplayMode() const { return m_displayMode.load(); }
    void setDisplayMode(std::int32_t mode);
    // Adds a line to the ring of lines that fit the view's height, oldest
    // shown first; clear empties the earlier lines first. Lines added
    // while the view has no height yet are shown once it has.
    void addMessageLine(const ZENTString& text, bool clear);
    ZENTString getMessageText();
    std::uint32_t getMessageLineCount();

    // Millimetres per pixel of monitor 0 or 1, shared by all views; an index
    // at or above the number of monitors throws
    // ZENTExceptionScanControlInvalidMonitorIndex.
    double getHorizontalMillimetresPerPixel(std::uint32_t monitor) const;
    double getVerticalMillimetresPerPixel(std::uint32_t monitor) const;
    std::uint32_t getMonitorCount() const { return m_monitorCount; }

    bool getIsSecondary2DRenderingEnabled() const { return m_isSecondary2DRenderingEnabled; }
    bool getIsSecondary3DRenderingEnabled() const { return m_isSecondary3DRenderingEnabled; }

protected:
    // Live data seen by a tick: true when the rows (rowCount rows of
    // rowLength samples) differ from those kept, which they then replace.
    // So a live view is drawn when the board delivered something new, and
    // rests while it delivers the same (frozen, or not acquiring).
    static bool takeChangedSamples(std::vector<std::int16_t>& kept, const std::int16_t* const* rows,
        std::uint32_t rowCount, std::uint32_t rowLength);

    // The picture's fitted rectangle in the area: false (nothing set) when
    // the surface's adapter has no picture.
    bool getPictureRectangle(const ZENTRect2& area, ZENTRenderSurface* surface, ZENTPoint2& corner, ZENTSize2& size);
    void drawPicture(const ZENTRect2& area, ZENTRenderSurface* surface);
    void drawMessage(const ZENTRect2& area, ZENTRenderSurface* surface);
    // The view's place on the shared surface from the layout key of its
    // name; an absent key leaves both unchanged, a malformed value throws
    // (see the source for the rules).
    void applyFixedWindowLayout(ZENTPoint2& origin, ZENTSize2& extent);

private:
    // The fixed layout and the dirty mark when the view draws on the second
    // display.
    void placeOnSharedSurface();
    void countMessageLines();
    void placeMessageLine(const ZENTString& text);
    void rebuildMessageText();
    void loadPictures(const ZENTString& name);
    std::uint32_t getAdapterOf(const ZENTRenderSurface* surface) const;

    ZENTVQState* m_state = nullptr; // not owned
    std::unique_ptr<ZENTGaussianColourLUT> m_lineColourTable;
    std::array<ZENTBitmapFont*, 2> m_fonts { nullptr, nullptr }; // the font factory's
    bool m_isLeftMarginErased = true;
    // Written by the render thread, read by others for their checks.
    std::array<std::atomic<std::int32_t>, 2> m_verticalRulerLabelWidth { 0, 0 };
    std::unique_ptr<ZENTTimer> m_timer;
    std::atomic<std::int32_t> m_lastFrameTime { 0 };
    std::atomic<std::int32_t> m_framesCounted { 0 };
    std::atomic<std::int32_t> m_rateIntervalStart { 0 };
    std::atomic<std::int32_t> m_framesPerSecond { 0 };
    ZENTBitmapFont* m_overlayFont = nullptr; // the font factory's
    std::atomic<std::int32_t> m_captureStart { 0 };
    std::atomic<std::int32_t> m_captureTime { 0 };
    std::atomic<std::int32_t> m_renderStart { 0 };
    std::atomic<std::int32_t> m_renderTime { 0 };
    std::atomic<bool> m_showTimings { false };
    std::atomic<bool> m_showDebugLines { false };
    std::array<std::unique_ptr<ZENTRenderSurface>, 2> m_pictureSurfaces;
    ZENTString m_imageFileName;
    ZENTString m_missingImageFileName;
    std::unique_ptr<ZENTMutex> m_pictureMutex;
    std::atomic<std::int32_t> m_displayMode { displayModeData };

    std::mutex m_layoutMutex; // the render origin and extent
    ZENTSize2 m_renderExtent { 0, 0 };
    ZENTPoint2 m_renderOrigin { 0, 0 };

    std::mutex m_messageMutex; // everything of the message lines
    ZENTString m_messageText;
    std::vector<ZENTString> m_messageLines { ZENTString() };
    std::uint32_t m_messageLineCount = 0;
    std::uint32_t m_nextMessageLine = 0;
    std::vector<ZENTString> m_pendingMessageLines; // added while no line fits
    ZENTSize2 m_lastSize { 0, 0 };

    bool m_isSecondary2DRenderingEnabled = false;
    bool m_isSecondary3DRenderingEnabled = false;
    std::uint32_t m_monitorCount = 0;
    std::uint32_t m_tickLength = 0;
    std::int32_t m_leftMargin = 0;
    std::int32_t m_rightMargin = 0;
    std::int32_t m_verticalMargin = 0;
    std::atomic<bool> m_hasLoggedSkippedFrame { false };

    // Millimetres per pixel of monitors 0 and 1; 1.0 until read.
    static std::array<double, 2> s_horizontalMillimetresPerPixel;
    static std::array<double, 2> s_verticalMillimetresPerPixel;
};
