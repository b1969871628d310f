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

#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSetting.h"

#include <cstdint>

class ZENTVQMasterState;

class ZENTVQState : public ZENTObject {
public:
    ZENTVQState();
    ~ZENTVQState() override;

    ZENTVQState(const ZENTVQState&) = delete;
    ZENTVQState& operator=(const ZENTVQState&) = delete;

    // Defines index as a copy of sourceIndex's definition (type, kind, unit,
    // value, bounds and short name), taken from the registered state of this
    // state's instance that holds sourceIndex.
    virtual void defineSetting(std::int32_t index, std::int32_t sourceIndex);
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

protected:
    const ZENTVQConfigIniFile& getConfigIniFile() const { return m_configIniFile; }

private:
    // The element of index in one of the sequences.
    std::uint32_t elementOf(std::int32_t index) const;
    void getBound(ZENTVQValue& out, std::int32_t index, std::int32_t offset, bool useTemporary) const;

    ZENTSequence<ZENTVQSetting> m_settings;
    ZENTSequence<ZENTVQSetting> m_temporarySettings;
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
