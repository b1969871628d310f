/*
 * Shows a magnified square of samples around a focus sample, with a box round that sample and an
 * optional value read-out. The data arrives as a record through accept, which repaints at once;
 * drawContent passes the record to drawRecord, and the record is forgotten when accept returns.
 * Draws at other times therefore find no record and leave the surface alone. Both paths take the
 * control's first mutex before the record's own. The exports never redraw: they work on a copy of
 * the surface as last shown.
 */
#include "ZENTVQEvaluationZoomImageScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGizmo.h"
#include "ZENTImageScan.h"
#include "ZENTKeyEvent.h"
#include "ZENTMutex.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQZoomImageScanControlParameters.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::int32_t waitWithoutLimit = -1;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t imperialDomain = 1;
constexpr double inchesPerMillimetre = 0.03937007874015748;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t opaque = 0xFF;
constexpr std::uint32_t tabWidth = 4;

// Holds a mutex without a time limit; a null mutex is not taken.
class Hold {
public:
    explicit Hold(ZENTMutex* mutex)
    {
        if (mutex != nullptr) {
            // The lock is built only for a real mutex and is released when the Hold goes out of
            // scope.
            m_lock.emplace(mutex, waitWithoutLimit);
        }
    }

private:
    std::optional<ZENTMutexLock> m_lock;
};

// A pitch length in metres; 0 when it is no length.
double metresOf(const ZENTVQSetting& pitch)
{
    return ZENTVQImageScanControl::convertLength(pitch, unitMetres);
}

std::int32_t toInt(std::int64_t value)
{
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

ZENTVQEvaluationZoomImageScanControl::ZENTVQEvaluationZoomImageScanControl() = default;

ZENTVQEvaluationZoomImageScanControl::~ZENTVQEvaluationZoomImageScanControl()
{
    // The render thread must be done with the view before its mutexes go.
    setIsFrozen(true);
    // A view never created, or already destroyed, has nothing to tear down.
    if (m_isCreated) {
        destroy();
    }
}

void ZENTVQEvaluationZoomImageScanControl::create()
{
    // Made before the base create, so that a draw starting from then on finds its mutex; Hold
    // silently takes nothing for a null one.
    m_firstMutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
    m_secondMutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
    ZENTVQImageScanControl::create();
    // Set only after the base create has returned. If that throws, destroy leaves the base alone
    // and just releases the mutexes.
    m_isCreated = true;
    m_readoutFont = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), getReadoutFontSize(), readoutFontColour, 0, false, false, readoutFontSecondColour);
}

void ZENTVQEvaluationZoomImageScanControl::destroy()
{
    if (m_isCreated) {
        // The base goes first, while the mutexes still exist for a draw that is under way. The
        // flag makes a second call harmless to the base.
        ZENTVQImageScanControl::destroy();
        m_isCreated = false;
    }
    m_firstMutex.reset();
    m_secondMutex.reset();
}

// Settings ----------------------------------------------------------------------------

void ZENTVQEvaluationZoomImageScanControl::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index == getParametersSettingIndex()) {
        // First mutex, then the record's: drawContent takes them in the same order, so the two
        // cannot block each other. A new order here needs the same change there.
        Hold first(m_firstMutex.get());
        const ZENTVQZoomImageScanControlParameters* record = setting.getKind0();
        if (record == nullptr) {
            return;
        }
        Hold data(record->mutex);
        // The record is valid only for this suggestion: forgotten on every
        // way out of the repaint.
        struct Forget {
            // Refers to the member itself. Being declared after both holds, this object is
            // destroyed before them, so the pointer is null again before either mutex is released.
            const ZENTVQZoomImageScanControlParameters*& parameters;
            ~Forget() { parameters = nullptr; }
        } forget { m_parameters };
        m_parameters = record;
        // The draw has to happen within this call, because the record is gone afterwards.
        // drawContent then takes both mutexes again, so they must allow the thread that holds them
        // to do so.
        repaint(ZENTPaintEvent(false, true, false));
    } else if (index == getSideLengthSettingIndex()) {
        // Stored without the mutex and without a repaint; drawRecord picks the new length up with
        // the next record.
        m_sideSampleLength.store(setting.getUnsignedLong());
    }
}

// Drawing --------------------------------------------------------------------------------

void ZENTVQEvaluationZoomImageScanControl::drawContent(const ZENTRect2&, ZENTRenderSurface* surface)
{
    // A draw from another thread waits here while accept shows a record, and then finds the
    // pointer null.
    Hold first(m_firstMutex.get());
    const ZENTVQZoomImageScanControlParameters* record = m_parameters;
    // Only the control's own surface shows the window.
    if (record == nullptr || surface == nullptr || surface != getRenderSurface()) {
        return;
    }
    Hold data(record->mutex);
    drawRecord(*record, surface);
}

void ZENTVQEvaluationZoomImageScanControl::drawRecord(
    const ZENTVQZoomImageScanControlParameters& record, ZENTRenderSurface* surface)
{
    const std::int64_t s = m_sideSampleLength.load();
    // s samples on either side of the focus sample plus the sample itself: s = 10 gives 21 per
    // side. The sums are done in 64 bits so that a large s cannot overflow.
    const std::int64_t n = 2 * s + 1;
    const std::int64_t W = surface->getSize().getdX();
    const std::int64_t H = surface->getSize().getdY();
    if (W <= 0 || H <= 0) {
        return;
    }
    // From the first record drawn on a surface with an area, copyShownPicture has something to
    // give; until then exports do nothing.
    m_hasShownWindow.store(true);
    double a = metresOf(record.pitchU);
    double b = metresOf(record.pitchV);
    // Pitches that are no lengths give no ratio: the window is square then.
    if (!(a > 0.0 && b > 0.0 && std::isfinite(a) && std::isfinite(b))) {
        a = b = 1.0;
    }

    // Displayed size: the pitches' aspect ratio, within the control's
    // shorter side.
    std::int64_t dX = 0;
    std::int64_t dY = 0;
    if (double(H) * b < double(W) * a) {
        dX = W;
        dY = std::min<std::int64_t>(static_cast<std::int64_t>(double(W) * b / a), W);
    } else {
        dY = H;
        dX = std::min<std::int64_t>(static_cast<std::int64_t>(double(H) * a / b), H);
    }

    ZENTVQImageViewport v;
    v.image = record.image;
    v.colourLUT = record.colourLUT;
    v.surface = surface;
    std::int64_t originX = std::int64_t(record.focusSample.getX()) - s;
    std::int64_t originY = std::int64_t(record.focusSample.getY()) - s;
    std::int64_t dataW = n;
    std::int64_t dataH = n;
    std::int64_t cornerX = (W - dX) / 2;
    std::int64_t cornerY = (H - dY) / 2;
    std::int64_t screenW = dX;
    std::int64_t screenH = dY;

    // The window is cut where it leaves the image; what it no longer
    // covers must not keep an earlier window.
    const std::int64_t imageW = record.image != nullptr ? record.image->getNumberOfUSamples() : 0;
    // Without an image both sizes are 0, so the cuts below leave no data width or height and the
    // image draw is skipped.
    const std::int64_t imageH = record.image != nullptr ? record.image->getNumberOfVSamples() : 0;
    bool cleared = false;
    const auto clearOnce = [&] {
        // Several edges may ask for the clear, but one is enough. A window wholly inside the image
        // asks for none and is drawn straight over the earlier one.
        if (!cleared) {
            surface->clear();
            cleared = true;
        }
    };
    if (originX < 0) {
        clearOnce();
        // Left edge, with focus x 5, s = 10 and dX = 210: the origin is -5 and n is 21, so the cut
        // is 5 x 210 / 21 = 50 pixels. The corner moves right by 50, 160 pixels remain for 16
        // samples, and the origin becomes 0. Each cut scales by the full n and dX, not the reduced
        // sizes, so the pixels per sample stay the same.
        const std::int64_t cut = (-originX * dX) / n;
        cornerX += cut;
        screenW -= cut;
        dataW += originX;
        originX = 0;
    }
    if (originY < 0) {
        clearOnce();
        const std::int64_t cut = (-originY * dY) / n;
        cornerY += cut;
        screenH -= cut;
        dataH += originY;
        originY = 0;
    }
    // The far edges come after the near ones and use the already shortened size, whose end has not
    // moved. Only the size shrinks here; the corner stays. With origin 90, 21 samples, 100 rows
    // and dY = 210, 11 samples hang over, 110 pixels are cut and 10 samples remain.
    if (originY + dataH > imageH) {
        clearOnce();
        const std::int64_t cut = ((originY + dataH - imageH) * dY) / n;
        screenH -= cut;
        dataH = imageH - originY;
    }
    if (originX + dataW > imageW) {
        clearOnce();
        const std::int64_t cut = ((originX + dataW - imageW) * dX) / n;
        screenW -= cut;
        dataW = imageW - originX;
    }
    v.dataOrigin = ZENTPoint2(toInt(originX), toInt(originY));
    v.dataSize = ZENTSize2(toInt(dataW), toInt(dataH));
    v.screenCorner = ZENTPoint2(toInt(cornerX), toInt(cornerY));
    v.screenSize = ZENTSize2(toInt(screenW), toInt(screenH));

    ZENTRenderer* renderer = nullptr;
    // Fills in renderer and keeps the pass open to the end of the method, so the image, the box
    // and the read-out belong to one pass.
    ZENTRenderTarget::Drawing drawing(this, renderer);
    // A window wholly off the image leaves only the cleared surface (a
    // negative screen width would mean a mirrored draw).
    if (dataW > 0 && dataH > 0 && screenW > 0 && screenH > 0 && v.image != nullptr && v.colourLUT != nullptr) {
        drawImage(v, false, false);
    }

    // The focus box: one sample's size, centred in the control, so that it
    // frames the focus sample also where the window was cut.
    const std::uint32_t uW = std::uint32_t(W);
    const std::uint32_t uH = std::uint32_t(H);
    // Whole pixels per sample: dX = 210 over 21 samples gives 10, and in a control 400 wide the
    // box then runs from x 195 to 205. With more samples than pixels the size is 0 and the box
    // shrinks to a point or a line.
    const std::uint32_t cw = std::uint32_t(dX / n);
    const std::uint32_t ch = std::uint32_t(dY / n);
    const std::int32_t x0 = std::int32_t((uW - cw) >> 1);
    const std::int32_t y0 = std::int32_t((uH - ch) >> 1);
    // Kept on the last column: with W and dX both 400 and a single sample, the sum alone would
    // give 400, one past the last column, 399.
    const std::int32_t x1 = std::int32_t(std::min((uW + cw) >> 1, uW - 1));
    const std::int32_t y1 = std::int32_t(std::min((uH + ch) >> 1, uH - 1));
    renderer->drawAxisAlignedLineAA(ZENTPoint2(x0, y0), ZENTPoint2(x1, y0), focusBoxColour, true, nullptr);
    renderer->drawAxisAlignedLineAA(ZENTPoint2(x1, y0), ZENTPoint2(x1, y1), focusBoxColour, true, nullptr);
    renderer->drawAxisAlignedLineAA(ZENTPoint2(x1, y1), ZENTPoint2(x0, y1), focusBoxColour, true, nullptr);
    renderer->drawAxisAlignedLineAA(ZENTPoint2(x0, y1), ZENTPoint2(x0, y0), focusBoxColour, true, nullptr);

    if (getIsReadoutShown()) {
        ZENTVQImageScanSampleValue value;
        // Reads the image through m_parameters, which is the record being drawn, so it relies on
        // the mutexes drawContent holds.
        getSampleValue(value, record.focusSample);
        if (value.metric == ZENTVQImageScanSampleValue::metricTimeOfFlight
            && ZENTVQSetting::getUnitDomain() == imperialDomain) {
            // getSampleValue gives times of flight in millimetres, so only these are converted:
            // 12.7 becomes 0.5. Amplitudes are percentages in either unit domain.
            value.value *= inchesPerMillimetre;
        }
        const std::int32_t fontHeight = m_readoutFont != nullptr ? std::int32_t(m_readoutFont->getHeight()) : 0;
        // Centred across the control, with the middle of the line at three quarters of the height:
        // H = 400 and a font 20 high start the text at row 290.
        renderer->drawText(formatReadout(value, getIsReadoutUnitShown()),
            ZENTPoint2(std::int32_t(W / 2), std::int32_t(3 * H / 4) - fontHeight / 2), justifyCentre, m_readoutFont,
            true, true, readoutBoxColour, opaque, nullptr, tabWidth);
    }
}

ZENTString ZENTVQEvaluationZoomImageScanControl::formatReadout(const ZENTVQImageScanSampleValue& value, bool withUnit)
{
    ZENTString text;
    // One decimal, so 42.37 reads 42.4. Nothing is converted here: the caller must pass a value
    // already in the unit that is appended, and any metric but amplitude gets a length unit.
    text.format(u"%3.1f", value.value);
    if (withUnit) {
        if (value.metric == ZENTVQImageScanSampleValue::metricAmplitude) {
            text += ZENTString("%");
        } else {
            text += ZENTString(ZENTVQSetting::getUnitDomain() == imperialDomain ? "in" : "mm");
        }
    }
    return text;
}

void ZENTVQEvaluationZoomImageScanControl::drawOverlay(
    const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked()) {
        return;
    }
    // Goes straight to ZENTControlRR, past the overlay of ZENTVQImageScanControl.
    ZENTControlRR::drawOverlay(e, area, surface);
}

// Exports --------------------------------------------------------------------------------

std::unique_ptr<ZENTRenderSurface> ZENTVQEvaluationZoomImageScanControl::copyShownPicture(bool mirrorX, bool mirrorY)
{
    // Neither the render thread nor a record's draw may change the surface
    // while it is copied.
    ZENTControlRR::Lock renderLock(this);
    Hold first(m_firstMutex.get());
    ZENTRenderSurface* shown = getRenderSurface();
    // Callers take null to mean that there is nothing to export.
    if (!m_hasShownWindow.load() || shown == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ZENTRenderSurface> copy(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    shown->copyMirrored(mirrorX, mirrorY, copy.get());
    // The caller owns the copy, so it can be saved or printed after both locks are released, while
    // the view draws on.
    return copy;
}

void ZENTVQEvaluationZoomImageScanControl::keyDown(const ZENTKeyEvent& e)
{
    const std::uint16_t key = e.getKey();
    const std::uint32_t modifiers = e.getModifiers();
    if ((key != u'I' && key != u'i') || (modifiers & ZENTKeyEvent::modifierCtrl) == 0) {
        ZENTVQImageScanControl::keyDown(e);
        return;
    }
    if ((modifiers & ZENTKeyEvent::modifierShift) != 0) {
        saveImageToChosenFile();
    } else {
        print(ZENTPrinterEvent(true, true, false, true, ZENTString()));
    }
}

void ZENTVQEvaluationZoomImageScanControl::saveImage(const ZENTString& file, bool flip1, bool flip2)
{
    ZENTWaitCursor wait;
    // Without a shown window no file is written and no error is raised.
    if (std::unique_ptr<ZENTRenderSurface> picture = copyShownPicture(flip1, flip2)) {
        picture->saveBitmap(file);
    }
}

void ZENTVQEvaluationZoomImageScanControl::saveImageToChosenFile()
{
    // The picture of the moment the operator asked, whatever the view
    // draws while the file selector is open.
    std::unique_ptr<ZENTRenderSurface> picture = copyShownPicture(false, false);
    ZENTString path;
    // The picture is tested first, so the file selector does not open when there is nothing to
    // save. A cancelled selector ends the export.
    if (picture == nullptr || !chooseExportFile(path)) {
        return;
    }
    ZENTWaitCursor wait;
    writeNamedFile([&] { picture->saveBitmap(path); });
}

void ZENTVQEvaluationZoomImageScanControl::print(const ZENTPrinterEvent& event)
{
    ZENTPrinterEvent request(event);
    std::unique_ptr<ZENTRenderSurface> picture = copyShownPicture(false, false);
    if (picture == nullptr) {
        return;
    }
    // The fourth flag chooses the way out: clear sends the picture to the printer, set writes it
    // to a bitmap file.
    if (!request.getFourthFlag()) {
        // A surface asking for print is printed when a drawing pass on it
        // ends.
        picture->setPrintRequest(1);
        picture->setPrintFitsPage(request.getFirstFlag());
        picture->setPrintKeepsAspectRatio(request.getSecondFlag());
        picture->setPrintShowsDialog(request.getThirdFlag());
        ZENTRenderTarget target;
        target.setRenderSurface(picture.get());
        {
            ZENTRenderer* renderer = nullptr;
            // An empty pass: nothing is drawn, but its end at the closing brace starts the print,
            // so the print settings must be on the picture before this.
            ZENTRenderTarget::Drawing drawing(&target, renderer);
        }
        target.setRenderSurface(nullptr);
        return;
    }
    ZENTString name = request.getText();
    // A name carried by the event is used as it is; the selector opens only when there is none.
    if (name.getLength() == 0 && !chooseExportFile(name)) {
        return;
    }
    ZENTWaitCursor wait;
    writeNamedFile([&] { picture->saveBitmap(name); });
}

// Answers ---------------------------------------------------------------------------------

const ZENTVQSetting& ZENTVQEvaluationZoomImageScanControl::readAxisSetting(
    std::int32_t cScanIndex, std::int32_t tScanIndex, ZENTVQSetting& slot)
{
    const ZENTVQSetting context(getStateInstance());
    // The C-scan's setting is preferred and the T-scan's is the fallback. The result goes into the
    // caller's slot, a member, so the returned reference outlives this call; the next request for
    // the same axis overwrites it.
    slot = context.getCurrentSetting(context.hasState(cScanIndex) ? cScanIndex : tScanIndex);
    return slot;
}

const ZENTVQSetting& ZENTVQEvaluationZoomImageScanControl::getHorizontalAxisSetting()
{
    return readAxisSetting(cScanPitchUSetting, tScanPitchUSetting, m_horizontalAxis);
}

const ZENTVQSetting& ZENTVQEvaluationZoomImageScanControl::getVerticalAxisSetting()
{
    return readAxisSetting(cScanPitchVSetting, tScanPitchVSetting, m_verticalAxis);
}

void ZENTVQEvaluationZoomImageScanControl::getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool)
{
    // Two equal values are how a view reports that it has no valid sample to take a range from.
    minimum = 0;
    maximum = 0;
}

void ZENTVQEvaluationZoomImageScanControl::getImageSize(ZENTSize2& out)
{
    // The same 2s + 1 samples per side as in drawRecord, before any cut at the image's edges, and
    // limited to what an int holds.
    const std::int32_t n = toInt(2 * std::int64_t(m_sideSampleLength.load()) + 1);
    out = ZENTSize2(n, n);
}

void ZENTVQEvaluationZoomImageScanControl::getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second)
{
    first = 0xFF00FF00u;
    second = 0xFF0000FFu;
}

void ZENTVQEvaluationZoomImageScanControl::getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample)
{
    // Reset first, so that each early return leaves a default value and nothing from an earlier
    // call. That is also the answer outside a record's repaint, when m_parameters is null.
    out = ZENTVQImageScanSampleValue();
    const ZENTImageScan* image = m_parameters != nullptr ? m_parameters->image : nullptr;
    // The sign is tested before the casts, which would turn a negative coordinate into a huge
    // unsigned one.
    if (image == nullptr || sample.getX() < 0 || sample.getY() < 0
        || std::uint32_t(sample.getX()) >= image->getNumberOfUSamples()
        || std::uint32_t(sample.getY()) >= image->getNumberOfVSamples()) {
        return;
    }
    std::int64_t v = image->getSample(std::uint32_t(sample.getX()), std::uint32_t(sample.getY()));
    // Reserved values mark cells without a measurement and read as 0, not as an enormous amplitude
    // or distance.
    if (v >= ZENTImageScan::reservedValue) {
        v = 0;
    }
    // Keeps the shifts below within the width of a 64-bit value.
    const std::uint32_t bits = std::min<std::uint32_t>(image->getNumberOfFractionBits(), 62);
    // 64-bit products: the scaled sample of a large value must not wrap.
    switch (image->getCScanParameter().getMetric()) {
    case ZENTVQImageScanSampleValue::metricAmplitude:
        out.metric = ZENTVQImageScanSampleValue::metricAmplitude;
        // Percent in steps of 0.1: with 8 fraction bits, sample 128 stands for 0.5, and 128000 >>
        // 8 = 500 gives 50.0. The shift drops whatever lies below a tenth.
        out.value = double((v * 1000) >> bits) * 0.1;
        break;
    case ZENTVQImageScanSampleValue::metricTimeOfFlight:
        out.metric = ZENTVQImageScanSampleValue::metricTimeOfFlight;
        // Ten times the amplitude's factor: with 8 fraction bits, sample 3 gives 30000 >> 8 = 117
        // and so 11.7.
        out.value = double((v * 10000) >> bits) * 0.1;
        break;
    default:
        break;
    }
}
