// The A-scan view's gate readouts, drawn by the frame over the waveform:
// for each active gate its negative threshold line (RF), the detection
// marker, the label with the detected amplitude and the lock markers, and
// the peak line; and the "Freeze" label. Also the recording of mouse
// events for the macro player.

#include "ZENTVQAScanControl.h"

#include "ZENTAScanDataSource.h"
#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGate.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderer.h"
#include "ZENTVQGates.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSoftwareGating.h"

#include <algorithm>

namespace {

// The longest A-scan the software gating may read: its sample count is
// 16 bits.
constexpr std::size_t gatingSampleLimit = 0x10000;

} // namespace

ZENTString ZENTVQAScanControl::getGateLabel(
    std::int32_t gate, bool hasAmplitude, std::int16_t amplitude, bool lockGate, bool endedByGate) const
{
    ZENTString label;
    if (gate == 0) {
        label = m_interfaceGateText;
    } else {
        label.format(u"%s %d", m_gateText, gate);
    }
    if (hasAmplitude) {
        // Full scale is 2047 above the zero line and 2048 below it.
        const float percent = amplitude >= 0 ? static_cast<float>(amplitude) * 100.0f / 2047.0f
                                             : static_cast<float>(amplitude) * 100.0f / 2048.0f;
        ZENTString withAmplitude;
        withAmplitude.format(u"%s %4.2f%%", label, percent);
        label = withAmplitude;
    }
    if (lockGate) {
        label += ZENTString(" (sync.");
    }
    if (endedByGate) {
        label += ZENTString(lockGate ? " var." : " (var.");
    }
    if (lockGate || endedByGate) {
        label += ZENTString(")");
    }
    return label;
}

void ZENTVQAScanControl::regateForDisplay(bool frozen)
{
    try {
        ZENTVQSetting setting;
        if (!readSetting(softwareGatingSetting, -1, setting)) {
            return;
        }
        ZENTSoftwareGating* gating = setting.getKind5();
        if (gating == nullptr) {
            return;
        }
        const std::uint32_t n = m_aScan.getNumberOfSamples();
        const std::int16_t* samples = m_aScan.getSamples16();
        if (m_aScanSource->getIsLive() && !frozen) {
            // The board evaluated the gates: only what it leaves out is added.
            gating->configureGates(samples, *m_gates);
            return;
        }
        // The evaluation reads up to its own sample count, which a stored
        // A-scan may not reach: the rest reads as zeros.
        const std::size_t size = std::max<std::size_t>(n, gatingSampleLimit);
        if (m_gatingSamples.size() < size) {
            m_gatingSamples.assign(size, 0);
            m_gatingSamplesUsed = 0;
        }
        std::copy(samples, samples + n, m_gatingSamples.begin());
        if (m_gatingSamplesUsed > n) {
            std::fill(m_gatingSamples.begin() + n, m_gatingSamples.begin() + m_gatingSamplesUsed, std::int16_t(0));
        }
        m_gatingSamplesUsed = n;
        gating->gateAScanIntoScheme(m_gatingSamples.data(), *m_gates, false);
    } catch (ZENTException* e) {
        // The readouts go on with the scheme as it was.
        delete e;
    }
}

void ZENTVQAScanControl::drawGateReadouts(Frame& frame)
{
    try {
        const bool frozen = readLong(freezeSetting, 0) != 0;
        regateForDisplay(frozen);
        const std::int64_t lockGateIndex = readLong(lockToTriggerGateIndexSetting, -1);
        const bool lockToTrigger = readLong(lockToTriggerSetting, 0) != 0;
        bool anyActive = false;
        std::vector<LabelBox> labels;
        for (std::int32_t g = 0; g < numberOfGates; ++g) {
            ZENTGate* gate = nullptr;
            if (!m_gates->getGate(g, gate) || gate == nullptr || !gate->getIsValid()) {
                continue;
            }
            anyActive = true;
            drawGateReadout(frame, g, *gate, lockToTrigger && lockGateIndex == g, labels);
        }
        // The label belongs to the gates' readouts: none without an active
        // gate.
        if (anyActive && frozen && readLong(bScanApplicationStateSetting, 0) != 1 && m_generalFont != nullptr) {
            const auto height = static_cast<std::int32_t>(m_generalFont->getHeight());
            // Below the trigger-offset arrow, which runs along the top edge.
            const std::int32_t y = frame.y0 + height + (m_lockedToTrigger ? height : 0);
            frame.renderer->drawText(ZENTString("Freeze"), ZENTPoint2(frame.x0 + frame.w - height, y), 2, m_generalFont,
                false, false, 0, 0xFF, nullptr, 4);
        }
    } catch (ZENTException* e) {
        logOnce(e);
    }
}

void ZENTVQAScanControl::drawGateReadout(
    Frame& frame, std::int32_t g, ZENTGate& gate, bool lockGate, std::vector<LabelBox>& labels)
{
    const SampleMapping& mapping = m_sampleMappings[frame.adapter];
    const std::int64_t first = static_cast<std::int64_t>(mapping.logicalOrigin.getX()) + m_triggerOffset;
    const auto width = static_cast<std::int64_t>(frame.logicalWidth);
    // The column of a sample position, kept on the waveform rectangle.
    auto column = [&](std::int64_t p) {
        const std::int64_t x = frame.x0 + (frame.w * (p - first)) / width;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, frame.x0, frame.x0 + frame.w));
    };
    const std::int32_t xStart = column(gate.getWindowStart());
    const std::int32_t xEnd = column(gate.getWindowEnd());
    const std::uint32_t colour = gateColours[static_cast<std::size_t>(g)];
    const std::uint32_t marker = markerColour(colour);
    const std::int32_t thresholdRows = truncated(static_cast<double>(gate.getThreshold()) * frame.span);
    const bool hasAmplitude = gate.getAmplitudeFound();
    const bool hasPosition = gate.getDepthFound();
    const std::int16_t amplitude = gate.getAmplitude();
    const std::int32_t peakRow = frame.base - pixelHeight(amplitude, frame.span);
    ZENTRenderer& renderer = *frame.renderer;

    // Below the zero line, where an absolute gate also finds echoes.
    if (gate.getPolarity() == 0 && frame.settings.rf) {
        const std::int32_t y = frame.base + thresholdRows;
        renderer.drawLine(ZENTPoint2(xStart, y), ZENTPoint2(xEnd, y), colour, nullptr, nullptr, 0, nullptr);
    }

    // The marker's column follows the echo wherever it lies (not kept on
    // the rectangle). Without an amplitude it has no length and is not drawn.
    std::int32_t xMarker = xStart;
    if (hasPosition) {
        xMarker = static_cast<std::int32_t>(frame.x0 + (frame.w * (gate.getDetectedPosition() - first)) / width);
        if (hasAmplitude) {
            std::int32_t top = peakRow - frame.span / 16;
            if (top < 0) {
                top += frame.span / 16;
            }
            renderer.drawLine(ZENTPoint2(xMarker, top), ZENTPoint2(xMarker, top + frame.span / 8), marker, nullptr,
                nullptr, 0, nullptr);
        }
    }

    std::int32_t row = peakRow;
    if (!hasAmplitude) {
        row = gate.getPolarity() == 2 ? frame.base + thresholdRows : frame.base - thresholdRows;
    }
    ZENTBitmapFont* font = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString("general"), 1024, colour, 0, false, false, 0xFF000001u);
    const bool endedByGate = readLong(firstEndByGateSetting + endByGateSettingStep * g, noGate) != noGate;
    const ZENTString label = getGateLabel(g, hasAmplitude, amplitude, lockGate, endedByGate);
    if (font != nullptr) {
        const auto height = static_cast<std::int32_t>(font->getHeight());
        const auto textWidth = static_cast<std::int32_t>(font->getTextWidth(label));
        std::int32_t x = (hasPosition ? xMarker : xStart) + 2;
        std::int32_t y = row - 2 - height;
        // Kept inside the waveform rectangle; the top edge wins.
        if (y + height > frame.y0 + frame.h) {
            y = frame.y0 + frame.h - height;
        }
        if (x + textWidth > frame.x0 + frame.w) {
            x = frame.x0 + frame.w - textWidth;
        }
        if (y < frame.y0) {
            y = frame.y0;
        }
        // Echoes at the same height (full-scale ones all end at the top
        // edge) would write their labels over each other: a label that
        // meets an earlier one goes below it, or above it where the
        // rectangle ends.
        LabelBox box { x, y, textWidth, height };
        auto meets = [&box](const LabelBox& other) {
            return box.x < other.x + other.width && other.x < box.x + box.width && box.y < other.y + other.height
                && other.y < box.y + box.height;
        };
        for (std::size_t tries = 0; tries <= labels.size(); ++tries) {
            const auto met = std::find_if(labels.begin(), labels.end(), meets);
            if (met == labels.end()) {
                break;
            }
            box.y = met->y + met->height + 1 + height <= frame.y0 + frame.h ? met->y + met->height + 1
                                                                            : met->y - 1 - height;
        }
        labels.push_back(box);
        renderer.drawText(label, ZENTPoint2(box.x, box.y), 0, font, false, false, 0, 0xFF, nullptr, 4);
    }

    if (hasAmplitude) {
        renderer.drawLine(ZENTPoint2(xStart, peakRow), ZENTPoint2(xEnd, peakRow), marker, nullptr, nullptr, 0, nullptr);
    }
}

void ZENTVQAScanControl::mouseButton(const ZENTMouseEvent& e)
{
    ZENTVQScanControl::mouseButton(e);
    recordMouse(e);
}

void ZENTVQAScanControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQScanControl::mouseMoved(e);
    recordMouse(e);
}

void ZENTVQAScanControl::recordMouse(const ZENTMouseEvent& e)
{
    // A macro being played already holds the event.
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    if (!player->isPlaying()) {
        player->logMouseAction(getInstance(), getViewName(), 0, e);
    }
}
