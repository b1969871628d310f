#pragma once

// The unit of change of the settings model: a value (ZENTVQValue) with its
// unit code, the global index of the setting it sets and the index of the
// instance (scan set-up) it belongs to. Widgets suggest settings, mediation
// carries them, states store them, other threads post them and the macro
// player writes and reads them as text.
//
//   unit            -1 or 0 to 48 (see getUnitName)
//   setting index   the global index of a value, minimum or maximum; 0 in a
//                   default setting, -1 in an instance specifier
//   instance index  0 none, 1 the application, 2 and up the instance spheres
//
// An instance specifier (ZENTVQSetting(instance)) names an instance only:
// the registry and lookup operations are called on one.
//
// This class also keeps the process-wide parts of the model: the registry of
// state blocks by instance (registerState, findState ...), the setting-name
// table (setName, getFullName, indexFromName ...) and the unit domain. The
// registry and the names are guarded by ZENTVQSettingsLock, so the lookups
// and the copying readers (getCurrentSetting, getValueSetting, getValue ...)
// may run on any thread; registering, naming and storing run on the
// user-interface thread. A setting itself is a plain value, not locked.

#include "ZENTObject.h"
#include "ZENTVQValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class ZENTString;
class ZENTVQState;

class ZENTVQSetting : public ZENTVQValue {
public:
    // The process-wide table of short setting names, one entry per global
    // index 0 to 70583, shared by all instances. Names are UTF-8, at most
    // 127 bytes (longer ones are cut at a character boundary). Minimum and
    // maximum indices stay unnamed; an index outside the table has no name.
    class NameStore : public ZENTObject {
    public:
        static constexpr std::int32_t entryCount = 70584;

        NameStore();
        ~NameStore() override;

        // Replaces the name of index; ignored for an index outside the table.
        void set(std::int32_t index, const ZENTString& name);
        // Removes the name of index.
        void clear(std::int32_t index);
        // The name of index, or null when it has none.
        const std::string* get(std::int32_t index) const;

    private:
        std::vector<std::optional<std::string>> m_names;
    };

    // The table every operation uses.
    static NameStore& getNameStore();

    // A default value (signed 32-bit 0, kind -1), unit 0, setting index 0,
    // instance index 0.
    ZENTVQSetting() = default;
    // An instance specifier: a default value, unit 0, setting index -1.
    explicit ZENTVQSetting(std::int32_t instanceIndex);

    // Typed settings: (instance, setting index, unit, value). The unit must
    // suit the type, else ZENTExceptionVQSettingInvalidUnit:
    //   unsigned 32-bit  1 2 6 13-16 24-27 29-34 36 42 44 45
    //   unsigned 64-bit  17
    //   signed 32-bit    1 6 13-16 39
    //   float            -1
    //   double           0 1 3 4 5 7-12 18-23 35 37 38 40 41 43 46-48
    //   bool             1 28
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::uint32_t value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::uint64_t value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, std::int32_t value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, float value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, double value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, bool value);

    // Unchecked units: the value and kind as given; a ZENTValue is plain.
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, const ZENTVQValue& value);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, const ZENTValue& value);
    // One per reference kind, chosen by the pointer's type.
    template <typename T>
    requires ZENTVQReferenceRole<std::remove_cv_t<T>> ZENTVQSetting(
        std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, T* reference)
        : ZENTVQValue(reference)
        , m_unit(unit)
        , m_settingIndex(settingIndex)
        , m_instanceIndex(instanceIndex)
    {
    }
    template <typename T>
    requires(!ZENTVQReferenceRole<std::remove_cv_t<T>>) ZENTVQSetting(std::int32_t, std::int32_t, std::int32_t, T*)
    = delete;
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x7x16 fields);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x16 fields);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField9x7x16u fields);
    ZENTVQSetting(std::int32_t instanceIndex, std::int32_t settingIndex, std::int32_t unit, PackedField10x10 fields);

    // From a macro line: the setting that the full name ("State.Name")
    // denotes in the instance, with the stored setting's unit, its value
    // read from valueText as the stored setting's kind and type. Throws what
    // indexFromName, getValueSetting and setFromString throw; nothing is
    // made then.
    ZENTVQSetting(std::int32_t instanceIndex, const ZENTString& fullName, const ZENTString& valueText);

    ZENTVQSetting(const ZENTVQSetting& other) = default;
    ZENTVQSetting& operator=(const ZENTVQSetting& other) = default;
    ~ZENTVQSetting() override = default;

    std::int32_t getUnit() const { return m_unit; }
    std::int32_t getSettingIndex() const { return m_settingIndex; }
    std::int32_t getInstanceIndex() const { return m_instanceIndex; }
    void setUnit(std::int32_t unit) { m_unit = unit; }
    void setSettingIndex(std::int32_t settingIndex) { m_settingIndex = settingIndex; }

    // The current value, minimum or maximum of this setting's index, as the
    // state holding it stores it (the pending temporary setting when
    // useTemporary is set and one is pending, converted to the stored unit).
    // Only the plain value goes into result, which is returned.
    ZENTValue& getValue(ZENTValue& result, bool useTemporary) const;
    ZENTValue& getMinimum(ZENTValue& result, bool useTemporary) const;
    ZENTValue& getMaximum(ZENTValue& result, bool useTemporary) const;

    // The registry of this setting's instance. Registering appends; states
    // are searched in registration order. The registry never owns a state.
    // Any instance index from 0 up may register; a negative one throws
    // ZENTExceptionSequenceInvalidIndex.
    void registerState(ZENTVQState* state) const;
    // Throws ZENTExceptionVQSettingMissingState when the state is not there.
    void unregisterState(ZENTVQState* state) const;
    // The first registered state whose block holds index. Throws
    // ZENTExceptionVQSettingMissingInstanceSpecifier for instance 0 and
    // ZENTExceptionVQSettingMissingSetting when none holds it.
    ZENTVQState* findState(std::int32_t index) const;
    ZENTVQState* getState(std::int32_t index) const { return findState(index); }
    // Whether findState would find a state; never throws.
    bool hasState(std::int32_t index) const;
    // The first registered state of that name (the state name's case flag
    // decides whether case counts). Throws
    // ZENTExceptionVQSettingMissingInstanceSpecifier for instance 0 and
    // ZENTExceptionVQSettingMissingState when there is none.
    ZENTVQState* findStateByName(const ZENTString& stateName) const;

    // Copies of stored settings, taken under the lock: the setting at
    // exactly index, and the value, minimum and maximum setting of the
    // triple index belongs to.
    ZENTVQSetting getCurrentSetting(std::int32_t index) const;
    ZENTVQSetting getValueSetting(std::int32_t index) const;
    ZENTVQSetting getMinimumSetting(std::int32_t index) const;
    ZENTVQSetting getMaximumSetting(std::int32_t index) const;

    // The value as text with the unit's name appended. Floating-point values
    // get `decimals` decimals; packed kinds give their stored word in
    // hexadecimal; kind 1 its text. Kinds 0 and 5 and other references throw
    // ZENTExceptionVQSettingStringConversionFailUnsupportedType.
    ZENTString& toString(ZENTString& result, std::int32_t decimals) const;
    // Sets the value from text read as a value of that kind and type tag;
    // a number is read by readNumber in this setting's unit. A kind-1 text
    // becomes a text of its own that lives for the rest of the program
    // (equal texts share one). Throws
    // ZENTExceptionVQSettingSetFromStringFailBadString for text that does
    // not read and ZENTExceptionVQSettingSetFromStringFailUnsupportedType
    // for kinds 0 and 5 and type tag 6.
    void setFromString(std::int32_t kind, std::uint32_t type, const ZENTString& text);
    // A number read from a value text in unit: after leading blanks a
    // decimal number (sign, fraction, exponent), then perhaps blanks and the
    // unit's name, which for hertz, seconds, metres and m/s may carry
    // another decimal prefix (k or K, M, G, c, m, u or the micro sign, n):
    // 0.5kHz is 500 in Hz and 0.5 in KHz, 1500um is 1.5 in mm. Other
    // trailing text is ignored. The result has the type tag type (unsigned
    // or signed 32-bit, unsigned 64-bit, float or double): an integer drops
    // the fraction, and a number beyond the type's range becomes the end of
    // the range it lies beyond (-3 is 0 unsigned), so that bounds checks
    // bring it to the setting's minimum or maximum. Nothing when the text
    // starts with no number (infinities and NaN included) or for another
    // type.
    static std::optional<ZENTValue> readNumber(const ZENTString& text, std::int32_t unit, std::uint32_t type);
    // A value as the operator types it into a box shown in unit: as
    // readNumber, but nothing when any text follows the number other than
    // the unit's name (its letters in any case) or its name under another
    // decimal prefix; "0.5kHz" in a box of millimetres, "2 of 3" and "9y"
    // are not values of the box.
    static std::optional<ZENTValue> readEntry(const ZENTString& text, std::int32_t unit, std::uint32_t type);

    // This value plus or minus the operand, read in this value's type; the
    // result (a plain value) has this setting's instance, index and unit.
    // Two bools give a signed 32-bit count.
    ZENTVQSetting& add(ZENTVQSetting& result, const ZENTValue& operand) const;
    ZENTVQSetting& subtract(ZENTVQSetting& result, const ZENTValue& operand) const;

    // The readings unit conversion needs, from this setting's instance: the
    // sampling frequency in hertz (shared setting 4), the C-scan pitch along
    // U in metres (2973), and the sound velocity in m/s of this setting (its
    // gate's velocity for the gate settings 2613 to 2716, else the default
    // material velocity 174).
    double getSampleFrequencyHz(bool useTemporary) const;
    double getPitchUMetres(bool useTemporary) const;
    double getVelocityMetresPerSecond(bool useTemporary) const;

    // The process-wide unit domain (0 metric, 1 imperial) and the deferred
    // one (-1 when none).
    static void setUnitDomain(std::int32_t domain);
    static std::int32_t getUnitDomain();
    static void setDeferredUnitDomain(std::int32_t domain);
    static std::int32_t getDeferredUnitDomain();

    // The display name of a unit code 0 to 48 (empty for an unnamed unit and
    // for any other code).
    static ZENTString getUnitName(std::int32_t unit);
    // The unit in which a value of unit is shown in a unit domain (0 metric,
    // 1 imperial): millimetres and metres become inches in the imperial
    // domain, inches millimetres in the metric one, and likewise dB/mm and
    // dB/in, m/s and in/us, and the water-path millimetres and inches. Any
    // other unit, or a unit already of the domain, comes back unchanged.
    static std::int32_t getCounterpartUnit(std::int32_t domain, std::int32_t unit);
    // This setting in another unit: same instance and index, the target
    // unit, the converted value. Conversions of lengths to samples, grid
    // indices and array elements read the instance's sampling frequency,
    // sound velocity, pitches and element pitch (their pending temporary
    // settings where useTemporary says so), and those to screen pixels the
    // displays' pixel sizes. Integer results round halves away from zero or
    // truncate; a result beyond 64 bits saturates, NaN gives 0, and the low
    // 32 bits are kept (a negative result in an unsigned unit keeps its
    // pattern). Throws ZENTExceptionVQSettingUnsupportedConversion for a
    // pair without a rule, the typed getter's exception for a value not of
    // its unit's type, and the lookups' exceptions for a missing context
    // setting.
    ZENTVQSetting convert(std::int32_t targetUnit, bool useTemporary) const;
    // Whether convert has a rule from one unit to the other (a unit to
    // itself always); the value's type and context may still fail it.
    static bool hasConversion(std::int32_t fromUnit, std::int32_t toUnit);

    // Names (the table above). setName names this setting's own index.
    void setName(const ZENTString& name) const;
    ZENTString& getSettingName(ZENTString& result, std::int32_t index) const;
    // "State.Name" of index in this instance: the holding state's name, a
    // dot and the stored name ("undefined" when it has none), or
    // "unknownState.undefined" when no state holds index. Never throws for a
    // missing state.
    ZENTString& getFullName(ZENTString& result, std::int32_t index) const;
    // The index a full name denotes: the state named by the text before the
    // first dot, the name after the last dot. Throws what findStateByName
    // and findIndexByName throw.
    std::int32_t indexFromName(const ZENTString& fullName) const;
    // The lowest index in [first, last] with exactly that name; throws
    // ZENTExceptionVQStateInvalidInternalSetting when there is none.
    std::int32_t findIndexByName(const ZENTString& name, std::int32_t first, std::int32_t last) const;

private:
    // The rules of convert, with the context settings they read.
    class Converter;

    ZENTVQSetting readContextSetting(std::int32_t index, bool useTemporary) const;

    std::int32_t m_unit = 0;
    std::int32_t m_settingIndex = 0;
    std::int32_t m_instanceIndex = 0;
};
