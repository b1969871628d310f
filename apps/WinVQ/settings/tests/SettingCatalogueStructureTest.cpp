/*
 * Compares the catalogue tables with what the master made of them, without naming single settings.
 * The tables are walked in laying order, and each entry's run is expanded into indices with
 * indexOf(k) for k from 0 to count - 1. From this come the set of defined indices, the expected
 * array names and the source of each copy, which the tests check against the fixture's master.
 * Most checks keep to the blocks whose states the fixture registers, since full names depend on
 * those states.
 */
#include "InstanceCatalogueTestMaster.h"
#include "ZENTVQ3DSettings.h"
#include "ZENTVQAScanSettings.h"
#include "ZENTVQBScanSettings.h"
#include "ZENTVQCScanSettings.h"
#include "ZENTVQColourMapEditorSettings.h"
#include "ZENTVQColourMapSettings.h"
#include "ZENTVQEvaluationSettings.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQInstanceSettings.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQTCGSettings.h"
#include "ZENTVQTScanSettings.h"
#include "ZENTVQWizardSettings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

// Structural checks over every catalogue built so far: whatever the tables
// hold, the master must name each value index so that the name finds it
// again, number array names past 99 in full, and give copies the whole
// definition of their source.

namespace {

using Entry = ZENTVQSettingCatalogue::Entry;

// Adds the table list and the index helpers to the instance fixture. They are static because they
// read only the tables and block constants; the master's side comes from the inherited helpers.
class SettingCatalogueStructure : public InstanceCatalogueTest {
protected:

    // The tables in the order the master lays them down.
    static std::vector<std::span<const Entry>> tables()
    {
        // Built from arguments and kept static, as is the pan table, so that the span made from it
        // below stays valid after tables() returns. A plain local could leave that span dangling.
        static const auto normalisation = ZENTVQSharedSettings::normalisationEntries(6.0);
        static const auto pan = ZENTVQTScanSettings::panEntries(0.5, 0.5);
        // The order carries meaning: definedIndices lets a later table override an earlier one,
        // and the last test requires sources to come before copies. A new table belongs at the
        // place where the master lays it down.
        return {
            ZENTVQSharedSettings::fixedEntries(),
            normalisation,
            ZENTVQSharedSettings::optionSetEntries(),
            ZENTVQSharedSettings::otherStateEntries(),
            ZENTVQAScanSettings::entries(),
            ZENTVQBScanSettings::entries(),
            ZENTVQCScanSettings::fixedEntries(),
            ZENTVQCScanSettings::defectStorageEntries(),
            ZENTVQCScanSettings::viewGroupEntries(),
            ZENTVQCScanSettings::bScanCopyEntries(),
            ZENTVQGatesSettings::generalEntries(),
            ZENTVQGatesSettings::gateEntries(),
            ZENTVQTCGSettings::fixedEntries(),
            ZENTVQTCGSettings::pointEntries(),
            ZENTVQTScanSettings::viewEntries(),
            pan,
            ZENTVQTScanSettings::controlEntries(),
            ZENTVQTScanSettings::setEntries(),
            ZENTVQTScanSettings::evaluationEntries(),
            ZENTVQTScanSettings::defectStorageEntries(),
            ZENTVQInstanceSettings::entries(),
            ZENTVQColourMapSettings::fixedEntries(),
            ZENTVQColourMapSettings::optionSetEntries(),
            ZENTVQWizardSettings::entries(),
            ZENTVQ3DSettings::entries(),
            ZENTVQ3DSettings::wizardCommandEntries(),
            ZENTVQEvaluationSettings::entries(),
            ZENTVQColourMapEditorSettings::entries(),
        };
    }

    // The value ranges of the blocks whose states the fixture registers.
    static constexpr ZENTVQSphereBlock blocks[]
        = { ZENTVQSharedState::block, ZENTVQAScanState::block, ZENTVQBScanState::block, ZENTVQCScanState::block,
              ZENTVQGatesState::block, ZENTVQTCGState::block, ZENTVQTScanState::block, ZENTVQColourMapState::block,
              ZENTVQInstanceState::block, ZENTVQWizardState::block, ZENTVQ3DState::block, ZENTVQEvaluationState::block };

    // Finds the registered block whose value indices include index, both ends counted, or returns
    // null. The indices of minimum and maximum settings are not value indices. The tables may also
    // define entries outside these blocks, and callers use the null to skip them.
    static const ZENTVQSphereBlock* blockOf(std::int64_t index)
    {
        for (const ZENTVQSphereBlock& block : blocks) {
            if (index >= block.first && index <= block.getLastValueIndex()) {
                return &block;
            }
        }
        return nullptr;
    }

    // Every index the tables define within the registered blocks, with
    // whether its last definition is a copy.
    static std::map<std::int32_t, bool> definedIndices()
    {
        std::map<std::int32_t, bool> indices;
        for (std::span<const Entry> table : tables()) {
            for (const Entry& entry : table) {
                for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                    if (blockOf(entry.indexOf(k)) != nullptr) {
                        // Assigning, not inserting, makes the last definition win: an index first
                        // defined plainly and later as a copy ends up true. The block check above
                        // runs on the wide index, before it is narrowed to 32 bits.
                        indices[std::int32_t(entry.indexOf(k))] = entry.getForm() == Entry::Form::copy;
                    }
                }
            }
        }
        return indices;
    }

    // Keeps one char per UTF-16 unit, which is exact only for ASCII. It serves failure messages,
    // not comparisons.
    static std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

};

// Works in both directions: it fails for an index the tables define but the master lacks, and for
// one the master holds without a table entry.
TEST_F(SettingCatalogueStructure, EveryValueIndexOfTheBlocksIsDefinedByTheTables)
{
    const std::map<std::int32_t, bool> indices = definedIndices();
    for (const ZENTVQSphereBlock& block : blocks) {
        SCOPED_TRACE(block.name);
        for (std::int32_t index = block.first; index <= block.getLastValueIndex(); ++index) {
            // An undefined index reads back as 0, so comparing with the index itself tells the two
            // cases apart.
            const bool defined = value(index).getSettingIndex() == index;
            EXPECT_EQ(defined, indices.count(index) == 1) << index;
        }
    }
}

TEST_F(SettingCatalogueStructure, EveryNameResolvesBackToItsIndexOrASharedNamesLowerIndex)
{
    for (const auto& [index, isCopy] : definedIndices()) {
        SCOPED_TRACE(index);
        const std::u16string fullName = fullNameOf(index);
        // An assertion, not an expectation, because looking up a wrong name would tell nothing.
        // blockOf cannot be null here, as definedIndices kept only indices inside a block.
        ASSERT_EQ(fullName, text(ZENTString(blockOf(index)->name)) + u"." + nameOf(index));
        const std::int32_t found = ZENTVQSetting(instance).indexFromName(ZENTString(fullName.c_str()));
        // Names within a block may repeat. If indices 150 and 200 had the same full name, the
        // lookup for 200 would give 150, which is accepted only when 200 is a copy.
        if (found != index) {
            // Only a copy may share a name, and then with a lower index.
            EXPECT_TRUE(isCopy) << narrow(fullName);
            EXPECT_LT(found, index) << narrow(fullName);
            EXPECT_EQ(nameOf(found), nameOf(index));
        }
    }
}

TEST_F(SettingCatalogueStructure, ArrayNamesCarryTheirNumbersInFull)
{
    for (std::span<const Entry> table : tables()) {
        for (const Entry& entry : table) {
            if (entry.getForm() != Entry::Form::array) {
                continue;
            }
            // The expected name is the entry's stem followed by its number, rebuilt here
            // independently of the master. An array index that a later table redefined under
            // another name would fail this test.
            const std::u16string stem = text(ZENTString(entry.getName()));
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                const auto index = std::int32_t(entry.indexOf(k));
                if (blockOf(index) == nullptr) {
                    continue;
                }
                std::string digits = std::to_string(entry.numberOf(k));
                const std::size_t width
                    = entry.getNumbering().format == ZENTVQSettingCatalogue::NumberFormat::fourDigits ? 4 : 2;
                // The width is a minimum, never a cut. With two digits, 7 becomes "07" and 100
                // stays "100"; with four digits, 7 becomes "0007". The condition also keeps the
                // unsigned subtraction from wrapping when the number is longer than the width.
                if (digits.size() < width) {
                    digits.insert(0, width - digits.size(), '0');
                }
                ASSERT_EQ(nameOf(index), stem + std::u16string(digits.begin(), digits.end())) << index;
            }
        }
    }
}

// Reads both sides from the finished master, so it also fails if a later table changes a source
// after its copy was taken.
TEST_F(SettingCatalogueStructure, CopiesKeepTheirSourcesNameTypeUnitAndBounds)
{
    for (std::span<const Entry> table : tables()) {
        for (const Entry& entry : table) {
            if (entry.getForm() != Entry::Form::copy) {
                continue;
            }
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                const auto target = std::int32_t(entry.indexOf(k));
                const auto source = std::int32_t(entry.sourceIndexOf(k));
                SCOPED_TRACE(target);
                EXPECT_EQ(nameOf(target), nameOf(source));
                // A setting lies in three places, n apart: its value and its two bounds. A copy
                // must match its source in all three, while keeping its own index.
                for (std::int32_t third : { 0, n, 2 * n }) {
                    const ZENTVQSetting& copied = m_master.getSetting(target + third);
                    const ZENTVQSetting& original = m_master.getSetting(source + third);
                    EXPECT_EQ(copied.getSettingIndex(), target + third);
                    EXPECT_EQ(copied.getType(), original.getType());
                    EXPECT_EQ(copied.getKind(), original.getKind());
                    EXPECT_EQ(copied.getUnit(), original.getUnit());
                    // The casts select the base class comparison, which covers the value without
                    // the setting index; that index differs between a copy and its source.
                    EXPECT_TRUE(static_cast<const ZENTValue&>(copied) == static_cast<const ZENTValue&>(original))
                        << third;
                }
            }
        }
    }
}

// Replays the laying order without the master. Since a copy takes over its source's definition,
// the source must already be there when the copy is laid down.
TEST_F(SettingCatalogueStructure, ASourceIsDefinedBeforeItsCopy)
{
    std::set<std::int64_t> defined;
    for (std::span<const Entry> table : tables()) {
        for (const Entry& entry : table) {
            for (std::int32_t k = 0; k < entry.getRun().count; ++k) {
                if (entry.getForm() == Entry::Form::copy) {
                    // Checked before the entry's own index is added, so an entry cannot count as
                    // its own source. An earlier element of the same run does count: k = 1 may
                    // copy what k = 0 defined.
                    EXPECT_EQ(defined.count(entry.sourceIndexOf(k)), 1u) << entry.indexOf(k);
                }
                defined.insert(entry.indexOf(k));
            }
        }
    }
}

} // namespace
