/*
 * Checks how names given to setting indices are kept, joined with a state's name into the form
 * "Shared.Gain", and resolved back to an index. The names sit in one table shared by the process,
 * while states are registered per instance, so resolving a full name needs both. The fixture
 * empties a range of names, registers one state and names one setting in it; its tests then print
 * full names, look them up and build settings from a name and a value text. The remaining tests
 * probe the ends of the table and the length limit, and clear the entries they set.
 */
#include "SettingsTestStates.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::u16string fullName(std::int32_t instance, std::int32_t index)
{
    ZENTString result;
    return text(ZENTVQSetting(instance).getFullName(result, index));
}

// The setting built here only carries the index to name: its value 0 is never stored in a state,
// and the name goes to the shared table, so it holds for other instances too.
void name(std::int32_t index, const char* settingName)
{
    ZENTVQSetting(1, index, 1, 0).setName(ZENTString(settingName));
}

// The names of the indices first to last are the test's: none at the start,
// and those the process had before are given back at the end (the table is
// the process's, and other suites of the program name the same indices).
class ScopedNameRange {
public:
    // Both ends are included. Entry i of m_saved belongs to index first + i, which is how the
    // destructor finds its way back.
    ScopedNameRange(std::int32_t first, std::int32_t last)
        : m_first(first)
    {
        ZENTVQSetting::NameStore& names = ZENTVQSetting::getNameStore();
        for (std::int32_t index = first; index <= last; ++index) {
            const std::string* name = names.get(index);
            // The text is copied out before the entry is cleared, and an index without a name is
            // kept as nullopt so that it can be told from a named one.
            m_saved.push_back(name ? std::optional<std::string>(*name) : std::nullopt);
            names.clear(index);
        }
    }
    // Indices that had no name are cleared rather than skipped, since a test may have named them
    // meanwhile, as FullNames does with 301.
    ~ScopedNameRange()
    {
        ZENTVQSetting::NameStore& names = ZENTVQSetting::getNameStore();
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            const std::int32_t index = m_first + std::int32_t(i);
            if (m_saved[i]) {
                names.set(index, ZENTString(*m_saved[i]));
            } else {
                names.clear(index);
            }
        }
    }
    // A copy would write the saved names back a second time when it is destroyed.
    ScopedNameRange(const ScopedNameRange&) = delete;
    ScopedNameRange& operator=(const ScopedNameRange&) = delete;

private:
    std::int32_t m_first;
    std::vector<std::optional<std::string>> m_saved;
};

// An application state "Shared" [1, 300] (n = 100) with Gain at 72, and
// nothing else named in it nor at 301.
class ZENTVQSettingNameStoreShared : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state.init();
        // The block of 300 indices is three runs of 100: the value at 72, its minimum at 172 and
        // its maximum at 272.
        m_state.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
        name(72, "Gain");
    }

    // Declared before the state, so it is constructed first and destroyed last: the names are
    // cleared before SetUp names Gain, and given back after the state is gone.
    ScopedNameRange m_names { 1, 301 };
    TestState m_state { 1, "Shared", 1, 300 };
};

TEST_F(ZENTVQSettingNameStoreShared, FullNames)
{
    EXPECT_EQ(fullName(1, 72), u"Shared.Gain");
    // Bounds carry no name of their own.
    EXPECT_EQ(fullName(1, 172), u"Shared.undefined");
    // An unnamed index inside the block still gets the state's name; "unknownState" appears only
    // when no state holds the index.
    EXPECT_EQ(fullName(1, 73), u"Shared.undefined");
    // Outside every registered block, named or not.
    name(301, "Elsewhere");
    EXPECT_EQ(fullName(1, 301), u"unknownState.undefined");
    EXPECT_EQ(fullName(1, 99999), u"unknownState.undefined");
    // The block is registered for instance 1 alone. Instance 0 prints the same placeholder here,
    // whereas indexFromName throws for it.
    EXPECT_EQ(fullName(2, 72), u"unknownState.undefined");
    EXPECT_EQ(fullName(0, 72), u"unknownState.undefined");
}

TEST_F(ZENTVQSettingNameStoreShared, ResolvingFullNames)
{
    const ZENTVQSetting specifier(1);
    EXPECT_EQ(specifier.indexFromName(ZENTString("Shared.Gain")), 72);
    // State before the first dot, setting after the last.
    EXPECT_EQ(specifier.indexFromName(ZENTString("Shared.Old.Gain")), 72);
    // Without a dot no state can be split off, so the state is what is reported missing. With a
    // known state, a setting name that differs in case or is absent gives the other exception.
    EXPECT_ZENT_THROW(specifier.indexFromName(ZENTString("SharedGain")), ZENTExceptionVQSettingMissingState);
    EXPECT_ZENT_THROW(specifier.indexFromName(ZENTString("Shared.gain")), ZENTExceptionVQStateInvalidInternalSetting);
    EXPECT_ZENT_THROW(specifier.indexFromName(ZENTString("Shared.")), ZENTExceptionVQStateInvalidInternalSetting);
    EXPECT_ZENT_THROW(specifier.indexFromName(ZENTString("Gates.Gain")), ZENTExceptionVQSettingMissingState);
    EXPECT_ZENT_THROW(
        ZENTVQSetting(0).indexFromName(ZENTString("Shared.Gain")), ZENTExceptionVQSettingMissingInstanceSpecifier);
}

TEST_F(ZENTVQSettingNameStoreShared, RenamingReplacesTheName)
{
    name(72, "Gain");
    name(72, "Attenuation");
    EXPECT_EQ(fullName(1, 72), u"Shared.Attenuation");
    // The table holds one name per index, so the earlier name stops resolving as soon as the new
    // one is set.
    EXPECT_ZENT_THROW(
        ZENTVQSetting(1).indexFromName(ZENTString("Shared.Gain")), ZENTExceptionVQStateInvalidInternalSetting);
    ZENTString result;
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(result, 72)), u"Attenuation");
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(result, 74)), u"");
}

TEST_F(ZENTVQSettingNameStoreShared, SettingsAreMadeFromMacroText)
{
    // The unit 10 and the type double come from the setting stored at 72; the text supplies just
    // the number.
    const ZENTVQSetting gain(1, ZENTString("Shared.Gain"), ZENTString("12.5dB"));
    EXPECT_EQ(gain.getInstanceIndex(), 1);
    EXPECT_EQ(gain.getSettingIndex(), 72);
    EXPECT_EQ(gain.getUnit(), 10);
    EXPECT_EQ(gain.getDouble(), 12.5);
    EXPECT_EQ(gain.getKind(), -1);

    // The stored kind decides how the text reads.
    m_state.setSetting(ZENTVQSetting(1, 80, 1, PackedField9x7x16 {}));
    name(80, "DefectPrimitivePointValues00");
    // Kind 2 reads as hexadecimal: 0x283fffe is 5 << 23, plus 3 << 16, plus 0xfffe, and the low 16
    // bits are signed, hence -2.
    const ZENTVQSetting point(1, ZENTString("Shared.DefectPrimitivePointValues00"), ZENTString("283fffe"));
    EXPECT_EQ(point.getKind(), 2);
    EXPECT_EQ(point.getPacked9x7x16().third, -2);

    m_state.setSetting(ZENTVQSetting(1, 81, 1, PackedField10x10 {}));
    name(81, "GroupValues00");
    // Kind 6 reads as decimal and comes back as a plain unsigned: 1624 is 1 * 1024 + 600.
    const ZENTVQSetting group(1, ZENTString("Shared.GroupValues00"), ZENTString("1624"));
    EXPECT_EQ(group.getKind(), -1);
    EXPECT_EQ(group.getType(), ZENTValue::typeUnsigned);
    EXPECT_EQ(group.getUnsignedLong(), 1624u);

    EXPECT_ZENT_THROW(ZENTVQSetting(1, ZENTString("Shared.Gain"), ZENTString("loud")),
        ZENTExceptionVQSettingSetFromStringFailBadString);
    EXPECT_ZENT_THROW(ZENTVQSetting(1, ZENTString("Scan.Gain"), ZENTString("1")), ZENTExceptionVQSettingMissingState);
}

TEST_F(ZENTVQSettingNameStoreShared, MacroValuesWithAPrefixedUnitReadInTheStoredUnit)
{
    // A rate stored in hertz, written in kilohertz.
    m_state.store(ZENTVQSetting(1, 80, 2, std::uint32_t(1000)), ZENTVQSetting(1, 180, 2, std::uint32_t(500)),
        ZENTVQSetting(1, 280, 2, std::uint32_t(20000)));
    name(80, "RepetitionRate");
    // The four spellings must give the same 500: the prefix is scaled to the stored unit, and a
    // bare number is taken to be in that unit already.
    for (const char* text : { "0.5kHz", "0.5 kHz", "500Hz", "500" }) {
        const ZENTVQSetting rate(1, ZENTString("Shared.RepetitionRate"), ZENTString(text));
        EXPECT_EQ(rate.getUnit(), 2) << text;
        EXPECT_EQ(rate.getType(), ZENTValue::typeUnsigned) << text;
        EXPECT_EQ(rate.getUnsignedLong(), 500u) << text;
    }
    EXPECT_EQ(ZENTVQSetting(1, ZENTString("Shared.Gain"), ZENTString("-5 dB")).getDouble(), -5.0);
}

TEST(ZENTVQSettingNameStore, TableCoversTheValueIndicesOnly)
{
    ZENTVQSetting::NameStore& store = ZENTVQSetting::getNameStore();
    // 70583 is the last index the table holds. Setting a name at 70584 or -1 is ignored without an
    // exception, and get answers null there.
    store.set(70583, ZENTString("LastOne"));
    ASSERT_NE(store.get(70583), nullptr);
    EXPECT_EQ(*store.get(70583), "LastOne");
    store.set(70584, ZENTString("Beyond"));
    store.set(-1, ZENTString("Before"));
    EXPECT_EQ(store.get(70584), nullptr);
    EXPECT_EQ(store.get(-1), nullptr);
    store.clear(70583);
    EXPECT_EQ(store.get(70583), nullptr);
}

TEST(ZENTVQSettingNameStore, SearchingABlockThatEndsBeyondTheTable)
{
    // The block reaches one index past the table's last entry, so the search must get over 70584
    // both when it finds nothing and when the match lies just before it.
    TestState master(1, "Master", 70582, 70584);
    master.init();
    const ZENTVQSetting specifier(1);
    EXPECT_ZENT_THROW(
        specifier.findIndexByName(ZENTString("Nothing"), 70582, 70584), ZENTExceptionVQStateInvalidInternalSetting);
    ZENTVQSetting(1, 70583, 1, 0).setName(ZENTString("Near"));
    EXPECT_EQ(specifier.findIndexByName(ZENTString("Near"), 70582, 70584), 70583);
    EXPECT_EQ(specifier.indexFromName(ZENTString("Master.Near")), 70583);
    ZENTVQSetting::getNameStore().clear(70583);
}

TEST(ZENTVQSettingNameStore, LongNamesAreCutWithoutSplittingACharacter)
{
    ZENTVQSetting::NameStore& store = ZENTVQSetting::getNameStore();
    // A stored name holds at most 127 bytes, so 200 letters lose their last 73.
    store.set(60000, ZENTString(std::string(200, 'a')));
    EXPECT_EQ(*store.get(60000), std::string(127, 'a'));
    // 126 ASCII bytes and a two-byte character: the character does not fit.
    store.set(60000, ZENTString(std::string(126, 'b') + "\xC3\xA9" + "c"));
    // The two-byte character would end at byte 128. It is dropped whole, and the "c" behind it is
    // not moved up into the free byte.
    EXPECT_EQ(*store.get(60000), std::string(126, 'b'));
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the final "e" would become part of \x9F.
    store.set(60000,
        ZENTString("Gr\xC3\xB6\xC3\x9F"
                   "e"));
    EXPECT_EQ(*store.get(60000),
        "Gr\xC3\xB6\xC3\x9F"
        "e");
    ZENTString result;
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(result, 60000)), u"Gr\u00F6\u00DFe");
    store.clear(60000);
}

} // namespace
