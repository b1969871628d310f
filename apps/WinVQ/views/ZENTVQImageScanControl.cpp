// The image view: construction, create and destroy, the shared
// stop-watches, mouse and keys, and the records. The rasterisers, the
// overlay pass and the mappings have sources of their own.
#include "ZENTVQImageScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTTimer.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <mutex>

namespace {

// "Evaluation.DrawingEnabled": the evaluation cursor sits on cell corners.
constexpr std::int32_t evaluationDrawingEnabledSetting = 70429;

// The tool tip's font: "general" at the toolkit's standard size.
constexpr std::uint32_t toolTipFontSize = 1024;
constexpr std::uint32_t toolTipFontColour = 0xFF010101u;
constexpr std::uint32_t toolTipFontSecondColour = 0xFF000001u;

// Both threads reach the shared stop-watches (the user-interface thread
// restarts them, the render thread reads them), and a stop-watch is used by
// one thread at a time: every use goes through this lock.
std::mutex& timerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A viewport of zeros but for a screen size of 1 x 1.
ZENTVQImageViewport unitViewport()
{
    ZENTVQImageViewport v;
    v.screenSize = ZENTSize2(1, 1);
    return v;
}

bool hasAll(std::uint32_t modifiers, std::uint32_t mask)
{
    return (modifiers & mask) == mask;
}

} // namespace

ZENTSmartPointer<ZENTTimer> ZENTVQImageScanControl::s_hoverTimer;
ZENTSmartPointer<ZENTTimer> ZENTVQImageScanControl::s_fadeTimer;
std::atomic<bool> ZENTVQImageScanControl::s_isToolTipShown { false };
std::atomic<bool> ZENTVQImageScanControl::s_isMouseOverImage { false };
std::atomic<bool> ZENTVQImageScanControl::s_isToolTipFading { false };

ZENTVQImageScanControl::ZENTVQImageScanControl() = default;

ZENTVQImageScanControl::~ZENTVQImageScanControl()
{
    // Only a view whose create took a use gives one back, so that a view
    // destroyed without create cannot delete the others' stop-watches.
    if (m_holdsTimers) {
        std::lock_guard<std::mutex> hold(timerMutex());
        s_hoverTimer.smartPointerRelease();
        s_fadeTimer.smartPointerRelease();
        m_holdsTimers = false;
    }
}

void ZENTVQImageScanControl::create()
{
    ZENTVQColourMappedScanControl::create();
    {
        ZENTControlRR::Lock lock(this);
        for (std::uint32_t adapter = 0; adapter < numberOfAdapters; ++adapter) {
            m_previousImage[adapter] = unitViewport();
            m_currentImage[adapter] = unitViewport();
            m_rulerLayout[adapter] = unitViewport();
        }
        m_toolTipFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString("general"), toolTipFontSize, toolTipFontColour, 0, false, false, toolTipFontSecondColour);
    }
    if (!m_holdsTimers) {
        std::lock_guard<std::mutex> hold(timerMutex());
        for (ZENTSmartPointer<ZENTTimer>* timer : { &s_hoverTimer, &s_fadeTimer }) {
            if (timer->get() == nullptr) {
                timer->smartPointerSet(createFromClassFactory<ZENTTimer>(globalClassFactory));
            }
            timer->smartPointerAddReference();
        }
        m_holdsTimers = true;
    }
    // The pointer is over no image of a view just made; a view that went
    // away under the pointer must not leave the new ones showing its tip.
    s_isToolTipShown.store(false);
    s_isMouseOverImage.store(false);
    s_isToolTipFading.store(false);

    std::unique_ptr<ZENTGaussianColourLUT> profile(createFromClassFactory<ZENTGaussianColourLUT>(globalClassFactory));
    profile->setCentreColour(markerColour);
    profile->setNumberOfColours(markerProfileColours);
    profile->setStandardDeviation(markerProfileDeviation);
    profile->buildEntries();
    {
        ZENTControlRR::Lock lock(this);
        m_markerProfile = std::move(profile);
    }
    createMessageHandler();
}

void ZENTVQImageScanControl::destroy()
{
    ZENTVQColourMappedScanControl::destroy();
    ZENTControlRR::Lock lock(this);
    m_markerProfile.reset();
}

void ZENTVQImageScanControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQImageScanControl::sizeChanged(const ZENTSize2& size)
{
    ZENTVQColourMappedScanControl::sizeChanged(size);
    ZENTControlRR::Lock lock(this);
    m_imageDrawn.fill(false);
}

void ZENTVQImageScanControl::layoutChanged()
{
    ZENTVQColourMappedScanControl::layoutChanged();
    ZENTControlRR::Lock lock(this);
    for (ZENTVQImageViewport& layout : m_rulerLayout) {
        layout.screenSize = ZENTSize2(0, 0);
    }
}

// Stop-watches ---------------------------------------------------------------------

void ZENTVQImageScanControl::restartHoverTimer()
{
    std::lock_guard<std::mutex> hold(timerMutex());
    if (s_hoverTimer.get() != nullptr) {
        s_hoverTimer->reset();
    }
}

void ZENTVQImageScanControl::restartFadeTimer()
{
    std::lock_guard<std::mutex> hold(timerMutex());
    if (s_fadeTimer.get() != nullptr) {
        s_fadeTimer->reset();
    }
}

std::int32_t ZENTVQImageScanControl::getHoverElapsed()
{
    std::lock_guard<std::mutex> hold(timerMutex());
    return s_hoverTimer.get() != nullptr ? s_hoverTimer->getElapsed() : 0;
}

std::int32_t ZENTVQImageScanControl::getFadeElapsed()
{
    std::lock_guard<std::mutex> hold(timerMutex());
    return s_fadeTimer.get() != nullptr ? s_fadeTimer->getElapsed() : 0;
}

// Mouse and keys ---------------------------------------------------------------------

void ZENTVQImageScanControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQColourMappedScanControl::mouseMoved(e);
    restartHoverTimer();
    if (!s_isToolTipShown.load()) {
        restartFadeTimer();
    }
    setCursorPosition(e.getPosition());
}

void ZENTVQImageScanControl::mouseLeft()
{
    ZENTVQColourMappedScanControl::mouseLeft();
    // The flags are every image view's: the pointer is over none of them now
    // (a view it went on to sets them again), and each view is drawn again.
    setIsToolTipShownFlag(false);
    setIsMouseOverImageFlag(false);
}

ZENTPoint2 ZENTVQImageScanControl::getCursorPosition() const
{
    return unpackPoint(m_cursorPosition.load());
}

void ZENTVQImageScanControl::setCursorPosition(const ZENTPoint2& position)
{
    m_cursorPosition.store(packPoint(position));
}

std::uint64_t ZENTVQImageScanControl::packPoint(const ZENTPoint2& p)
{
    return (std::uint64_t(std::uint32_t(p.getX())) << 32) | std::uint32_t(p.getY());
}

ZENTPoint2 ZENTVQImageScanControl::unpackPoint(std::uint64_t packed)
{
    return ZENTPoint2(static_cast<std::int32_t>(std::uint32_t(packed >> 32)),
        static_cast<std::int32_t>(std::uint32_t(packed & 0xFFFFFFFFu)));
}

std::int32_t ZENTVQImageScanControl::getStateInstance() const
{
    const ZENTVQState* state = getState();
    return state != nullptr ? state->getInstanceSphereIndex() : 0;
}

bool ZENTVQImageScanControl::getIsCursorOnCellCorners() const
{
    const ZENTVQState* state = getState();
    if (state == nullptr) {
        return false;
    }
    try {
        return ZENTVQSetting(state->getInstanceSphereIndex())
            .getCurrentSetting(evaluationDrawingEnabledSetting)
            .getBool();
    } catch (ZENTException* exception) {
        delete exception; // an instance without evaluation settings
        return false;
    }
}

double ZENTVQImageScanControl::convertLength(const ZENTVQSetting& setting, std::int32_t unit)
{
    try {
        return setting.convert(unit, false).getDouble();
    } catch (ZENTException* exception) {
        delete exception;
        return 0.0;
    }
}

void ZENTVQImageScanControl::keyDown(const ZENTKeyEvent& e)
{
    ZENTVQColourMappedScanControl::keyDown(e);
    if (getColourLUT() == nullptr) {
        return;
    }
    const std::uint16_t key = e.getKey();
    const std::uint32_t modifiers = e.getModifiers();
    const bool isI = key == u'I' || key == u'i';
    if (hasAll(modifiers, ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift)) {
        if (isI) {
            saveImageToChosenFile();
        }
    } else if (hasAll(modifiers, ZENTKeyEvent::modifierCtrl)) {
        if (isI && !drawsOwnSurfaces()) {
            print(ZENTPrinterEvent(true, true, false, true, ZENTString()));
        }
    } else if (key == ZENTKeyEvent::keySpace) {
        ZENTPoint2 focus(0, 0);
        getFocusSample(focus);
        ZENTVQDefectPrimitive::setOriginOffset(focus);
    }
}

ZENTPoint2 ZENTVQImageScanControl::getRulerOffset()
{
    return ZENTVQDefectPrimitive::getOriginOffset();
}

// Records ---------------------------------------------------------------------

void ZENTVQImageScanControl::checkAdapter(std::uint32_t adapter)
{
    if (adapter >= numberOfAdapters) {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    }
}

const ZENTVQImageViewport& ZENTVQImageScanControl::getCurrentImage(std::uint32_t adapter) const
{
    checkAdapter(adapter);
    return m_currentImage[adapter];
}

const ZENTVQImageViewport& ZENTVQImageScanControl::getPreviousImage(std::uint32_t adapter) const
{
    checkAdapter(adapter);
    return m_previousImage[adapter];
}

const ZENTVQImageViewport& ZENTVQImageScanControl::getRulerLayout(std::uint32_t adapter) const
{
    checkAdapter(adapter);
    return m_rulerLayout[adapter];
}

bool ZENTVQImageScanControl::getIsImageDrawn(std::uint32_t adapter) const
{
    checkAdapter(adapter);
    return m_imageDrawn[adapter];
}

std::uint32_t ZENTVQImageScanControl::adapterOf(const ZENTRenderSurface* surface)
{
    return surface != nullptr && surface->getIsOnSecondAdapter() ? 1 : 0;
}

void ZENTVQImageScanControl::setImage(ZENTImageScan* image)
{
    // The render thread reads the layouts while it draws.
    ZENTControlRR::Lock lock(this);
    m_currentImage[0].image = image;
    m_imageDrawn[0] = image != nullptr;
}

void ZENTVQImageScanControl::forgetDrawnImage(std::uint32_t adapter)
{
    ZENTControlRR::Lock lock(this);
    if (adapter < numberOfAdapters) {
        m_imageDrawn[adapter] = false;
    }
}

void ZENTVQImageScanControl::clearPreviousImages()
{
    ZENTControlRR::Lock lock(this);
    for (ZENTVQImageViewport& layout : m_previousImage) {
        layout.image = nullptr;
    }
}

// Defaults ---------------------------------------------------------------------

bool ZENTVQImageScanControl::getMarkerPosition(ZENTPoint2&, std::uint32_t)
{
    return false;
}

void ZENTVQImageScanControl::drawPreOverlay(ZENTRenderer&, ZENTRenderSurface*) { }

bool ZENTVQImageScanControl::getTrackedCell(std::uint32_t&, std::uint32_t&)
{
    return false;
}

void ZENTVQImageScanControl::drawPostOverlay(ZENTRenderSurface*) { }
