#include "SettingsTestStates.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQAppState.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQWizardState.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The whole registration of one master, counted as it happens: its typed
// definitions by value type and kind and its copy definitions, block by
// block (by the block of the index defined), against the figures the
// catalogues give, and which value indices it leaves undefined.

namespace {

// The columns of a count: the five plain value types, then kinds 0 to 14.
enum Column : std::size_t { boolColumn, u32Column, s32Column, u64Column, realColumn, kind0Column };
constexpr std::size_t columnCount = kind0Column + 15;
using TypedCounts = std::array<std::int32_t, columnCount>;

std::size_t columnOf(const ZENTVQSetting& s)
{
    if (s.getKind() >= 0) {
        return kind0Column + std::size_t(s.getKind());
    }
    switch (s.getType()) {
    case ZENTValue::typeBool:
        return boolColumn;
    case ZENTValue::typeUnsigned:
        return u32Column;
    case ZENTValue::typeLong:
        return s32Column;
    case ZENTValue::typeUnsignedInt64:
        return u64Column;
    default:
        return realColumn;
    }
}

// The definitions made in one block: typed ones by column, and copies.
struct BlockCounts {
    const char* block;
    TypedCounts typed;
    std::int32_t copies;
};

// The figures of the catalogues, block by block. A definition counts where
// its index lies: the Shared catalogue's suggest-all flags count in the
// blocks they belong to, the C-scan's copies of PanV and Zoom in the B-scan
// block. Definitions that a later one replaces count too: the master's
// "First" at 1 (Shared), and the 3D sphere's own calibrate and cancel
// commands at 70337 and 70357, which the wizard's copies replace.
//
//   bool  u32  s32  u64  double | kinds 0 to 14 | copies
constexpr BlockCounts catalogueCounts[] = {
    { "Shared", { 137, 130, 105, 0, 433, /**/ 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 }, 0 },
    { "AScan", { 2, 1, 0, 0, 1, /**/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 12 },
    { "BScan", { 4, 9, 0, 1, 4, /**/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0 }, 19 },
    { "Gates", { 14, 76, 8, 0, 16, /**/ 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 9 },
    { "CScan", { 42, 50, 512, 1, 16, /**/ 1, 5, 2048, 2048, 2048, 0, 0, 0, 1, 0, 0, 1, 1, 1, 2 }, 217 },
    { "TCG", { 5, 5, 0, 0, 33, /**/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 5 },
    // 1024 records of eight doubles, 1024 group entries, the defect
    // primitive arrays (512 type indices and thetas, 2048 point values and
    // characters) and the copies of the Shared colour-map settings.
    { "TScan", { 40, 37, 512, 1, 8212, /**/ 1, 3, 2048, 512, 2048, 0, 1024, 1, 1, 0, 0, 1, 1, 1, 2 }, 196 },
    { "ColourMap", { 17, 11, 0, 0, 9, /**/ 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0 }, 602 },
    { "Instance", { 34, 12, 1, 0, 0, /**/ 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 }, 9 },
    // The master defines the version settings only.
    { "App", { 0, 3, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0 },
    { "Wizard", { 16, 9, 0, 0, 0, /**/ 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 26 },
    { "3D", { 10, 4, 0, 0, 1, /**/ 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 20 },
    { "Evaluation", { 17, 12, 0, 0, 12, /**/ 1, 4, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 2 }, 1 },
};

// The whole registration as the catalogues give it.
constexpr TypedCounts registrationTyped
    = { 338, 359, 1138, 3, 8737, /**/ 4, 22, 4096, 2560, 4096, 2, 1024, 2, 3, 1, 1, 3, 4, 3, 7 };
constexpr std::int32_t registrationTypedTotal = 22403;
constexpr std::int32_t registrationCopies = 1116;
// First, and the 3D sphere's calibrate and cancel commands.
constexpr std::int32_t replacedDefinitions = 3;

constexpr ZENTVQSphereBlock blocks[] = { ZENTVQSharedState::block, ZENTVQAScanState::block, ZENTVQBScanState::block,
    ZENTVQGatesState::block, ZENTVQCScanState::block, ZENTVQTCGState::block, ZENTVQTScanState::block,
    ZENTVQColourMapState::block, ZENTVQInstanceState::block, ZENTVQAppState::block, ZENTVQWizardState::block,
    ZENTVQ3DState::block, ZENTVQEvaluationState::block };
constexpr std::size_t blockCount = std::size(blocks);
static_assert(std::size(catalogueCounts) == blockCount);

std::size_t blockOf(std::int32_t index)
{
    for (std::size_t b = 0; b < blockCount; ++b) {
        if (index >= blocks[b].first && index <= blocks[b].getLastValueIndex()) {
            return b;
        }
    }
    return blockCount;
}

// The value indices no definition reaches: two of the instance block, and
// the App block's but for the version settings, which the App state
// defines itself.
bool staysUndefined(std::int32_t index)
{
    if (index == 69990 || index == 69998) {
        return true;
    }
    const ZENTVQSphereBlock& app = ZENTVQAppState::block;
    return index >= app.first && index <= app.getLastValueIndex() && (index < 70132 || index > 70134);
}

// A master that watches its own registration. Copies are counted as they
// are made, each noting the definition it replaces; what init defines
// before the catalogues is noted, so that a catalogue's replacing it
// counts too. The last definition of every other index is read off the
// master afterwards.
class CountingMaster : public ZENTVQMasterState {
public:
    explicit CountingMaster(std::int32_t instance)
        : m_lastIsCopy(std::size_t(lastIndex) + 1, false)
    {
        setInstanceSphereIndex(instance);
        setVersion(5, 1, 34);
    }

    void defineSetting(std::int32_t index, std::int32_t sourceIndex) override
    {
        const std::size_t b = blockOf(index);
        if (b < blockCount) {
            ++m_counts[b].copies;
            const ZENTVQSetting& replaced = getSetting(index);
            if (replaced.getSettingIndex() == index) {
                ++m_replaced;
                if (!m_lastIsCopy[std::size_t(index)]) {
                    ++m_counts[b].typed[columnOf(replaced)];
                }
            }
        }
        m_lastIsCopy[std::size_t(index)] = true;
        ZENTVQMasterState::defineSetting(index, sourceIndex);
    }

    // The counts, once init has run.
    struct Result {
        std::array<BlockCounts, blockCount> counts {};
        std::int32_t replaced = 0;
        std::vector<bool> defined;
    };

    Result count() const
    {
        Result result { m_counts, m_replaced, std::vector<bool>(std::size_t(lastIndex) + 1, false) };
        for (std::size_t b = 0; b < blockCount; ++b) {
            result.counts[b].block = blocks[b].name;
            for (std::int32_t index = blocks[b].first; index <= blocks[b].getLastValueIndex(); ++index) {
                const ZENTVQSetting& s = getSetting(index);
                result.defined[std::size_t(index)] = s.getSettingIndex() == index;
                if (s.getSettingIndex() == index && !m_lastIsCopy[std::size_t(index)]) {
                    ++result.counts[b].typed[columnOf(s)];
                }
            }
        }
        for (const Early& early : m_early) {
            if (nameOf(early.index) != early.name && !m_lastIsCopy[std::size_t(early.index)]) {
                ++result.counts[blockOf(early.index)].typed[early.column];
                ++result.replaced;
            }
        }
        return result;
    }

protected:
    void defineCatalogues() override
    {
        for (const ZENTVQSphereBlock& block : blocks) {
            for (std::int32_t index = block.first; index <= block.getLastValueIndex(); ++index) {
                const ZENTVQSetting& s = getSetting(index);
                if (s.getSettingIndex() == index) {
                    m_early.push_back({ index, columnOf(s), nameOf(index) });
                }
            }
        }
        ZENTVQMasterState::defineCatalogues();
    }

private:
    struct Early {
        std::int32_t index;
        std::size_t column;
        std::u16string name;
    };

    std::u16string nameOf(std::int32_t index) const
    {
        ZENTString name;
        return text(ZENTVQSetting(getInstanceSphereIndex()).getSettingName(name, index));
    }

    std::vector<bool> m_lastIsCopy;
    std::array<BlockCounts, blockCount> m_counts {};
    std::int32_t m_replaced = 0;
    std::vector<Early> m_early;
};

// One registration per test program, counted once.
const CountingMaster::Result& registration()
{
    static const CountingMaster::Result result = [] {
        auto master = std::make_unique<CountingMaster>(37);
        master->init();
        return master->count();
    }();
    return result;
}

std::int32_t sum(const TypedCounts& counts)
{
    std::int32_t total = 0;
    for (std::int32_t c : counts) {
        total += c;
    }
    return total;
}

void expectCounts(const BlockCounts& measured, const BlockCounts& expected)
{
    for (std::size_t c = 0; c < columnCount; ++c) {
        EXPECT_EQ(measured.typed[c], expected.typed[c]) << "column " << c << " (0-4 bool, u32, s32, u64, double; "
                                                        << "then kinds from 0)";
    }
    EXPECT_EQ(measured.copies, expected.copies);
}

class SettingRegistration : public ::testing::TestWithParam<std::size_t> { };

TEST_P(SettingRegistration, TheBlockHoldsItsCataloguesDefinitions)
{
    const BlockCounts& expected = catalogueCounts[GetParam()];
    const BlockCounts& measured = registration().counts[GetParam()];
    ASSERT_EQ(std::string(measured.block), expected.block);
    expectCounts(measured, expected);
}

TEST_P(SettingRegistration, EveryValueIndexOfTheBlockIsDefinedButTheUnusedOnes)
{
    const ZENTVQSphereBlock& block = blocks[GetParam()];
    std::int32_t undefined = 0;
    for (std::int32_t index = block.first; index <= block.getLastValueIndex(); ++index) {
        const bool defined = registration().defined[std::size_t(index)];
        EXPECT_EQ(defined, !staysUndefined(index)) << index;
        undefined += defined ? 0 : 1;
    }
    const std::int32_t expected = GetParam() == blockOf(ZENTVQInstanceState::block.first) ? 2
        : GetParam() == blockOf(ZENTVQAppState::block.first)                              ? 10
                                                                                          : 0;
    EXPECT_EQ(undefined, expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SettingRegistration, ::testing::Range(std::size_t(0), blockCount),
    [](const ::testing::TestParamInfo<std::size_t>& info) {
        // "3D" does not start a test name.
        return info.param == blockOf(ZENTVQ3DState::block.first) ? std::string("ThreeD")
                                                                 : std::string(blocks[info.param].name);
    });

TEST(SettingRegistration, TheBlocksAddUpToTheWholeRegistration)
{
    TypedCounts typed {};
    std::int32_t copies = 0;
    std::int32_t values = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        for (std::size_t c = 0; c < columnCount; ++c) {
            typed[c] += catalogueCounts[b].typed[c];
        }
        copies += catalogueCounts[b].copies;
        values += blocks[b].getValueCount();
    }
    EXPECT_EQ(typed, registrationTyped);
    EXPECT_EQ(sum(typed), registrationTypedTotal);
    EXPECT_EQ(copies, registrationCopies);
    // Every value index is defined once but the twelve that stay
    // undefined, and three definitions are made twice.
    EXPECT_EQ(values, 23528);
    EXPECT_EQ(registrationTypedTotal + registrationCopies - replacedDefinitions, values - 12);
}

TEST(SettingRegistration, OneMasterMakesTheCataloguesDefinitions)
{
    const CountingMaster::Result& result = registration();
    TypedCounts typed {};
    std::int32_t copies = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        const BlockCounts& counts = result.counts[b];
        for (std::size_t c = 0; c < columnCount; ++c) {
            typed[c] += counts.typed[c];
        }
        copies += counts.copies;
    }
    EXPECT_EQ(typed, registrationTyped);
    EXPECT_EQ(sum(typed), registrationTypedTotal);
    EXPECT_EQ(copies, registrationCopies);
    EXPECT_EQ(result.replaced, replacedDefinitions);
}

} // namespace
