// The T-scan view's mouse and keys: the mouse goes to the sphere (and into
// the macro log), the keys print, fit and pan by posting T-scan settings,
// and every key reaches the sphere as well.
#include "ZENTVQTScanControl.h"

#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTPoint2M.h"
#include "ZENTPrinterEvent.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTScanControlSettings.h"
#include "ZENTVQTScanViewSphere.h"

namespace S = ZENTVQTScanControlSettings;

namespace {

// Eight fraction bits split one sample into 256 steps, the form the sphere's handlers expect.
constexpr std::int32_t sampleFractionBits = 8;
constexpr std::uint16_t arrowLeft = 0x80;
constexpr std::uint16_t arrowUp = 0x81;
constexpr std::uint16_t arrowRight = 0x82;
constexpr std::uint16_t arrowDown = 0x83;

// letter must be lower case, since the capital is worked out from it: for 'p', 112 - 97 + 65 gives
// 80, which is 'P'.
bool isKey(std::uint16_t key, char letter)
{
    return key == std::uint16_t(letter) || key == std::uint16_t(letter - 'a' + 'A');
}

} // namespace

// Gives the last position that was over the image, because mouseMoved stores nothing for moves
// outside it.
ZENTPoint2 ZENTVQTScanControl::getLastMousePoint() const
{
    return unpackPoint(m_lastMousePoint.load());
}

bool ZENTVQTScanControl::sampleOf(const ZENTMouseEvent& e, ZENTPoint2M& sample)
{
    return screenToSample(e.getPosition(), sample);
}

// Mouse events that arrive during playback are dropped from the log unless evenWhilePlaying is
// set.
void ZENTVQTScanControl::logMouse(const ZENTMouseEvent& e, bool evenWhilePlaying)
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    if (evenWhilePlaying || !player->isPlaying()) {
        player->logMouseAction(getStateInstance(), getViewName(), 0, e);
    }
}

void ZENTVQTScanControl::mouseButton(const ZENTMouseEvent& e)
{
    ZENTVQImageScanControl::mouseButton(e);
    logMouse(e, false);
    ZENTPoint2M sample(sampleFractionBits);
    const bool inside = sampleOf(e, sample);
    if (m_sphere != nullptr) {
        // The render lock is held until the sphere's handler returns, and it is not taken at all
        // without a sphere.
        ZENTControlRR::Lock renderLock(this);
        m_sphere->handleMouseButton(0, sample, inside, 0, e, m_imageViewports[0]);
    }
}

void ZENTVQTScanControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQImageScanControl::mouseMoved(e);
    logMouse(e, false);
    ZENTPoint2M sample(sampleFractionBits);
    const bool inside = sampleOf(e, sample);
    if (m_sphere != nullptr) {
        m_sphere->handleMouseMove(0, sample, inside, 0, e, m_imageViewports[0]);
    }
    // Leaving the image hides the tool tip, but coming back only sets the mouse-over flag and does
    // not show the tip again.
    if (inside) {
        m_lastMousePoint.store(packPoint(e.getPosition()));
        setIsMouseOverImage(true);
    } else {
        setIsToolTipShown(false);
        setIsMouseOverImage(false);
    }
}

void ZENTVQTScanControl::mouseWheel(const ZENTMouseEvent& e)
{
    ZENTGizmo::mouseWheel(e);
    // Logged while a macro plays as well.
    logMouse(e, true);
    ZENTPoint2M sample(sampleFractionBits);
    const bool inside = sampleOf(e, sample);
    if (m_sphere != nullptr) {
        m_sphere->handleMouseWheel(0, sample, inside, 0, e, m_imageViewports[0]);
    }
}

void ZENTVQTScanControl::keyDown(const ZENTKeyEvent& e)
{
    ZENTVQImageScanControl::keyDown(e);
    const std::uint16_t key = e.getKey();
    const std::uint32_t modifiers = e.getModifiers();
    const std::int32_t instance = getStateInstance();
    if (modifiers == ZENTKeyEvent::modifierCtrl && isKey(key, 'p')) {
        print(ZENTPrinterEvent(!readBool(S::actualSize), readBool(S::aspectRatio), false, false, ZENTString()));
    }
    // Shift is let through for the fit keys only; the pan keys below need no modifier at all.
    if (modifiers == 0 || modifiers == ZENTKeyEvent::modifierShift) {
        const auto fit = [&](std::int32_t index) { post(ZENTVQSetting(instance, index, S::unitSwitch, true)); };
        if (isKey(key, 'f')) {
            fit(S::fitViewXY);
        } else if (isKey(key, 'x')) {
            fit(S::fitViewX);
        } else if (isKey(key, 'y')) {
            fit(S::fitViewY);
        }
    }
    if (modifiers == 0) {
        const double pU = readMillimetres(S::pitchU);
        const double pV = readMillimetres(S::pitchV);
        // What adapter 0 shows, whichever adapter the view is drawn on.
        ZENTVQImageViewport v;
        ZENTSize2 samples;
        {
            // The viewport is copied under the mutex, which is released before the arithmetic and
            // the posts below.
            ZENTMutexLock lock(getFirstMutex(), -1);
            v = m_imageViewports[0];
        }
        getImageSize(samples);
        const ZENTSize2 size = getSize();
        // Millimetres visible between the side margins: pixels times samples per pixel times
        // pitch. With 800 pixels free, 400 samples drawn on 800 pixels and a pitch of 0.5, this is
        // 200 mm. A viewport of zero width gives 0 instead of a division by zero, and the arrow
        // keys then post the pan unchanged.
        const double shownW = v.screenSize.getdX() != 0
            ? double(size.getdX() - getLeftMargin() - getRightMargin()) * v.dataSize.getdX() / v.screenSize.getdX() * pU
            : 0.0;
        // The vertical margin is taken off twice, for top and bottom.
        const double shownH = v.screenSize.getdY() != 0
            ? double(size.getdY() - 2 * getVerticalMargin()) * v.dataSize.getdY() / v.screenSize.getdY() * pV
            : 0.0;
        const auto pan = [&](std::int32_t index, double value) {
            post(ZENTVQSetting(instance, index, S::unitMillimetres, value));
        };
        if (isKey(key, 'l')) {
            pan(S::panU, 0.0);
        } else if (isKey(key, 'r')) {
            // Puts the image's right edge at the view's right edge: 1000 samples at 0.5 mm with
            // 200 mm shown pan to 300 mm. The value is negative when the view shows more than the
            // whole image.
            pan(S::panU, samples.getdX() * pU - shownW);
        } else if (isKey(key, 't')) {
            pan(S::panV, 0.0);
        } else if (isKey(key, 'b')) {
            pan(S::panV, samples.getdY() * pV - shownH);
        } else if (key == arrowRight) {
            // An arrow key moves by a tenth of what is shown, so 200 mm gives steps of 20 mm, and
            // the step shrinks as the view zooms in.
            pan(S::panU, readMillimetres(S::panU) + shownW / 10.0);
        } else if (key == arrowLeft) {
            pan(S::panU, readMillimetres(S::panU) - shownW / 10.0);
        } else if (key == arrowDown) {
            pan(S::panV, readMillimetres(S::panV) + shownH / 10.0);
        } else if (key == arrowUp) {
            pan(S::panV, readMillimetres(S::panV) - shownH / 10.0);
        }
    }
    // Runs for keys already handled above too, after their settings have been posted.
    if (m_sphere != nullptr) {
        m_sphere->handleKeyDown(0, e);
    }
}
