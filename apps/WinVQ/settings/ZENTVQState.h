#pragma once

// A state block: the stored settings of one contiguous block [first, last]
// of an instance's global setting indices. The block is split into three
// equal thirds, values, minimums and maximums, so the value at index v has
// its minimum at v + n and its maximum at v + 2n (n = getValueCount()).
// Each sphere of an instance owns one state; the instance's master state
// (a subclass) spans every index and holds the definitions the sphere states
// copy. Concrete states give the index of their "SuggestAllInProgress" flag.
//
// Life: construct; setName; setBlock; setInstanceSphereIndex;
// setMasterState (unless instance 1); init (the concrete init calls this
// base init, fills the block and registers); use; cleanup; destroy. The
// destructor of a concrete state calls its cleanup; this base also leaves
// the registry on destruction, so the registry never keeps a dead state.
//
// Threads: states are written on the user-interface thread only, each
// writer under ZENTVQSettingsLock. The readers returning references are for
// that thread (or for code holding the lock); other threads read through
// the copying readers of ZENTVQSetting. The state owns its settings and its
// configuration handle, never its master.
//
// Roles in mediation: the state is the ante recipient of its sphere's
// mediator (anteAccept stores each committed setting in the stored unit)
// and a suggester, through which suggestAll offers every setting of the
// block again.

#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <unordered_map>
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateAnteRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <type_traits>

class ZENTVQMasterState;

// False for the units a suggest-all leaves out, because no bound applies to
// them: command switches and suggest-all flags (28), and the units 35, 36
// and 38; true for every other unit.
bool isRangedUnit(std::int32_t unit);

class ZENTVQState : public ZENTObject, public ZENTVQStateAnteRecipient, public ZENTVQStateSuggester {
public:
    ZENTVQState();
    ~ZENTVQState() override;

    ZENTVQState(const ZENTVQState&) = delete;
    ZENTVQState& operator=(const ZENTVQState&) = delete;

    // Defines index as a copy of sourceIndex's definition (type, kind, unit,
    // value, bounds and short name), taken from the registered state of this
    // state's instance that holds sourceIndex.
    virtual void defineSetting(std::int32_t index, std::int32_t sourceIndex);
    // Offers every stored setting of the block (values, minimums and
    // maximums) to the connected negotiators again, each with its stored
    // setting receiving the adjusted result, under this state's raised
    // "SuggestAllInProgress" flag. Settings of units that isRangedUnit
    // rejects are left out, and so are millimetre settings while the scan
    // configuration's position-capture device is the two-dimensional
    // encoder. A refused suggestion throws
    // ZENTExceptionVQStateInvalidInternalSetting. Only the outermost call
    // raises and lowers the flag; it lowers it on every way out, so a
    // failed suggest-all never leaves later ones looking nested.
    virtual void suggestAll();
    // The base part of every init: checks the instance and master and makes
    // last + 1 - first default settings, temporary settings and cleared
    // flags. Throws ZENTExceptionVQStateMissingInstanceSphereIndex without an
    // instance and ZENTExceptionVQStateMissingMasterState for an instance
    // other than 1 without a master.
    virtual void init();
    // Leaves the instance's registry.
    virtual void cleanup();
    // The index of this state's boolean "SuggestAllInProgress" setting.
    virtual std::int32_t getSuggestAllFlagIndex() = 0;

    // The block. Throws ZENTExceptionVQStateInvalidFirstLastRange (nothing
    // stored) unless last - first + 1 is a positive multiple of 3.
    void setBlock(std::int32_t first, std::int32_t last);
    std::int32_t getFirst() const { return m_first; }
    std::int32_t getLast() const { return m_last; }
    std::int32_t getValueCount() const { return m_valueCount; }
    std::int32_t getMaximumOffset() const { return m_maximumOffset; }

    // The name is read by lookups on other threads, so it changes under the
    // settings lock.
    void setName(const ZENTString& name);
    const ZENTString& getName() const { return m_name; }
    void setInstanceSphereIndex(std::int32_t index) { m_instanceSphereIndex = index; }
    std::int32_t getInstanceSphereIndex() const { return m_instanceSphereIndex; }
    void setMasterState(ZENTVQMasterState* master) { m_masterState = master; }
    ZENTVQMasterState* getMasterState() const { return m_masterState; }

    // The stored setting of any index of the block (value, minimum or
    // maximum). An index outside the block throws
    // ZENTExceptionSequenceInvalidIndex.
    const ZENTVQSetting& getSetting(std::int32_t index) const;
    ZENTVQSetting& getStoredSetting(std::int32_t index);
    // The value index of the triple holding index. Throws
    // ZENTExceptionVQStateInvalidInternalSetting above last.
    std::int32_t getValueIndex(std::int32_t index) const;
    const ZENTVQSetting& getValueSetting(std::int32_t index) const;
    const ZENTVQSetting& getMinimumSetting(std::int32_t index) const;
    const ZENTVQSetting& getMaximumSetting(std::int32_t index) const;
    // The current value, minimum or maximum of the triple holding index: the
    // pending temporary setting converted to the stored unit when
    // useTemporary is set and one is pending, else the stored value (kind
    // included).
    void getValue(ZENTVQValue& out, std::int32_t index, bool useTemporary) const;
    void getMinimum(ZENTVQValue& out, std::int32_t index, bool useTemporary) const;
    void getMaximum(ZENTVQValue& out, std::int32_t index, bool useTemporary) const;

    // Stores the setting at its own index, unchanged; index 0 is ignored.
    void setSetting(const ZENTVQSetting& setting);
    // Stores a committed setting at its index, converted to the unit of the
    // setting stored there (the index is kept).
    void anteAccept(const ZENTVQSetting& setting) override;
    // Store at valueIndex + n and valueIndex + 2n, unchanged.
    void setMinimumSetting(std::int32_t valueIndex, const ZENTVQSetting& setting);
    void setMaximumSetting(std::int32_t valueIndex, const ZENTVQSetting& setting);

    // The pending settings of a mediation, one per index.
    void setTemporarySetting(ZENTVQSetting setting);
    // Throws ZENTExceptionVQStateInvalidTempSetting when none is pending.
    const ZENTVQSetting& getTemporarySetting(std::int32_t index) const;
    void clearTemporarySetting(std::int32_t index);
    bool hasTemporarySetting(std::int32_t index) const;
    // Whether index holds a temporary setting of a running mediation.
    bool getIsTemporary(std::int32_t index) const { return hasTemporarySetting(index); }

    // Joins the registry of the instance that the setting of index first
    // names, or leaves the registry it joined; each does nothing when
    // already done.
    void registerInInstance();
    void unregisterFromInstance();
    bool getIsRegistered() const { return m_registered; }

    // Definitions, made while a state initialises. define stores, in this
    // state's instance and the given unit, the value at index and its bounds
    // at index + n and index + 2n, and names index (minimum and maximum
    // indices stay unnamed). One member per value type: bool, unsigned and
    // signed 32-bit, unsigned 64-bit, double, the packed kinds 2, 3, 4 and 6,
    // and a pointer of a reference kind's type for kinds 0, 1, 5 and 7 to 14.
    // The plain types check the unit (ZENTExceptionVQSettingInvalidUnit,
    // nothing stored); the kinds do not. There is no float member.
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, bool value, bool minimum, bool maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::uint32_t value,
        std::uint32_t minimum, std::uint32_t maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::int32_t value, std::int32_t minimum,
        std::int32_t maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::uint64_t value,
        std::uint64_t minimum, std::uint64_t maximum);
    void define(
        std::int32_t index, const ZENTString& name, std::int32_t unit, double value, double minimum, double maximum);
    void define(std::int32_t, const ZENTString&, std::int32_t, float, float, float) = delete;
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x7x16 value,
        PackedField9x7x16 minimum, PackedField9x7x16 maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x16 value,
        PackedField9x16 minimum, PackedField9x16 maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x7x16u value,
        PackedField9x7x16u minimum, PackedField9x7x16u maximum);
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField10x10 value,
        PackedField10x10 minimum, PackedField10x10 maximum);
    template <typename T>
    requires ZENTVQReferenceRole<std::remove_cv_t<T>>
    void define(std::int32_t index, const ZENTString& name, std::int32_t unit, T* value, T* minimum, T* maximum)
    {
        defineTyped(index, name, unit, value, minimum, maximum);
    }

    // Copies the master's definition of index into this state: the value
    // setting as it stands, the minimum and maximum with their indices moved
    // into this block. Throws ZENTExceptionVQStateMissingMasterState without
    // a master.
    void copyFromMaster(std::int32_t index);
    // Converts every value to the unit of its minimum, in index order.
    // Throws ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits
    // at the first triple whose minimum and maximum units differ; the values
    // before it stay converted.
    void makePrimaryUnitsConsistent();
    // Stores (as setSetting) the other state's setting of every value index
    // of this block; bounds are not copied.
    void copyValuesFrom(const ZENTVQState& other);
    // Writes the block to the system log at level 6, one line per element.
    void dumpToLog() const;

protected:
    const ZENTVQConfigIniFile& getConfigIniFile() const { return m_configIniFile; }

private:
    template <typename T>
    void defineTyped(std::int32_t index, const ZENTString& name, std::int32_t unit, T value, T minimum, T maximum)
    {
        const std::int32_t instance = m_instanceSphereIndex;
        // All three are made before anything is stored: a unit the type
        // refuses leaves the block as it was.
        storeDefinition(&name, ZENTVQSetting(instance, index, unit, value),
            ZENTVQSetting(instance, offsetIndex(index, m_minimumOffset), unit, minimum),
            ZENTVQSetting(instance, offsetIndex(index, m_maximumOffset), unit, maximum));
    }
    // Stores a triple and names its value index (no name: the index loses
    // its name).
    void storeDefinition(
        const ZENTString* name, const ZENTVQSetting& value, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum);
    // index + offset; ZENTExceptionSequenceInvalidIndex beyond 32 bits.
    static std::int32_t offsetIndex(std::int32_t index, std::int32_t offset);
    // The element of index in one of the sequences.
    std::uint32_t elementOf(std::int32_t index) const;
    void getBound(ZENTVQValue& out, std::int32_t index, std::int32_t offset, bool useTemporary) const;

    ZENTSequence<ZENTVQSetting> m_settings;
    // Temporary settings exist only while a mediation runs and only for the
    // few indices it touches; a dense array of every index (tens of
    // thousands of settings per state) cost more than the rest of a state's
    // making. Entries are never erased before the next init, so a reference
    // handed out stays valid as long as a dense array's element did.
    std::unordered_map<std::uint32_t, ZENTVQSetting> m_temporarySettings;
    ZENTSequence<bool> m_temporaryFlags;
    std::int32_t m_first = 0;
    std::int32_t m_last = 1;
    std::int32_t m_maximumOffset = -1;
    std::int32_t m_minimumOffset = -1;
    std::int32_t m_valueCount = 0;
    std::int32_t m_instanceSphereIndex = 0;
    ZENTVQMasterState* m_masterState = nullptr;
    ZENTString m_name;
    bool m_registered = false;
    // The instance whose registry holds this state while registered.
    std::int32_t m_registeredInstance = 0;
    ZENTVQConfigIniFile m_configIniFile;
};
