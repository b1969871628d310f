/*
 * Judges each proposed setting of the gates block and answers whether it may take effect. A
 * setting arrives in participate, and judge splits a gate setting's index into gate number and
 * property and hands it to the rule for that property. The rules read the other stored values
 * through the setting itself, so they judge the instance that the setting belongs to. Some rules
 * also propose dependent settings before they answer, and in most of these a refused proposal
 * refuses the original change too. The gate limit is read once at construction, while the count of
 * refused activations and the noted sampling frequency carry over from one call to the next.
 */
#include "ZENTVQStateParticipantGates.h"
#include "ZENTClassFactory.h"
#include "ZENTDeferredMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGateDependencies.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRules.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

using ZENTVQStateRules::getIsGateActive;
using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::log;
using ZENTVQStateRules::noGate;
using Gate = ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t activeIndex = 2593; // Gates.ActiveIndex
constexpr std::int32_t sampleFrequency = 2601; // Gates.SampleFrequency
constexpr std::int32_t deactivatedGate = 2611; // Gates.DeactGateIndex
constexpr std::int32_t gatesLockToTrigger = 2609; // Gates.LockToTrigger
constexpr std::int32_t gatesMaxPeakOverwrite = 2610; // Gates.MaxPeakOverwrite
// deactivate only reads these four: each flag is paired with the number of the gate it uses. The
// release itself is proposed through Gates.LockToTrigger and Gates.MaxPeakOverwrite above.
constexpr std::int32_t bScanLockToTrigger = 2507;
constexpr std::int32_t bScanLockToTriggerGate = 2508;
constexpr std::int32_t cScanMaxPeakOverwrite = 2976;
constexpr std::int32_t cScanMaxPeakGate = 2977;

constexpr std::int32_t firstGateSetting = ZENTVQGatesSettings::firstGateIndex;
// Inclusive, hence the -1 here and the <= in judge.
constexpr std::int32_t lastGateSetting
    = firstGateSetting + ZENTVQGatesSettings::gateCount * ZENTVQGatesSettings::settingsPerGate - 1;

constexpr std::int32_t unitCount = 1;

std::int32_t gateIndex(std::uint32_t gate, Gate k)
{
    return ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), k);
}

// The stored value of setting k of gate, in the instance of context.
std::uint32_t storedGateValue(const ZENTVQSetting& context, std::uint32_t gate, Gate k)
{
    return context.getCurrentSetting(gateIndex(gate, k)).getUnsignedLong();
}

// Runs in the constructor's initialiser list, so a ZENTException is turned into the default here
// instead of ending the construction.
std::uint32_t readMaxGates()
{
    // Starting from 0 means that a read which leaves the value untouched falls below 1 and ends as
    // the default.
    std::uint32_t value = 0;
    try {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        if (ini == nullptr) {
            return ZENTVQStateParticipantGates::defaultMaxGates;
        }
        ini->getUnsignedLong(ZENTString("CScan"), ZENTString("MaxGates"), value);
    } catch (ZENTException* e) {
        delete e;
        return ZENTVQStateParticipantGates::defaultMaxGates;
    }
    // An entry outside the range is replaced, not clamped to the nearer end: 3 stays 3, but 0 and
    // 9 both give 8.
    return value < 1 || value > ZENTVQStateParticipantGates::defaultMaxGates
        ? ZENTVQStateParticipantGates::defaultMaxGates
        : value;
}

bool getIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

ZENTVQStateParticipantGates::ZENTVQStateParticipantGates()
    : m_maxGates(readMaxGates())
{
    // Covers the whole gates block, so indices without a rule reach judge as well and are accepted
    // there.
    setIndexRange(m_indices, ZENTVQGatesState::block.first, ZENTVQGatesState::block.last);
}

bool ZENTVQStateParticipantGates::participate(const ZENTVQSetting& setting)
{
    // ZENTExceptions are thrown as pointers, so whoever catches one has to delete it. Any other
    // type of exception passes through to the caller.
    try {
        return judge(setting);
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
}

bool ZENTVQStateParticipantGates::judge(const ZENTVQSetting& setting)
{
    // The pointer is only tested here. It makes every setting fail until setState has been called,
    // even those whose rule would need no other value.
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantGatesMissingState;
    }
    const std::int32_t index = setting.getSettingIndex();
    if (index >= firstGateSetting && index <= lastGateSetting) {
        // The quotient of the offset is the gate and the remainder its property, which relies on
        // each gate having the same number of settings in the same order.
        const auto gate = std::uint32_t((index - firstGateSetting) / ZENTVQGatesSettings::settingsPerGate);
        const auto k = Gate((index - firstGateSetting) % ZENTVQGatesSettings::settingsPerGate);
        // Comes before the switch so that a forbidden change to gate 0 is refused before a rule
        // can propose anything. It also means that deactivate is never entered for gate 0.
        if (gate == 0 && !checkInterfaceGate(setting)) {
            return false;
        }
        switch (k) {
        case Gate::isActive:
            return setting.getBool() ? activate(setting, gate) : deactivate(setting, gate);
        case Gate::triggeredByIndex:
            return triggeredBy(setting);
        case Gate::endBy:
            return endBy(setting, gate);
        case Gate::velocity:
            // Start goes first, and if it is refused, width is not proposed and the velocity is
            // refused as well.
            if (!reproposeGateSetting(setting, Gate::start) || !reproposeGateSetting(setting, Gate::width)) {
                return false;
            }
            break;
        default:
            break;
        }
    }
    if (index == sampleFrequency && !onSampleFrequencyChange(setting)) {
        return false;
    }
    // The value is an index and the limit a count, hence the + 1: with a limit of 8, index 7 gives
    // 8 and passes, while 8 gives 9 and is refused. The sum is made in 64 bits because 0xFFFFFFFF
    // + 1 would wrap to 0 in 32 bits and pass.
    if (index == activeIndex && std::uint64_t(setting.getUnsignedLong()) + 1 > m_maxGates) {
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantGates::checkInterfaceGate(const ZENTVQSetting& setting) const
{
    // The interface gate's fixed values and the entry that a change logs.
    struct Fixed {
        Gate k;
        std::uint32_t value;
        const char16_t* refusal;
    };
    static constexpr Fixed fixed[] = {
        { Gate::isActive, 1, u"Participant Gates rejected disable of interface gates\n" },
        { Gate::triggeredByIndex, noGate, u"Participant Gates rejected Triggered By change on interface gate\n" },
        { Gate::endBy, noGate, u"Participant Gates rejected End Before change on interface gate\n" },
        { Gate::polarity, 1, u"Participant Gates rejected Polarity change on interface gate\n" },
        { Gate::amplitudePeak, 1, u"Participant Gates rejected Amp Peak change on interface gate\n" },
        { Gate::depthPeak, 1, u"Participant Gates rejected Depth Peak change on interface gate\n" },
        { Gate::depthFeature, 0,
            u"Participant Gates rejected Depth Feature (distance metric) change on interface gate\n" },
    };
    // No remainder is needed, as the caller has made sure that the index belongs to gate 0.
    const auto k = Gate(setting.getSettingIndex() - firstGateSetting);
    // A property without a row, such as start or width, is accepted, so the proposals made for a
    // new velocity or sampling frequency are not stopped here for gate 0.
    for (const Fixed& f : fixed) {
        if (f.k != k) {
            continue;
        }
        const std::uint32_t value = k == Gate::isActive ? std::uint32_t(setting.getBool()) : setting.getUnsignedLong();
        if (value != f.value) {
            log(levelNotice, f.refusal);
            return false;
        }
    }
    return true;
}

bool ZENTVQStateParticipantGates::activate(const ZENTVQSetting& setting, std::uint32_t gate)
{
    if (gate >= m_maxGates) {
        // The count is raised after the box is queued, so only the first refusal finds it at 0.
        // Nothing here sets it back, so the box is queued once for the life of the object.
        if (m_rejectedGateCount == 0) {
            queueRejectedGatesBox();
        }
        ++m_rejectedGateCount;
        return false;
    }
    // The trigger link is kept while a gate is inactive, so its target may have been switched off
    // in the meantime and has to be checked again on activation.
    const std::uint32_t trigger = storedGateValue(setting, gate, Gate::triggeredByIndex);
    if (trigger != noGate && !getIsGateActive(setting, trigger)) {
        log(levelNotice,
            u"Participant Gates rejected activate of gate %d because it is triggered by gate %d which is not active\n",
            gate, trigger);
        showGateMessage("ActivateGateRelativeGateInactive", gate, trigger, trigger);
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantGates::deactivate(const ZENTVQSetting& setting, std::uint32_t gate)
{
    // Only active gates hold this gate back; an inactive one may keep its link to it. Both
    // searches finish before the first proposal, so a refused switch-off leaves no side effects.
    for (std::uint32_t i = 0; i < ZENTVQStateRules::gateCount; ++i) {
        if (getIsGateActive(setting, i) && storedGateValue(setting, i, Gate::triggeredByIndex) == gate) {
            log(levelNotice,
                u"Participant Gates rejected deactivate of gate %d because gate %d is triggered by this gate\n", gate,
                i);
            showGateMessage("DeactivateGateRelativeGateInactive", gate, gate, i);
            return false;
        }
    }
    for (std::uint32_t i = 0; i < ZENTVQStateRules::gateCount; ++i) {
        if (getIsGateActive(setting, i) && storedGateValue(setting, i, Gate::endBy) == gate) {
            log(levelNotice, u"Participant Gates rejected deactivate of gate %d because gate %d is end by this gate\n",
                gate, i);
            showGateMessage("DeactivateGateEndByInactive", gate, gate, i);
            return false;
        }
    }
    const std::int32_t instance = setting.getInstanceIndex();
    // What follows from switching the gate off is proposed; whether it is
    // accepted does not decide the switch.
    propose(ZENTVQSetting(instance, deactivatedGate, unitCount, gate));
    // hasState comes first so that the lock is read only where the instance has that setting; the
    // gate number is then read only while the lock is on.
    if (setting.hasState(bScanLockToTrigger) && setting.getCurrentSetting(bScanLockToTrigger).getBool()
        && setting.getCurrentSetting(bScanLockToTriggerGate).getUnsignedLong() == gate) {
        propose(ZENTVQSetting(instance, gatesLockToTrigger, unitCount, false));
    }
    if (setting.hasState(cScanMaxPeakOverwrite) && setting.getCurrentSetting(cScanMaxPeakOverwrite).getBool()
        && setting.getCurrentSetting(cScanMaxPeakGate).getUnsignedLong() == gate) {
        propose(ZENTVQSetting(instance, gatesMaxPeakOverwrite, unitCount, false));
    }
    return true;
}

bool ZENTVQStateParticipantGates::triggeredBy(const ZENTVQSetting& setting)
{
    const std::uint32_t trigger = setting.getUnsignedLong();
    if (trigger == noGate) {
        return true;
    }
    // Numbers above the none value are refused before they can be used as a gate number in the
    // lookups below.
    if (trigger > noGate) {
        return false;
    }
    if (!getIsGateActive(setting, trigger)) {
        log(levelNotice, u"Participant Gates rejected triggered by of %d because triggerd by gate is not active\n",
            trigger);
        return false;
    }
    // Asked last, once the trigger is known to be an active gate in range. The check gets the
    // suggested setting and so can judge the chain with the new link in it.
    if (!ZENTVQGateDependencies::check(setting)) {
        log(levelNotice, u"Participant Gates rejected triggered by of %d because of dependency chain problem\n",
            trigger);
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantGates::endBy(const ZENTVQSetting& setting, std::uint32_t gate)
{
    const std::uint32_t ender = setting.getUnsignedLong();
    if (ender == noGate) {
        // Proposing none where none is stored changes nothing, so the width is left alone.
        if (storedGateValue(setting, gate, Gate::endBy) == noGate) {
            return true;
        }
        // Without an end-by gate the width alone ends the window again.
        return reproposeGateSetting(setting, Gate::width);
    }
    // The order matters: the range test keeps an invalid number away from the lookup, and the
    // dependency check runs only for an active gate. Unlike a trigger, gate 0 is refused here, and
    // no log entry is written.
    return ender != 0 && ender < noGate && getIsGateActive(setting, ender) && ZENTVQGateDependencies::check(setting);
}

bool ZENTVQStateParticipantGates::reproposeGateSetting(const ZENTVQSetting& setting, std::int32_t offset)
{
    // Takes the gate from the index of the setting being judged, so it may be called only for a
    // setting inside the gate range.
    const std::int32_t gate = (setting.getSettingIndex() - firstGateSetting) / ZENTVQGatesSettings::settingsPerGate;
    // Proposes the stored value as it is; the aim is to have it judged again under the changed
    // conditions, not to change it.
    return propose(setting.getCurrentSetting(ZENTVQGatesSettings::gateSettingIndex(gate, Gate(offset))));
}

bool ZENTVQStateParticipantGates::onSampleFrequencyChange(const ZENTVQSetting& setting)
{
    // False means that there is nothing to rescale, and the frequency is accepted without any
    // proposal.
    if (!m_changer.noteSampleFrequency(setting)) {
        return true;
    }
    // Inactive gates are rescaled too, so their start and width already fit the frequency when
    // they are switched on later.
    for (std::uint32_t gate = 0; gate < ZENTVQStateRules::gateCount; ++gate) {
        for (Gate k : { Gate::start, Gate::width }) {
            if (!propose(m_changer.rescaleToPoints(setting.getCurrentSetting(gateIndex(gate, k))))) {
                // Leaves both loops at once; participate catches it and refuses the new frequency.
                throw new ZENTExceptionVQStateParticapantGatesMissingState;
            }
        }
    }
    return true;
}

void ZENTVQStateParticipantGates::queueRejectedGatesBox()
{
    // Shown from the main frame's timer once this mediation is over; it
    // deletes itself.
    new ZENTDeferredMessageBox<ZENTVQControlRR::Lock>(ZENTMessageBox::styleInformation,
        ZENTString(u"Some gates are rejected because they are larger than the allowed maximum gates\n"));
}

void ZENTVQStateParticipantGates::showGateMessage(const char* key, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Declared before the box and so released after it: the lock is held until the user has closed
    // the box and the box is destroyed.
    ZENTVQControlRR::Lock lock;
    const ZENTString text
        = formatGateMessage(getMessageBoxText(ZENTString(key)), std::int32_t(a), std::int32_t(b), std::int32_t(c));
    std::unique_ptr<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleInformation, text);
}

// Rebuilds each directive instead of passing the whole text to format, because the text comes from
// outside the program: a %s or a fourth %d would make format read an argument that is not there.
// For example, "Gate %d needs %ld, 100%%" with 3, 1, 1 gives "Gate 3 needs 1, 100%".
ZENTString ZENTVQStateParticipantGates::formatGateMessage(
    const ZENTString& text, std::int32_t a, std::int32_t b, std::int32_t c)
{
    const std::int32_t numbers[] = { a, b, c };
    std::uint32_t used = 0;
    const std::uint32_t length = text.getLength();
    ZENTString result;
    std::uint32_t i = 0;
    while (i < length) {
        const char16_t ch = text.getCharacter(i);
        if (ch != u'%') {
            result.appendCharacter(ch);
            ++i;
            continue;
        }
        if (i + 1 < length && text.getCharacter(i + 1) == u'%') {
            result.appendCharacter(u'%');
            i += 2;
            continue;
        }
        // Flags, up to two digits of width, a precision of up to two
        // digits, length modifiers (dropped: the numbers are 32-bit), and
        // the conversion.
        std::uint32_t j = i + 1;
        std::u16string directive = u"%";
        while (j < length && std::u16string_view(u"-+ #0").find(text.getCharacter(j)) != std::u16string_view::npos) {
            directive += text.getCharacter(j++);
        }
        bool fits = true;
        // Takes all digits, even too many, so that j still reaches the conversion character. fits
        // stays false once either number is too long: "%100d" has three digits and is left as
        // written. Leading zeros were already taken as flags, so "%08d" has a width of one digit.
        const auto digits = [&] {
            std::uint32_t n = 0;
            while (j < length && getIsDigit(text.getCharacter(j))) {
                directive += text.getCharacter(j++);
                ++n;
            }
            fits = fits && n <= 2;
        };
        digits();
        if (j < length && text.getCharacter(j) == u'.') {
            directive += text.getCharacter(j++);
            digits();
        }
        for (;;) {
            if (j < length && (text.getCharacter(j) == u'h' || text.getCharacter(j) == u'l')) {
                ++j;
            } else if (j + 2 < length && text.getCharacter(j) == u'I'
                && (text.mid(j + 1, 2) == u"64" || text.mid(j + 1, 2) == u"32")) {
                j += 3;
            } else {
                break;
            }
        }
        const bool integer
            = j < length && std::u16string_view(u"diuoxX").find(text.getCharacter(j)) != std::u16string_view::npos;
        // The test of used keeps the index below within the three numbers. A directive that is
        // left as written uses up no number, so the next integer directive still gets it.
        if (!integer || !fits || used == 3) {
            // Written as it stands, up to the conversion character.
            const std::uint32_t end = j < length ? j + 1 : length;
            // A lone "%" at the end of the text is copied too, since end is then the text's
            // length. As end is at least i + 1, the loop moves on in every case.
            result += text.mid(i, end - i);
            i = end;
            continue;
        }
        directive += text.getCharacter(j);
        ZENTString formatted;
        formatted.format(directive.c_str(), numbers[used++]);
        result += formatted;
        i = j + 1;
    }
    return result;
}
