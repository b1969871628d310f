/*
 * Carries a widget's change to the negotiators, and the state's value and limits back to the
 * widget. The setters and bind fill in the binding, create refuses it while incomplete, and
 * refreshRange and refreshValue read the state through it, converting into the display unit.
 * suggest goes the other way and turns a failed mediation into a refusal. getRebindFactor measures
 * from the unit still bound, so it has to be asked before bind replaces that unit.
 */
#include "ZENTVQStateGUISuggester.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <cmath>

void ZENTVQStateGUISuggester::create()
{
    // The state is not part of this check; without one the refreshes return early.
    if (m_unit == 0 || m_settingIndex == -1 || m_instanceIndex == 0) {
        throw new ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation;
    }
}

void ZENTVQStateGUISuggester::destroy() { }

void ZENTVQStateGUISuggester::bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange)
{
    m_unit = unit;
    m_settingIndex = settingIndex;
    if (refreshRange) {
        // Both fields are stored first because the refresh reads them. The parameter hides the
        // method of the same name, hence this->.
        this->refreshRange();
    }
}

double ZENTVQStateGUISuggester::getRebindFactor(std::int32_t unit, std::int32_t settingIndex) const
{
    if (unit == m_unit || m_unit == 0) {
        return 0.0;
    }
    const std::uint32_t type
        = ZENTVQSetting(m_instanceIndex).getCurrentSetting(settingIndex).convert(unit, false).getType();
    if (type != ZENTValue::typeFloat && type != ZENTValue::typeDouble) {
        return 0.0;
    }
    const ZENTVQSetting one = type == ZENTValue::typeFloat
        ? ZENTVQSetting(m_instanceIndex, settingIndex, m_unit, ZENTValue(1.0f))
        : ZENTVQSetting(m_instanceIndex, settingIndex, m_unit, ZENTValue(1.0));
    const ZENTVQSetting oneInNewUnit = one.convert(unit, false);
    const double converted = type == ZENTValue::typeFloat ? double(oneInNewUnit.getFloat()) : oneInNewUnit.getDouble();
    // One old unit is converted and inverted: 1 mm is about 0.03937 inches, which gives 25.4. A
    // zero conversion makes this infinite, and the check below turns that into 0.
    const double factor = 1.0 / converted;
    return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

std::int32_t ZENTVQStateGUISuggester::getDecimalsFor(const ZENTValue& value) const
{
    double number = 0.0;
    if (value.getType() == ZENTValue::typeDouble) {
        number = value.getDouble();
    } else if (value.getType() == ZENTValue::typeFloat) {
        number = double(value.getFloat());
    }
    // With 1 decimal, 0.03 is below 0.05 and gets a second; it is not below 0.005, so the loop
    // stops at 2. Types other than float and double leave number at 0 and keep the widget's
    // decimals.
    std::int32_t decimals = m_decimals;
    while (decimals < 3 && number != 0.0 && std::fabs(number) < 0.5 * std::pow(10.0, -decimals)) {
        ++decimals;
    }
    return decimals;
}

std::int32_t ZENTVQStateGUISuggester::rescaledDecimals(std::int32_t decimals, double factor)
{
    // For 25.4 the logarithm 1.40 truncates to 1 and the extra step makes 2, so 1 decimal becomes
    // 3; for 1/25.4 the change is -2 and 3 becomes 1. The factor must be above 0, so a caller has
    // to sort out getRebindFactor's 0 first.
    const std::int32_t scaled
        = decimals + static_cast<std::int32_t>(std::trunc(std::log10(factor))) + (factor > 1.0 ? 1 : -1);
    return std::clamp(scaled, 0, 3);
}

void ZENTVQStateGUISuggester::refreshRange()
{
    if (m_state == nullptr) {
        return;
    }
    const std::int32_t instance = m_state->getInstanceSphereIndex();
    const std::int32_t storedUnit = m_state->getSetting(m_settingIndex).getUnit();
    ZENTVQValue limit;
    m_state->getMinimum(limit, m_settingIndex, true);
    const ZENTVQValue minimum = ZENTVQSetting(instance, m_settingIndex, storedUnit, limit).convert(m_unit, false);
    m_state->getMaximum(limit, m_settingIndex, true);
    const ZENTVQValue maximum = ZENTVQSetting(instance, m_settingIndex, storedUnit, limit).convert(m_unit, false);
    // Both converted before either is stored: a failed conversion keeps the
    // range as it was.
    m_minimum = minimum;
    m_maximum = maximum;
}

void ZENTVQStateGUISuggester::setState(ZENTVQState* state)
{
    m_state = state;
}

void ZENTVQStateGUISuggester::setStep(ZENTValue step)
{
    m_step = ZENTVQValue(step);
}

bool ZENTVQStateGUISuggester::suggest(const ZENTVQSetting& proposed, ZENTVQSetting& result)
{
    Updating suggesting(m_suggesting);
    // A player that was never made is not recording; asking would make one.
    if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
        // Passed on before the answer is known, so refused proposals reach the player too.
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(proposed);
    }
    bool internalError = false;
    try {
        return ZENTVQStateSuggester::suggest(proposed, result);
    } catch (ZENTException* exception) {
        // Logged when it was made; for the widget it is a refusal.
        delete exception;
        return false;
    } catch (...) {
        internalError = true;
    }
    // Outside the handler, so that the box runs no nested message loop
    // inside an exception handler.
    if (internalError) {
        reportInternalError();
    }
    return false;
}

void ZENTVQStateGUISuggester::reportInternalError()
{
    {
        // The inner scope destroys the box, then releases the render lock, before the log is
        // written.
        ZENTVQControlRR::Lock renderLock;
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, ZENTString(internalErrorText));
    }
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(ZENTSysLogSingleton::levelError, u"Non-ZENT exception caught in ZENTVQStateSuggester::suggest.\n");
    }
}

void ZENTVQStateGUISuggester::refreshValue()
{
    if (m_state == nullptr) {
        return;
    }
    showValue(m_state->getSetting(m_settingIndex).convert(m_unit, false));
}

ZENTVQSetting ZENTVQStateGUISuggester::getCommittedSetting() const
{
    // Goes by the instance index, so it needs no bound state; the result is not converted to the
    // display unit here.
    return ZENTVQSetting(m_instanceIndex).getCurrentSetting(m_settingIndex);
}
