/*
 * Checks how a table of catalogue entries becomes the settings of a state: the value, bounds, unit
 * and name of a definition, and the refusal of entries that cannot hold what they are given. The
 * fixture defines tinyCatalogue into a registered state before each of its tests, which then read
 * the result back by index. The last two tests build their own entries, because they need ones
 * that throw, either while an Entry is built or while define works through the table.
 */
#include "SettingsTestStates.h"
#include "ZENTReferenceHandles.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingCatalogue.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using IndexRun = Catalogue::Run;
using Numbering = Catalogue::Numbering;
using NumberFormat = Catalogue::NumberFormat;

// A tiny catalogue over [5000, 5059] (n = 20), written as a catalogue Part's
// tables are transcribed.
constexpr Entry tinyCatalogue[] = {
    Entry::single(5000, "SuggestAllInProgress", Type::boolean, 28, false, false, true),
    Entry::single(5001, "Gain", Type::real, 10, 50, 0, 80),
    Entry::single(5002, "Range", Type::unsigned32, 6, 1800, 2, 32000),
    Entry::single(5003, "Zoom", Type::unsigned64, 17, 65536, 256, 1048576),
    Entry::single(5004, "pLUT", Type::kind12, 1, 0, 0, 4294967295u, Catalogue::Origin::decided),
    Entry::single(5005, "Limit", Type::real, 8, 0.0, 0.0, std::numeric_limits<double>::max()),
    // Type indices 0 to 2 at every second index.
    Entry::array(IndexRun { 5006, 3, 2 }, "TypeIndex", Type::signed32, 1, -1, -1, 5),
    // Group values numbered by their own global index, four digits.
    Entry::array(IndexRun { 5007, 2, 2 }, "Group", Type::kind6, 1, PackedField10x10 {}.toWord(), 0,
        PackedField10x10 {}.toWord(), Numbering::byIndex(IndexRun { 5007, 2, 2 }, NumberFormat::fourDigits)),
    // Points numbered from 98, so that the names cross two digits.
    Entry::array(IndexRun { 5011, 3, 1 }, "Point", Type::kind3, 1, PackedField9x16 {}.toWord(), 0,
        PackedField9x16 {}.toWord(), Numbering(NumberFormat::twoDigits, 98)),
    Entry::copy(5014, 5001),
    Entry::copies(IndexRun { 5015, 2, 1 }, 5002),
    // A later entry replaces an earlier one, name included.
    Entry::single(5017, "Replaced", Type::boolean, 1, false, false, true),
    Entry::single(5017, "Final", Type::signed32, 1, 3, 0, 9),
};

// The name is asked through a setting of instance 1 although the fixture's state is instance 71,
// so the expectations rely on names being found by index, whichever instance asks.
std::u16string nameOf(std::int32_t index)
{
    ZENTString name;
    return text(ZENTVQSetting(1).getSettingName(name, index));
}

// The block of 60 indices holds 20 settings three times over: values from 5000, minima 20 higher
// and maxima 40 higher. Gain at 5001 thus has its minimum at 5021 and its maximum at 5041.
class SettingCatalogueTableTiny : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init stores a signed 0 at the first index, 5000, so the catalogue is defined after it
        // and puts its boolean entry there instead.
        m_state.init();
        Catalogue::define(m_state, tinyCatalogue);
    }
    const ZENTVQSetting& at(std::int32_t index) const { return m_state.getSetting(index); }

    TestState m_state { 71, "Tiny", 5000, 5059 };
};

TEST_F(SettingCatalogueTableTiny, SingleEntriesDefineValueAndBoundsByType)
{
    EXPECT_EQ(at(5000).getType(), ZENTValue::typeBool);
    EXPECT_FALSE(at(5000).getBool());
    EXPECT_TRUE(at(5040).getBool());
    EXPECT_EQ(at(5000).getUnit(), 28);
    EXPECT_EQ(at(5001).getDouble(), 50.0);
    EXPECT_EQ(at(5041).getDouble(), 80.0);
    EXPECT_EQ(at(5041).getSettingIndex(), 5041);
    EXPECT_EQ(at(5021).getUnit(), 10);
    EXPECT_EQ(at(5002).getUnsignedLong(), 1800u);
    EXPECT_EQ(at(5003).getUnsignedInt64(), 65536u);
    EXPECT_EQ(at(5043).getUnsignedInt64(), 1048576u);
    EXPECT_EQ(at(5004).getKind(), 12);
    // The default of 0 reads back as no object, and the maximum of 4294967295 as the all-ones
    // handle.
    EXPECT_EQ(at(5004).getKind12(), nullptr);
    EXPECT_EQ(at(5044).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
    EXPECT_EQ(at(5045).getDouble(), std::numeric_limits<double>::max());
    EXPECT_EQ(at(5001).getInstanceIndex(), 71);
    EXPECT_EQ(nameOf(5001), u"Gain");
    EXPECT_EQ(nameOf(5004), u"pLUT");
}

TEST_F(SettingCatalogueTableTiny, ArraysAreNamedByStemAndNumber)
{
    // The two arrays interleave with a step of 2. TypeIndex counts its elements from 0, so the
    // step does not show in its names, while Group takes the index itself as its number.
    EXPECT_EQ(nameOf(5006), u"TypeIndex00");
    EXPECT_EQ(nameOf(5008), u"TypeIndex01");
    EXPECT_EQ(nameOf(5010), u"TypeIndex02");
    EXPECT_EQ(at(5010).getLong(), -1);
    EXPECT_EQ(at(5050).getLong(), 5);
    EXPECT_EQ(nameOf(5007), u"Group5007");
    EXPECT_EQ(nameOf(5009), u"Group5009");
    EXPECT_EQ(at(5009).getKind(), 6);
    // 5029 and 5049 are the bounds of Group5009. The default packed word, used as the maximum,
    // fills the field up to 1023.
    EXPECT_EQ(at(5029).getPacked10x10().first, 0u);
    EXPECT_EQ(at(5049).getPacked10x10().first, 1023u);
    // Two digits are a least width, not a limit: the third point is 98 + 2 = 100 and keeps all
    // three digits.
    EXPECT_EQ(nameOf(5011), u"Point98");
    EXPECT_EQ(nameOf(5012), u"Point99");
    EXPECT_EQ(nameOf(5013), u"Point100");
    EXPECT_EQ(at(5013).getPacked9x16().second, 65535u);
}

TEST_F(SettingCatalogueTableTiny, CopiesTakeTheSourcesDefinitionAndName)
{
    EXPECT_EQ(at(5014).getDouble(), 50.0);
    // A copy carries its own index, not the 5001 of its source, and brings the bounds along: 5054
    // is the maximum of 5014.
    EXPECT_EQ(at(5014).getSettingIndex(), 5014);
    EXPECT_EQ(at(5054).getDouble(), 80.0);
    EXPECT_EQ(nameOf(5014), u"Gain");
    EXPECT_EQ(at(5015).getUnsignedLong(), 1800u);
    // A run of copies advances its source with its target: 5015 takes 5002 and 5016 takes 5003,
    // hence the 64-bit type here.
    EXPECT_EQ(at(5016).getUnsignedInt64(), 65536u);
    EXPECT_EQ(nameOf(5016), u"Zoom");
    EXPECT_EQ(at(5017).getLong(), 3);
    EXPECT_EQ(nameOf(5017), u"Final");
}

TEST_F(SettingCatalogueTableTiny, TheMarkOfADecidedEntryIsKept)
{
    // Entry 4 is pLUT, which names its origin; Gain, entry 1, names none and gets the default.
    EXPECT_EQ(tinyCatalogue[4].getOrigin(), Catalogue::Origin::decided);
    EXPECT_EQ(tinyCatalogue[1].getOrigin(), Catalogue::Origin::given);
}

TEST(SettingCatalogueTable, EntriesThatCannotHoldTheirValuesAreRefused)
{
    // Each entry is wrapped in a function so that it is built, and throws, inside the expectation
    // below and not while this array is initialised.
    const std::function<Entry()> bad[] = {
        [] { return Entry::single(1, "U", Type::unsigned32, 1, -1, 0, 1); },
        [] { return Entry::single(1, "U", Type::unsigned32, 1, 0, 0, 4294967296LL); },
        [] { return Entry::single(1, "L", Type::signed32, 1, 0, 0, 2147483648LL); },
        [] { return Entry::single(1, "L", Type::signed32, 1, 0.5, 0, 1); },
        [] { return Entry::single(1, "B", Type::boolean, 1, 1, 0, 1); },
        [] { return Entry::single(1, "D", Type::real, 1, true, 0, 1); },
        [] { return Entry::single(1, "W", Type::unsigned64, 1, -1, 0, 1); },
        [] { return Entry::single(1, "R", Type::kind12, 1, 5, 0, 0xFFFFFFFFu); },
        // Bits outside the packed fields would be lost.
        [] { return Entry::single(1, "P", Type::kind3, 1, 0xFFFFFFFFu, 0, 0); },
        [] { return Entry::single(1, nullptr, Type::real, 1, 0, 0, 1); },
        [] {
            // A run must have at least one element.
            return Entry::array(IndexRun { 1, 0, 1 }, "A", Type::real, 1, 0, 0, 1);
        },
        [] {
            // With a step of 0 both elements would fall on index 1.
            return Entry::array(IndexRun { 1, 2, 0 }, "A", Type::real, 1, 0, 0, 1);
        },
        [] {
            // The third index would be INT32_MAX - 1 + 2, one past the largest 32-bit value.
            return Entry::array(IndexRun { INT32_MAX - 1, 3, 1 }, "A", Type::real, 1, 0, 0, 1);
        },
        [] { return Entry::copy(5, 0); },
    };
    for (std::size_t k = 0; k < std::size(bad); ++k) {
        SCOPED_TRACE(k);
        EXPECT_ZENT_THROW(bad[k](), ZENTExceptionVQSettingCatalogueInvalidEntry);
    }
    // The widest values of each type fit.
    EXPECT_NO_THROW(Entry::single(1, "L", Type::signed32, 1, -2147483647 - 1, -2147483647 - 1, 2147483647));
    EXPECT_NO_THROW(Entry::single(1, "W", Type::unsigned64, 1, 0, 0, 18446744073709551615ULL));
    // The default here is above the maximum of 0 and the entry is still accepted: building it
    // checks that the values fit the type, not that the default lies within its bounds.
    EXPECT_NO_THROW(Entry::single(1, "P", Type::kind3, 1, PackedField9x16 {}.toWord(), 0, 0));
}

TEST(SettingCatalogueTable, AFailingEntryKeepsTheEntriesBeforeIt)
{
    // Six indices make room for two settings, 5060 and 5061.
    TestState state(72, "Partial", 5060, 5065);
    state.init();
    const Entry entries[] = {
        Entry::single(5061, "Kept", Type::unsigned32, 6, 1, 0, 2),
        // Millimetres are no unit of an unsigned number.
        Entry::single(5060, "Refused", Type::unsigned32, 8, 1, 0, 2),
        Entry::single(5060, "Never", Type::unsigned32, 6, 1, 0, 2),
    };
    // The unit is checked by define, not when the entry is built, so 5061 is already in place when
    // 5060 throws.
    EXPECT_ZENT_THROW(Catalogue::define(state, entries), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_EQ(state.getSetting(5061).getUnsignedLong(), 1u);
    // This is still the signed 0 that init stored. Either of the two later entries would have made
    // it unsigned.
    EXPECT_EQ(state.getSetting(5060).getType(), ZENTValue::typeLong);
    // A copy of an index no registered state holds.
    const Entry copy[] = { Entry::copy(5060, 9999) };
    EXPECT_ZENT_THROW(Catalogue::define(state, copy), ZENTExceptionVQSettingMissingSetting);
}

} // namespace
