/*
 * Gives the catalogue tests a fixture that reads settings by index and compares them with short
 * table rows. SetUp initialises the master first and then attaches and initialises the states,
 * after which names can be looked up and values read. A default, its minimum and its maximum are
 * three settings in the master at a fixed distance from each other, and the helpers hide that
 * arithmetic. The table check builds on them and reports each mismatch under the index of its row.
 */
#pragma once

// An initialised master of one instance for the catalogue tests, with the
// sphere states whose catalogues are built registered, so that full names
// ("CScan.Height") resolve in both directions.

#include "SettingsTestStates.h"
#include "SphereStateTestMaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CatalogueTest : public ::testing::Test {
protected:
    // The master, the states and the temporary settings used for name lookups must all use this
    // same instance; expectTelling checks that the values read back carry it too.
    static constexpr std::int32_t instance = 23;
    // The distance from a value to its minimum in the master.
    static constexpr std::int32_t n = 70584;

    // The value types of the telling entries.
    static constexpr std::uint32_t u32 = ZENTValue::typeUnsigned;
    static constexpr std::uint32_t u64 = ZENTValue::typeUnsignedInt64;
    static constexpr std::uint32_t s32 = ZENTValue::typeLong;
    static constexpr std::uint32_t real = ZENTValue::typeDouble;
    static constexpr std::uint32_t flag = ZENTValue::typeBool;

    // The test framework builds a new fixture for each test, so this runs every time and no test
    // sees values changed by another.
    void SetUp() override
    {
        m_master.init();
        // The casts give the list one element type; pointers to different state classes could not
        // form a braced list for the loop.
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_aScan),
                 static_cast<ZENTVQState*>(&m_bScan), static_cast<ZENTVQState*>(&m_cScan),
                 static_cast<ZENTVQState*>(&m_gates), static_cast<ZENTVQState*>(&m_tcg),
                 static_cast<ZENTVQState*>(&m_tScan), static_cast<ZENTVQState*>(&m_colourMap) }) {
            // The instance and the master are set before init(), so that the state already knows
            // both when it initialises.
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
    }

    const ZENTVQSetting& value(std::int32_t index) const { return m_master.getSetting(index); }
    const ZENTVQSetting& minimum(std::int32_t index) const { return m_master.getSetting(index + n); }
    // The maximum lies twice the distance away: for 2972 the minimum is at 73556 and the maximum
    // at 144140. Pass the index of the value itself, not that of a bound.
    const ZENTVQSetting& maximum(std::int32_t index) const { return m_master.getSetting(index + 2 * n); }

    static std::int32_t indexOf(const char* fullName)
    {
        // The temporary setting only supplies the instance for the lookup. An unknown name does
        // not return a special index but throws, which the tests rely on.
        return ZENTVQSetting(instance).indexFromName(ZENTString(fullName));
    }
    static std::u16string nameOf(std::int32_t index)
    {
        ZENTString name;
        return text(ZENTVQSetting(instance).getSettingName(name, index));
    }
    static std::u16string fullNameOf(std::int32_t index)
    {
        ZENTString name;
        return text(ZENTVQSetting(instance).getFullName(name, index));
    }

    // A numeric value of any plain type as a double (u64 and u32 exactly up
    // to 2^53).
    static double number(const ZENTVQSetting& s)
    {
        // Types not listed are read as double, so check the type first where it is in doubt.
        switch (s.getType()) {
        case ZENTValue::typeUnsigned:
            return double(s.getUnsignedLong());
        case ZENTValue::typeUnsignedInt64:
            return double(s.getUnsignedInt64());
        case ZENTValue::typeLong:
            return double(s.getLong());
        case ZENTValue::typeBool:
            return s.getBool() ? 1.0 : 0.0;
        default:
            return s.getDouble();
        }
    }

    // One telling entry: name, value type, unit, default and bounds.
    struct Telling {
        std::int32_t index;
        const char16_t* name;
        std::uint32_t type;
        std::int32_t unit;
        double value;
        // The bounds are ignored for booleans, so flag rows may hold any numbers here.
        double minimum;
        double maximum;
    };

    // The checks are all EXPECT, so one wrong field does not hide the others. A row { 2972,
    // u"Height", u32, 27, 56, 2, 18750 } compares 56 with the setting at 2972, 2 with 73556 and
    // 18750 with 144140.
    void expectTelling(const Telling& c) const
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(nameOf(c.index), c.name);
        EXPECT_EQ(value(c.index).getType(), c.type);
        EXPECT_EQ(minimum(c.index).getType(), c.type);
        EXPECT_EQ(maximum(c.index).getType(), c.type);
        EXPECT_EQ(value(c.index).getUnit(), c.unit);
        EXPECT_EQ(maximum(c.index).getUnit(), c.unit);
        EXPECT_EQ(number(value(c.index)), c.value);
        if (c.type != ZENTValue::typeBool) {
            EXPECT_EQ(number(minimum(c.index)), c.minimum);
            EXPECT_EQ(number(maximum(c.index)), c.maximum);
        }
        EXPECT_EQ(value(c.index).getInstanceIndex(), instance);
    }

    // A span takes the tables as plain arrays together with their length, so the callers pass no
    // count.
    void expectTellings(std::span<const Telling> cases) const
    {
        for (const Telling& c : cases) {
            expectTelling(c);
        }
    }

    // Declared before the states because they keep working with a pointer to it: members are
    // destroyed in reverse order, so the master outlives them.
    SphereStateTestMaster m_master { instance };
    ZENTVQSharedState m_shared;
    ZENTVQAScanState m_aScan;
    ZENTVQBScanState m_bScan;
    ZENTVQCScanState m_cScan;
    ZENTVQGatesState m_gates;
    ZENTVQTCGState m_tcg;
    ZENTVQTScanState m_tScan;
    ZENTVQColourMapState m_colourMap;
};
