#pragma once

// The setting side of every widget that changes one setting of a sphere
// dialog. A widget class derives first from its toolkit widget and second
// from this mixin, so a dialog finds the mixin of any child by a dynamic
// cast. The mixin binds the widget to one setting of one instance (the
// instance index, the setting index, the display unit and the state that
// holds the setting), keeps the setting's current limits converted into the
// display unit, a step for stepping widgets and the decimals for texts, and
// is the one path by which a widget changes its setting: suggest, which
// records the setting for the macro player and offers it to the negotiators
// the dialog connected to the mixin's suggester part.
//
// Binding order (as a control dialog adds a control): setInstanceIndex,
// then for stepping widgets setStep and setDecimals, bind with refreshRange
// false, setState, refreshRange, then create. create refuses an incomplete
// binding (unit 0, setting index -1 or instance 0). A live widget may be
// bound again at any time (unit domain switch, group switch).
//
// The mixin owns its three values; the state is not owned. User-interface
// thread only.

#include "ZENTException.h"
#include "ZENTVQStateSuggester.h"
#include "ZENTVQValue.h"

#include <cstdint>

class ZENTVQState;

class ZENTVQStateGUISuggester : public ZENTVQStateSuggester {
public:
    ZENTVQStateGUISuggester() = default;
    virtual ~ZENTVQStateGUISuggester() = default;

    ZENTVQStateGUISuggester(const ZENTVQStateGUISuggester&) = delete;
    ZENTVQStateGUISuggester& operator=(const ZENTVQStateGUISuggester&) = delete;

    // The binding check. Each widget class overrides create once, and that
    // override serves both its toolkit widget's create and this one: it
    // creates the widget, calls this check, then connects its handlers.
    // Throws ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation while
    // the unit is 0, the setting index -1 or the instance index 0.
    virtual void create();
    // Nothing to release.
    virtual void destroy();
    // Shows a value already in the display unit, suggesting nothing.
    virtual void showValue(ZENTVQValue value) = 0;
    // Stores the unit and the setting index; refreshes the range when asked.
    virtual void bind(std::int32_t unit, std::int32_t settingIndex, bool refreshRange);
    // Re-reads the minimum and maximum of the setting from the state, a
    // limit pending in the current mediation in place of the stored one,
    // converted into the display unit. Does nothing without a state; a
    // conversion without a rule throws
    // ZENTExceptionVQSettingUnsupportedConversion.
    virtual void refreshRange();
    virtual void setState(ZENTVQState* state);
    // Stored as a plain value, in the display unit.
    virtual void setStep(ZENTValue step);

    // Offers a setting built by the widget: records it for the macro player
    // (a recording failure is not caught), then lets the connected
    // negotiators decide. True when they accepted, with result holding the
    // accepted (possibly adjusted) setting. No exception of the mediation
    // leaves: a ZENTException (a missing negotiator included) is a refusal;
    // anything else shows the internal-error box under the render lock and
    // writes a level-4 log line, and is a refusal too. While it runs,
    // getIsSuggesting is true, so the dialog's refreshes pass this widget by.
    bool suggest(const ZENTVQSetting& proposed, ZENTVQSetting& result);
    // Shows the state's stored value of the setting in the display unit.
    // Does nothing without a state.
    void refreshValue();

    bool getIsSuggesting() const { return m_suggesting; }
    std::int32_t getUnit() const { return m_unit; }
    std::int32_t getSettingIndex() const { return m_settingIndex; }
    ZENTVQValue getMinimum() const { return m_minimum; }
    ZENTVQValue getMaximum() const { return m_maximum; }
    ZENTVQValue getStep() const { return m_step; }
    std::int32_t getInstanceIndex() const { return m_instanceIndex; }
    std::int32_t getDecimals() const { return m_decimals; }
    // The decimals a value is shown with: the widget's, or up to 3 for a
    // value other than 0 that they would show as 0 (the smallest range,
    // 0.03 mm, is not "0.0mm").
    std::int32_t getDecimalsFor(const ZENTValue& value) const;
    // Named apart from the toolkit widgets' own getState (a switch's).
    ZENTVQState* getBoundState() const { return m_state; }
    void setInstanceIndex(std::int32_t instanceIndex) { m_instanceIndex = instanceIndex; }
    void setDecimals(std::int32_t decimals) { m_decimals = decimals; }

    static constexpr const char16_t* internalErrorText
        = u"An internal error has occurred in ZENTVQStateSuggester::suggest. The subsequent behaviour of the "
          u"program is undefined.";

protected:
    // The committed setting of the bound index, as the widgets show it when
    // their suggestion was refused.
    ZENTVQSetting getCommittedSetting() const;
    // For a widget bound again from the bound unit to unit (a switch between
    // metric and imperial): how many of the bound unit make one of unit
    // (25.4 from millimetres to inches), or 0 when nothing is to be rescaled
    // (the same unit, no unit bound yet, a setting that is not a
    // floating-point number in unit, or no finite factor). The decimals
    // rescaled by it, so that the new unit tells values apart as finely as
    // the old one did: one more per tenfold, at most 3 and at least 0.
    double getRebindFactor(std::int32_t unit, std::int32_t settingIndex) const;
    static std::int32_t rescaledDecimals(std::int32_t decimals, double factor);

    // Raises a flag (a widget's updating flag, the suggesting flag) for a
    // scope and puts it back on every way out, so a display step that
    // throws leaves the widget live.
    class Updating {
    public:
        explicit Updating(bool& flag)
            : m_flag(flag)
            , m_previous(flag)
        {
            m_flag = true;
        }
        ~Updating() { m_flag = m_previous; }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;

    private:
        bool& m_flag;
        bool m_previous;
    };

private:
    void reportInternalError();

    bool m_suggesting = false;
    std::int32_t m_unit = 0;
    std::int32_t m_settingIndex = -1;
    ZENTVQValue m_minimum;
    ZENTVQValue m_maximum;
    ZENTVQValue m_step;
    std::int32_t m_instanceIndex = 0;
    ZENTVQState* m_state = nullptr; // not owned
    std::int32_t m_decimals = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation, ZENTException,
    "ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation")
