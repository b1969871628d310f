// The live value readout that replaces the image while the instance is live
// and no scan runs, and the amplitude calibration it carries: element by
// element, the averaged value is written as "n, mean" lines into the
// calibration file.

#include "ZENTVQCScanControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTDeferredMessageBox.h"
#include "ZENTFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTMessageBox.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t sharedNumberOfElementsSetting = 9;
// One divided by 25.4, so 25.4 mm comes out as 1 inch.
constexpr double inchesPerMillimetre = 0.03937007874015748;

ZENTString languageText(const char* group, const char* key)
{
    return ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString(group), ZENTString(key));
}

} // namespace

void ZENTVQCScanControl::drawLiveReadout(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    const std::uint32_t rows = m_image.getNumberOfVSamples();
    // Column 0 is read further down, so an image without columns leaves here, before the surface
    // is touched.
    if (m_image.getNumberOfUSamples() == 0 || surface == nullptr) {
        return;
    }
    surface->fillRectangle(area.getPoint(), area.getSize(), 0xFF000000u);
    if (surface->getIsOnSecondAdapter()) {
        return; // the readout is for the first display only
    }
    const ZENTCScanParameter parameter = getColourMapParameter();
    // A changed parameter empties the running mean, so values taken under two different parameters
    // are never averaged into one figure.
    if (parameter != m_lastReadoutParameter) {
        m_readoutMean->reset();
        m_lastReadoutParameter = parameter;
    }
    // A negative index wraps to a huge unsigned number, fails the row test below and ends in the
    // branch without a value.
    const auto element = static_cast<std::uint32_t>(readLong(aScanIndexSetting));
    const bool amplitude = parameter.getMetric() == ZENTVQImageScanSampleValue::metricAmplitude;
    const ZENTString name = languageText("CScanDialog", amplitude ? "Amplitude" : "TimeOfFlight");
    // Amplitude is a percentage, so the unit domain affects the other metric alone.
    const bool imperial = !amplitude && ZENTVQSetting::getUnitDomain() == 1;
    const ZENTString unit
        = amplitude ? ZENTString("%") : ZENTVQSetting::getUnitName(imperial ? unitInches : unitMillimetres);

    ZENTString line1;
    bool hasValue = false;
    float value = 0.0f;
    if (element < rows) {
        // Cells are fixed-point integers. Widening to 64 bits keeps the factor of 100 or 1000 from
        // overflowing. With 8 fraction bits, a raw 128 is 128 * 100 / 256 = 50 % as amplitude; as
        // time of flight, a raw 1 is 1000 / 256 = 3.906 mm, or 0.154 inch.
        const std::int64_t raw = m_image.getRow(element)[0];
        const double scale = std::ldexp(1.0, -static_cast<int>(m_image.getNumberOfFractionBits()));
        value = static_cast<float>(double(raw * (amplitude ? 100 : 1000)) * scale);
        if (imperial) {
            value = static_cast<float>(value * inchesPerMillimetre);
        }
        if (m_readoutMean->getSize() != 0) {
            m_readoutMean->push(value);
        }
        line1.format(u"%s: %0.2f%s.", name, double(m_readoutMean->getMean()), unit);
        hasValue = true;
    } else {
        // An element beyond the image's rows has no value to show.
        line1.format(u"%s: %s.", name, unit);
    }

    m_readoutLines[0] = line1;
    m_readoutLines[1] = ZENTString();
    ZENTRenderTarget target;
    // The inner scope ends the drawing before the surface is detached from the target; keep that
    // order.
    target.setRenderSurface(surface);
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        ZENTRenderSurface* own = getRenderSurface();
        const std::int32_t h = (own != nullptr ? own : surface)->getSize().getdY();
        // The margin scales with the surface height: 600 pixels put the text at (40, 40).
        const ZENTPoint2 pos(h / 15, h / 15);
        ZENTBitmapFont* font = getFont(0);
        renderer->drawText(line1, pos, 0, font, false, false, 0, 0xFF, nullptr, 0);
        m_isImageDrawn.store(false);
        // The calibration receives the current value, not the smoothed readout mean, because it
        // averages in a buffer of its own. Without a valid value the step is skipped, so nothing
        // false enters that mean.
        if (m_isCalibrating.load() && hasValue) {
            const ZENTString line2 = runCalibrationStep(value, element);
            m_readoutLines[1] = line2;
            if (line2.getLength() != 0 && font != nullptr) {
                // The second line sits one and a quarter font heights lower: 25 pixels for a font
                // height of 20.
                const auto drop = static_cast<std::int32_t>(font->getHeight() * 5 / 4);
                renderer->drawText(
                    line2, ZENTPoint2(pos.getX(), pos.getY() + drop), 0, font, false, false, 0, 0xFF, nullptr, 0);
            }
        }
    }
    target.setRenderSurface(nullptr);
}

// Advances the calibration by one value per readout pass and returns the prompt to draw. It waits
// for a record request, then for a full mean, then writes one line and moves on. The pass that
// writes returns an empty text, so no second line is drawn then.
ZENTString ZENTVQCScanControl::runCalibrationStep(float value, std::uint32_t element)
{
    if (m_calibrationMean->getSize() != 0) {
        m_calibrationMean->push(value);
    }
    const bool full = m_calibrationMean->getIsFull();
    m_isCalibrationMeanFull.store(full);
    const std::uint32_t counter = m_calibrationElement.load();
    // The counter starts at zero, while the prompt and the file count from one.
    const std::uint32_t number = counter + 1;
    ZENTString line;
    if (!m_isRecordRequested.load()) {
        line.format(u"Calibration: press space to record element %d.", number);
    } else if (!full) {
        // The written flag keeps a full mean from being stored twice: while it is set, this chain
        // does nothing more for a request.
        line.format(u"Calibration: recording element %d.", number);
    } else if (!m_isCalibrationRecordWritten.load()) {
        // On failure the writer has already switched the calibration off, so the counter must not
        // move.
        if (!writeCalibrationLine(number, m_calibrationMean->getMean())) {
            return line;
        }
        m_isCalibrationRecordWritten.store(true);
        const std::uint32_t rows = m_image.getNumberOfVSamples();
        const std::int64_t elements = readLong(sharedNumberOfElementsSetting);
        // Signed 64-bit arithmetic makes zero rows give -1 instead of wrapping. With 4 rows and 6
        // elements, counters 0 to 2 also select the next A-scan, 3 and 4 advance the counter
        // alone, and 5 ends the calibration.
        if (std::int64_t(counter) < std::int64_t(rows) - 1) {
            post(ZENTVQSetting(getInstance(), aScanIndexSetting, unitPlain, element + 1));
            m_calibrationElement.store(counter + 1);
        } else if (std::int64_t(counter) < elements - 1) {
            m_calibrationElement.store(counter + 1);
        } else {
            m_isCalibrating.store(false);
        }
        // The request is used up, so the next element needs a new one.
        m_isRecordRequested.store(false);
    }
    return line;
}

// Returns false after ending the calibration itself and queuing a message. The caller must advance
// the element counter after this call, since its value decides whether the file is started anew.
bool ZENTVQCScanControl::writeCalibrationLine(std::uint32_t number, float mean)
{
    ZENTString line;
    // Element 3 with a mean of 79.456 becomes "3, 79.46" and a line break.
    line.format(u"%d, %0.2f\r\n", number, double(mean));
    std::string bytes;
    line.toStdString(bytes);
    try {
        std::unique_ptr<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        // The first record of a run starts the file afresh.
        file->open(ZENTString(calibrationFileName), ZENTFileMode(true, m_calibrationElement.load() != 0));
        file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file->close();
        return true;
    } catch (ZENTException* e) {
        // The text is copied into the entry before the exception that owns it is deleted.
        const std::u16string entry
            = std::u16string(u"ZENTVQCScanControl amplitude calibration ended: ") + e->getText() + u"\n";
        delete e;
        ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, entry.c_str());
    }
    m_isCalibrating.store(false);
    m_isRecordRequested.store(false);
    // Told on the user-interface thread, once the render pass is over.
    try {
        ZENTString text;
        // If the translated text cannot be read, the message falls back to the file name.
        try {
            text = languageText("MessageBox", "AmplitudeCalibrationFileError");
        } catch (ZENTException* e) {
            delete e;
            text = ZENTString(calibrationFileName);
        }
        new ZENTDeferredMessageBox<ZENTVQControlRR::Lock>(ZENTMessageBox::styleWarning, text);
    } catch (ZENTException* e) {
        // A message that cannot be created is dropped; the render pass goes on and the caller
        // still gets false.
        delete e;
    }
    return false;
}
