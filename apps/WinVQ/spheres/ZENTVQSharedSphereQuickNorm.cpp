// Quick normalisation: per-element gain corrections measured on the board's
// gate values after a wait with an acoustic count-down, checked against the
// limits and stored as the shared normalisation settings of the elements in
// the order they are fired.
#include "ZENTVQSharedSphere.h"

#include "ZENTBeeper.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericDataSource.h"
#include "ZENTMessageBox.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQNormalisationCalculator.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTWaitCursor.h"

#include <cstdint>
#include <optional>

namespace {

constexpr std::int32_t indexNormalisationReset = 20;
constexpr std::int32_t indexNormalise = 21;
constexpr std::int32_t indexAScanIndex = 28;
constexpr std::int32_t indexApplicationState = 171;
constexpr std::int32_t indexGain = 172;
constexpr std::int32_t indexBeepAlways = 789;
constexpr std::int32_t indexQuickNormDateIndex = 794;
constexpr std::int32_t indexQuickNormDelay = 795;
constexpr std::int32_t indexQuickNormComplete = 796;
constexpr std::int32_t indexNormaliseStartElement = 797;
constexpr std::int32_t indexNormaliseEndElement = 798;
constexpr std::int32_t indexNormaliseSubset = 799;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSeconds = 5;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitMessage = 28;

constexpr double maximumGainDecibels = 80.0;

// The count-down: three beeps at 512 Hz, each opening a slot of 500 ms.
constexpr std::uint32_t countDownHz = 512;
constexpr std::uint32_t slotMs = 500;
constexpr std::uint32_t countDownBeepMs[3] = { 62, 62, 500 };
// The beep that ends a run: 250 ms, lower for a subset of the elements.
constexpr std::uint32_t doneBeepMs = 250;
constexpr std::uint32_t doneHz = 256;
constexpr std::uint32_t doneSubsetHz = 128;

// Whether the board's C-scan of the gate can be fetched at all; the client
// taken for it is given back on every path.
bool probeBoard(ZENTCScanDataSource& source, std::int32_t gate)
{
    try {
        const ZENTCScanParameter parameter(gate, 0, 0, 0);
        ZENTCScan probe(parameter);
        const std::uint32_t client = source.addClient();
        try {
            source.getCScan(client, parameter, &probe, 0, nullptr, nullptr);
        } catch (...) {
            source.removeClient(client);
            throw;
        }
        source.removeClient(client);
        return true;
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
}

// Sleeps for ms, when there is anything to sleep.
void pause(ZENTSleeper& sleeper, std::uint32_t ms)
{
    if (ms > 0) {
        sleeper.sleep(ms);
    }
}

// The wait before the measurement: delayMs in all, ending with as many of
// the count-down's slots as fit into it when beeping.
void waitBeforeMeasuring(std::uint32_t delayMs, bool beep)
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    const std::uint32_t slots = std::uint32_t(std::size(countDownBeepMs));
    const std::uint32_t fitting = std::min(slots, delayMs / slotMs);
    if (!beep || fitting == 0) {
        pause(*sleeper, delayMs);
        return;
    }
    ZENTSmartPointer2<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
    pause(*sleeper, delayMs - fitting * slotMs);
    for (std::uint32_t slot = slots - fitting; slot < slots; ++slot) {
        beeper->beep(countDownHz, countDownBeepMs[slot]);
        if (slot + 1 < slots) {
            pause(*sleeper, slotMs - countDownBeepMs[slot]);
        }
    }
}

void showMessage(std::uint32_t style, const char* key)
{
    const ZENTString text
        = ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), ZENTString(key));
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(style, text);
}

// The key of the message that refuses the corrections, if one does.
std::optional<const char*> checkCorrections(const ZENTSequence<double>& corrections, double limit, double gain)
{
    for (std::uint32_t i = 0; i < corrections.getSize(); ++i) {
        if (corrections.getAt(i) < -limit || corrections.getAt(i) > limit) {
            return "QuickNormDeltaGainOutOfRange";
        }
    }
    for (std::uint32_t i = 0; i < corrections.getSize(); ++i) {
        const double resulting = gain + corrections.getAt(i);
        if (resulting < 0.0 || resulting > maximumGainDecibels) {
            return "QuickNormAbsoluteGainOutOfRange";
        }
    }
    return std::nullopt;
}

} // namespace

void ZENTVQSharedSphere::quickNormalise()
{
    ZENTVQState* state = getState();
    if (state == nullptr || m_dataSource == nullptr || state->getSetting(indexApplicationState).getAsLong() != 0) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    ZENTCScanDataSource& cScans = *m_dataSource;
    const auto gate = std::int32_t(state->getSetting(indexQuickNormDateIndex).getUnsignedLong());
    if (!probeBoard(cScans, gate)) {
        return;
    }

    ZENTWaitCursor waitCursor;
    ZENTVQSetting result;
    suggest(ZENTVQSetting(instance, indexNormalise, unitPlain, false), result);

    const bool beepAlways = state->getSetting(indexBeepAlways).getBool();
    const double delaySeconds = state->getSetting(indexQuickNormDelay).convert(unitSeconds, false).getDouble();
    waitBeforeMeasuring(delaySeconds > 0.0 ? std::uint32_t(delaySeconds * 1000.0) : 0, beepAlways);

    const std::uint32_t first
        = state->getSetting(indexNormaliseStartElement).convert(unitPlain, false).getUnsignedLong();
    const std::uint32_t last = state->getSetting(indexNormaliseEndElement).convert(unitPlain, false).getUnsignedLong();
    const bool subset = state->getSetting(indexNormaliseSubset).getBool();
    ZENTVQNormalisationCalculator calculator;
    calculator.setDataSource(&cScans);
    if (subset) {
        calculator.setElementRange(std::int32_t(first), std::int32_t(last));
    }

    ZENTVQControlRR::Lock renderLock;
    const double limit = ZENTVQSharedSettings::readNormalisationLevel();
    ZENTSequence<double> corrections(0u);
    std::optional<const char*> refusal;
    try {
        calculator.calculate(gate, corrections, limit);
    } catch (ZENTExceptionVQNormalisationCalculatorClippedValues* e) {
        delete e;
        refusal = "QuickNormClippedValues";
    } catch (ZENTExceptionVQNormalisationCalculatorUntriggeredGate* e) {
        delete e;
        refusal = "QuickNormUntriggeredGate";
    }
    if (!refusal) {
        const double gain
            = ZENTVQSetting(instance).getCurrentSetting(indexGain).convert(unitDecibels, false).getDouble();
        refusal = checkCorrections(corrections, limit, gain);
    }
    if (refusal) {
        showMessage(ZENTMessageBox::styleExclamation, *refusal);
        return;
    }

    // The wizard keeps its own settings files: the operator saves the new
    // values there.
    if (ZENTVQSystemInfo::getIsWizardAvailable() && !ZENTVQSystemInfo::getIsWizardDialogOpen()) {
        showMessage(ZENTMessageBox::styleInformation, "QuickNormNoGINISave");
    }
    if (beepAlways) {
        ZENTSmartPointer2<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
        beeper->beep(subset ? doneSubsetHz : doneHz, doneBeepMs);
    }
    suggest(ZENTVQSetting(instance, indexNormalisationReset, unitMessage, true), result);
    // Correction i belongs to the element fired i-th.
    ZENTVQPingPong pingPong;
    pingPong.buildTables(*state);
    for (std::uint32_t i = 0; i < corrections.getSize(); ++i) {
        const std::int32_t element = pingPong.getSequenceElement(std::int32_t(i));
        suggest(ZENTVQSetting(instance, indexFirstNormalisationValue + element, unitDecibels, corrections.getAt(i)),
            result);
    }
    suggest(ZENTVQSetting(instance, indexNormalise, unitPlain, true), result);
    suggest(state->getSetting(indexAScanIndex), result);
    suggest(ZENTVQSetting(instance, indexQuickNormComplete, unitMessage, true), result);
}
