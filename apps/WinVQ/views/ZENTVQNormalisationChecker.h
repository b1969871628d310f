#pragma once

// Whether the normalisation values of the probe's elements (shared settings
// 42 to 169, in dB) are to be cleared before the settings of another probe
// configuration are applied: one question to the operator, asked only when
// some value is not zero and no fixed window layout is in use.
//
// While a WithinCheck exists the question is not asked, so that a load that
// has already asked (or must not ask, such as an import of a settings file)
// can apply its settings undisturbed. The suppression is one plain flag, not
// a count: of two overlapping WithinCheck objects, the first one destroyed
// ends it.
//
// User-interface thread only; the flag is not locked.

#include "ZENTObject.h"

#include <cstdint>

class ZENTVQSetting;

class ZENTVQNormalisationChecker : public ZENTObject {
public:
    // The answers of the query.
    static constexpr std::uint32_t resultNotAsked = 0;
    static constexpr std::uint32_t resultKeep = 1;
    static constexpr std::uint32_t resultClear = 2;
    static constexpr std::uint32_t resultOther = 3;

    // Suppresses the question from its construction to its destruction.
    class WithinCheck {
    public:
        WithinCheck();
        virtual ~WithinCheck();
        WithinCheck(const WithinCheck&) = delete;
        WithinCheck& operator=(const WithinCheck&) = delete;
    };

    // Asks, for the instance the specifier names, whether the non-zero
    // normalisation values are to be cleared: resultNotAsked when
    // suppressed, when the instance's View (69941) is a fixed layout (above
    // 18) or when every value is within +-0.005 dB; otherwise the yes/no box
    // with the text of MessageBox key "ClearNormalisationValues", shown
    // under the render lock: Yes gives resultClear, No resultKeep, anything
    // else resultOther. A missing key or setting throws the INI file's or
    // the settings model's exception; the flag is never touched here.
    static std::uint32_t queryClearNormalisationValuesStatic(const ZENTVQSetting& instanceSpecifier);

    static bool getIsSuppressed();
};
