// The scan view base: construction, create and destroy, fonts, pixel
// pitches, the data locks, the frame step and location and size changes.
// Rulers, margins and layouts, timing and messages, and pictures have
// sources of their own.
#include "ZENTVQScanControl.h"

#include <algorithm>

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTimer.h"
#include "ZENTVQSystemINIFile.h"

namespace {

// The toolkit's standard font size, and the fonts' parameters.
constexpr std::uint32_t standardFontSize = 1024;
// Comes to 768 in integer arithmetic. create() starts from this size for the second font and
// rescales it only when second-display 2D drawing is enabled.
constexpr std::uint32_t secondAdapterFontSize = (3 * standardFontSize) / 4;
constexpr std::uint32_t fontColour = 0xFFFFFFFFu;
constexpr std::uint32_t overlayFontColour = 0xFF00FF00u;
constexpr std::uint32_t outlineColour = 0xFF000001u;

// The line colour table: white at the centre of a line.
constexpr std::uint32_t lineCentreColour = 0xFFFFFFFFu;
constexpr std::uint32_t lineColourCount = 256;
constexpr std::uint32_t lineStandardDeviation = 119;

// Matches the two entries of the pixel pitch arrays below; the constructor's loop indexes them up
// to this count, so raising it means enlarging them too.
constexpr std::uint32_t maximumMonitors = 2;

// The pointer comes from the font factory singleton and is kept raw by the view; destroy() does
// not release it.
ZENTBitmapFont* viewFont(std::uint32_t size, std::uint32_t colour, std::uint8_t outlined)
{
    return ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), size, colour, 0, 0, outlined, outlineColour);
}

} // namespace

// Shared by every view. Exactly 1.0 doubles as the mark for "not asked yet": the constructor fills
// only entries that still hold it, so later views reuse the pitches an earlier one stored.
std::array<double, 2> ZENTVQScanControl::s_horizontalMillimetresPerPixel { 1.0, 1.0 };
std::array<double, 2> ZENTVQScanControl::s_verticalMillimetresPerPixel { 1.0, 1.0 };

// Data locks ---------------------------------------------------------------------

ZENTVQScanControl::DataLock::DataLock(ZENTVQScanControl& view, std::int32_t timeoutMs)
{
    // Either mutex may be null, and its lock is then left out. The timeout applies to each wait
    // separately, so taking both can last nearly twice timeoutMs. If the second wait throws, the
    // destructor body does not run, but the member m_first still releases the first mutex.
    if (ZENTMutex* first = view.getFirstMutex()) {
        m_first = std::make_unique<ZENTMutexLock>(first, timeoutMs);
    }
    if (ZENTMutex* second = view.getSecondMutex()) {
        m_second = std::make_unique<ZENTMutexLock>(second, timeoutMs);
    }
}

// The second before the first: the reverse of the order they were taken in.
ZENTVQScanControl::DataLock::~DataLock()
{
    m_second.reset();
    m_first.reset();
}

// Construction can end without a lock, either because the arbitrator is locked or because a data
// mutex timed out. A caller must therefore test getIsHeld before it reads data, as drawContent
// does.
ZENTVQScanControl::FrameLock::FrameLock(ZENTVQScanControl& view)
{
    // The counted lock says the user-interface thread is changing what views
    // show: the last picture stays.
    if (ZENTControlRR::getIsArbitratorLocked()) {
        return;
    }
    try {
        m_lock = std::make_unique<DataLock>(view, dataMutexTimeoutMs);
    } catch (ZENTExceptionMutexLockTimedOut* exception) {
        // The exception was thrown as a pointer, so the handler that ends it must delete it.
        delete exception;
        // exchange returns the previous value, so only the first skipped frame of a view is
        // logged, not one line per frame while a mutex stays busy.
        if (!view.m_hasLoggedSkippedFrame.exchange(true)) {
            ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
                u"%s: a data mutex did not come within %d ms, frame skipped\n", view.getViewName(), dataMutexTimeoutMs);
        }
    }
}

ZENTVQScanControl::FrameLock::~FrameLock() = default;

// Construction ---------------------------------------------------------------------

ZENTVQScanControl::ZENTVQScanControl()
{
    updateMargins();
    // Made here and not in create(), and kept until the destructor, because sizeChanged() and
    // destroy() lock it without testing for null.
    m_pictureMutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));

    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    // Exact comparisons: "All" switches nothing on.
    ZENTString screenDebug;
    ini->getString(ZENTString("Debug"), ZENTString("ScreenDebug"), screenDebug);
    m_showTimings = screenDebug == u"all" || screenDebug == u"timings";
    m_showDebugLines = screenDebug == u"all" || screenDebug == u"debug";
    ZENTString testPattern;
    ini->getString(ZENTString("Debug"), ZENTString("ADCTestPattern"), testPattern);
    // The test pattern turns on the debug lines whatever ScreenDebug says, but leaves the timings
    // as they were.
    if (testPattern == u"true") {
        m_showDebugLines = true;
    }

    std::unique_ptr<ZENTSystemInfo> systemInfo(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // The inner max runs before the cast, since a negative count would turn into a huge unsigned
    // one. A count of -1 gives 0, and 3 gives 2.
    m_monitorCount = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(std::max(systemInfo->getNumberOfDisplays(), 0)), maximumMonitors);

    // Drawing on a second display needs exactly two.
    bool secondary2D = false;
    bool secondary3D = false;
    ini->getBool(ZENTString("Graphics"), ZENTString("EnableSec2DRendering"), secondary2D);
    ini->getBool(ZENTString("Graphics"), ZENTString("EnableSec3DRendering"), secondary3D);
    m_isSecondary2DRenderingEnabled = secondary2D && m_monitorCount == 2;
    m_isSecondary3DRenderingEnabled = secondary3D && m_monitorCount == 2;

    for (std::uint32_t monitor = 0; monitor < m_monitorCount; ++monitor) {
        if (s_horizontalMillimetresPerPixel[monitor] == 1.0) {
            s_horizontalMillimetresPerPixel[monitor] = systemInfo->getHorizontalPixelPitch(monitor);
        }
        if (s_verticalMillimetresPerPixel[monitor] == 1.0) {
            s_verticalMillimetresPerPixel[monitor] = systemInfo->getVerticalPixelPitch(monitor);
        }
    }
}

ZENTVQScanControl::~ZENTVQScanControl()
{
    m_pictureMutex.reset();
}

double ZENTVQScanControl::getHorizontalMillimetresPerPixel(std::uint32_t monitor) const
{
    // Checked against the displays found, not the array size: with one display, index 1 throws
    // although the array has an entry for it.
    if (monitor >= m_monitorCount) {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    }
    return s_horizontalMillimetresPerPixel[monitor];
}

double ZENTVQScanControl::getVerticalMillimetresPerPixel(std::uint32_t monitor) const
{
    if (monitor >= m_monitorCount) {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    }
    return s_verticalMillimetresPerPixel[monitor];
}

ZENTBitmapFont* ZENTVQScanControl::getFont(std::uint32_t adapterIndex) const
{
    // Unlike the pitches, fonts are checked against the array size, because create() fills both
    // entries even with a single display.
    if (adapterIndex >= m_fonts.size()) {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    }
    return m_fonts[adapterIndex];
}

std::uint32_t ZENTVQScanControl::getAdapterOf(const ZENTRenderSurface* surface) const
{
    // A null surface counts as the first adapter. The result is a valid index for getFont.
    return surface != nullptr && surface->getIsOnSecondAdapter() ? 1 : 0;
}

// Create and destroy ------------------------------------------------------------------

void ZENTVQScanControl::create()
{
    ZENTVQControlRR::create();
    // Registered now: the render thread reads what follows under this lock.
    ZENTControlRR::Lock lock(this);

    std::uint32_t secondSize = secondAdapterFontSize;
    if (m_isSecondary2DRenderingEnabled) {
        // The cast drops the fraction: with pitches of 0.25 on the first display and 0.30 on the
        // second, 768 x 0.30 / 0.25 = 921.6 becomes 921.
        secondSize = static_cast<std::uint32_t>(
            double(secondAdapterFontSize) * s_horizontalMillimetresPerPixel[1] / s_horizontalMillimetresPerPixel[0]);
    }
    m_fonts[0] = viewFont(standardFontSize, fontColour, 1);
    m_fonts[1] = viewFont(secondSize, fontColour, 1);
    m_overlayFont = viewFont(standardFontSize, overlayFontColour, 0);

    // Built in a local pointer and moved into the member only once its entries exist, so an
    // exception on the way leaves the member untouched.
    std::unique_ptr<ZENTGaussianColourLUT> table(createFromClassFactory<ZENTGaussianColourLUT>(globalClassFactory));
    table->setCentreColour(lineCentreColour);
    table->setNumberOfColours(lineColourCount);
    table->setStandardDeviation(lineStandardDeviation);
    table->buildEntries();
    m_lineColourTable = std::move(table);

    m_timer.reset(createFromClassFactory<ZENTTimer>(globalClassFactory));
    m_rateIntervalStart = m_timer->getElapsed();
    m_framesPerSecond = 0;

    // A size given before the fonts were there counts its lines now.
    countMessageLines();
}

void ZENTVQScanControl::destroy()
{
    ZENTVQControlRR::destroy();
    ZENTControlRR::Lock lock(this);
    m_lineColourTable.reset();
    m_timer.reset();
    // Taken inside the render lock and, being declared later, released before it. The surfaces are
    // freed while both are held.
    ZENTMutexLock picture(m_pictureMutex.get(), -1);
    for (std::unique_ptr<ZENTRenderSurface>& surface : m_pictureSurfaces) {
        surface.reset();
    }
}

// Drawing ----------------------------------------------------------------------------------

void ZENTVQScanControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    // Tested before the render lock is requested, so a frame that would be skipped anyway does not
    // wait for it. FrameLock tests again, as the state may change in between.
    if (ZENTControlRR::getIsArbitratorLocked()) {
        return;
    }
    // In the data mode the derived view draws, under its own FrameLock.
    const std::int32_t mode = m_displayMode.load();
    if (mode != displayModePicture && mode != displayModeMessage) {
        return;
    }
    // Render lock first, then the data mutexes, the same order as in setDisplayMode(); reversing
    // it in one place could deadlock the two.
    ZENTControlRR::Lock lock(this);
    FrameLock frame(*this);
    if (!frame.getIsHeld()) {
        return;
    }
    if (mode == displayModePicture) {
        drawPicture(area, surface);
    } else {
        drawMessage(area, surface);
    }
}

void ZENTVQScanControl::setDisplayMode(std::int32_t mode)
{
    ZENTControlRR::Lock lock(this);
    std::unique_ptr<ZENTMutexLock> first;
    if (ZENTMutex* mutex = getFirstMutex()) {
        first = std::make_unique<ZENTMutexLock>(mutex, -1);
    }
    // Changed under the render lock and the first data mutex, so a frame drawn by drawContent()
    // finishes before the mode switches and the surfaces are cleared or remade.
    m_displayMode = mode;
    if (ZENTRenderSurface* own = getRenderSurface()) {
        own->clear();
    }
    // A picture is drawn onto fresh back and second surfaces, not over the
    // last frame of the scan.
    if (mode == displayModePicture) {
        // Only surfaces that already exist are remade; a view without them does not gain any here.
        if (getOwnSurface3D() != nullptr) {
            makeOwnSurface3D();
        }
        if (getSecondSurface3D() != nullptr) {
            makeSecondSurface3D();
        }
    }
}

// Location and size ---------------------------------------------------------------------------

ZENTPoint2 ZENTVQScanControl::getRenderOrigin()
{
    std::lock_guard<std::mutex> guard(m_layoutMutex);
    return m_renderOrigin;
}

ZENTSize2 ZENTVQScanControl::getRenderExtent()
{
    std::lock_guard<std::mutex> guard(m_layoutMutex);
    return m_renderExtent;
}

void ZENTVQScanControl::placeOnSharedSurface()
{
    if (!usesSharedSurfaces() && !hasSecondSurface()) {
        return;
    }
    // Works on copies with the layout mutex free: std::mutex is not recursive, so a layout
    // function calling getRenderOrigin() under it would block itself.
    ZENTPoint2 origin = getRenderOrigin();
    ZENTSize2 extent = getRenderExtent();
    applyFixedWindowLayout(origin, extent);
    {
        // Both values are stored under one lock, before the surface is marked dirty, so a redraw
        // that follows finds the new placement.
        std::lock_guard<std::mutex> guard(m_layoutMutex);
        m_renderOrigin = origin;
        m_renderExtent = extent;
    }
    ZENTControlRR::markSurfaceDirty();
}

void ZENTVQScanControl::updateWindowLayout()
{
    placeOnSharedSurface();
    layoutChanged();
}

void ZENTVQScanControl::locationChanged(const ZENTPoint2& location)
{
    ZENTVQControlRR::locationChanged(location);
    placeOnSharedSurface();
    layoutChanged();
}

void ZENTVQScanControl::windowSizeChanged(const ZENTSize2& windowSize)
{
    ZENTVQControlRR::windowSizeChanged(windowSize);
    placeOnSharedSurface();
    layoutChanged();
}

void ZENTVQScanControl::sizeChanged(const ZENTSize2& size)
{
    // Placed before the base class is told, the reverse of the two handlers above, so anything the
    // base call sets off already finds the new origin and extent.
    placeOnSharedSurface();
    ZENTVQControlRR::sizeChanged(size);
    ZENTString imageFileName;
    {
        // The name is copied so that the picture mutex is free again when setImageFileName() runs.
        ZENTMutexLock picture(m_pictureMutex.get(), -1);
        imageFileName = m_imageFileName;
    }
    if (imageFileName.getLength() != 0) {
        setImageFileName(imageFileName);
    }
    {
        // The scope ends before countMessageLines(), so that call starts with the message mutex
        // free and the new size stored.
        std::lock_guard<std::mutex> guard(m_messageMutex);
        m_lastSize = size;
    }
    countMessageLines();
}

// Keeps a flat copy of the rows, row r starting at r x rowLength, and tells whether anything
// differs from the previous call. With two rows of 3 samples where only the second differs,
// elements 3 to 5 are overwritten and the result is true.
bool ZENTVQScanControl::takeChangedSamples(
    std::vector<std::int16_t>& kept, const std::int16_t* const* rows, std::uint32_t rowCount, std::uint32_t rowLength)
{
    // Widened before multiplying, so the product is not cut to 32 bits where size_t is larger.
    const std::size_t total = static_cast<std::size_t>(rowCount) * rowLength;
    bool changed = kept.size() != total;
    if (changed) {
        // A new total clears everything to 0 and counts as a change by itself, even when all rows
        // are null.
        kept.assign(total, 0);
    }
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        std::int16_t* keptRow = kept.data() + static_cast<std::size_t>(r) * rowLength;
        // A null row keeps the samples held from before and is not a change.
        if (rows[r] == nullptr || std::equal(rows[r], rows[r] + rowLength, keptRow)) {
            continue;
        }
        std::copy(rows[r], rows[r] + rowLength, keptRow);
        // No early return here: the remaining rows must still be copied, or the next call would
        // report them as changed.
        changed = true;
    }
    return changed;
}
