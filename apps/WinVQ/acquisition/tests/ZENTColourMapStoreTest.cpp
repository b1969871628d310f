// The colour-map store: power-of-two growth, per-map colours, names and
// flags, index checks against the capacity, and copying maps from another
// store by name.
#include "ZENTColourMapStore.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A store with one map per name, map i holding i + 1 colours whose red
// bytes are 10 x (i + 1), and the flag set on odd maps.
ZENTColourMapStore storeOf(const std::vector<const char16_t*>& names)
{
    ZENTColourMapStore store;
    for (const char16_t* name : names) {
        const std::uint32_t map = store.addColourMap();
        store.setName(map, ZENTString(name));
        store.setNumberOfColours(map, map + 1);
        for (std::uint32_t colour = 0; colour <= map; ++colour) {
            store.setColourComponent(map, colour, 0, std::uint8_t(10 * (map + 1)));
        }
        store.setFlag(map, map % 2 == 1);
    }
    return store;
}

std::vector<std::u16string> namesOf(const ZENTColourMapStore& store)
{
    std::vector<std::u16string> names;
    for (std::uint32_t map = 0; map < store.getNumberOfColourMaps(); ++map) {
        names.emplace_back(store.getName(map).getWideString());
    }
    return names;
}

} // namespace

TEST(ZENTColourMapStore, GrowsToTheNextPowerOfTwoAboveTheCount)
{
    ZENTColourMapStore store;
    EXPECT_EQ(store.getNumberOfColourMaps(), 0u);
    EXPECT_EQ(store.getCapacity(), 1u);
    const std::vector<std::uint32_t> capacities { 1, 4, 4, 4, 8, 8, 8, 8, 16 };
    for (std::uint32_t i = 0; i < capacities.size(); ++i) {
        EXPECT_EQ(store.addColourMap(), i);
        EXPECT_EQ(store.getNumberOfColourMaps(), i + 1);
        EXPECT_EQ(store.getCapacity(), capacities[i]) << "after map " << i + 1;
    }
    // A new slot is a default map; one map named before growing keeps its name.
    EXPECT_EQ(store.getNumberOfColours(8), 0u);
    EXPECT_EQ(store.getColourMap(8).colours.getSize(), 1u);
    EXPECT_TRUE(store.getName(8) == u"");
    EXPECT_FALSE(store.getFlag(8));

    store.setNumberOfColourMaps(0);
    EXPECT_EQ(store.getCapacity(), 0u);
    EXPECT_EQ(store.addColourMap(), 0u);
    EXPECT_EQ(store.getCapacity(), 2u);
}

TEST(ZENTColourMapStore, SetNumberOfColourMapsKeepsTheFirstMaps)
{
    ZENTColourMapStore store = storeOf({ u"a", u"b", u"c" });
    store.setNumberOfColourMaps(2);
    EXPECT_EQ(store.getCapacity(), 2u);
    EXPECT_EQ(namesOf(store), (std::vector<std::u16string> { u"a", u"b" }));
    // Slots beyond the count keep their maps until overwritten.
    store.setNumberOfColourMaps(3);
    EXPECT_EQ(store.getCapacity(), 3u);
    EXPECT_TRUE(store.getName(2) == u"");
}

TEST(ZENTColourMapStore, ColoursNamesAndFlags)
{
    ZENTColourMapStore store;
    const std::uint32_t map = store.addColourMap();
    store.setNumberOfColours(map, 3);
    EXPECT_EQ(store.getNumberOfColours(map), 3u);
    store.setColourComponent(map, 2, 0, 0x12);
    store.setColourComponent(map, 2, 1, 0x34);
    store.setColourComponent(map, 2, 2, 0x56);
    EXPECT_EQ(store.getColourComponent(map, 2, 0), 0x12);
    EXPECT_EQ(store.getColourComponent(map, 2, 1), 0x34);
    EXPECT_EQ(store.getColourComponent(map, 2, 2), 0x56);
    EXPECT_EQ(store.getColourComponent(map, 0, 1), 0);
    // Growing keeps the colours.
    store.setNumberOfColours(map, 5);
    EXPECT_EQ(store.getColourComponent(map, 2, 1), 0x34);
    store.setName(map, ZENTString(u"Rainbow"));
    EXPECT_TRUE(store.getName(map) == u"Rainbow");
    store.setFlag(map, true);
    EXPECT_TRUE(store.getFlag(map));
}

TEST(ZENTColourMapStore, IndicesAreCheckedAgainstTheCapacity)
{
    ZENTColourMapStore store = storeOf({ u"a", u"b" }); // capacity 4, count 2
    // A slot beyond the count but within the capacity can be used.
    store.setName(3, ZENTString(u"spare"));
    EXPECT_TRUE(store.getName(3) == u"spare");
    EXPECT_ZENT_THROW(store.getName(4), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(store.setNumberOfColours(4, 1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(store.getFlag(7), ZENTExceptionSequenceInvalidIndex);
    // Colour indices against the map's colours, components 0 to 2 only.
    EXPECT_ZENT_THROW(store.getColourComponent(1, 2, 0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(store.setColourComponent(1, 2, 0, 1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(store.getColourComponent(1, 1, 3), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(store.setColourComponent(1, 1, 3, 1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(store.getColourComponent(1, 1, 0), 20);
}

TEST(ZENTColourMapStore, AddColourMapsFromCopiesWholeMapsAtTheEnd)
{
    ZENTColourMapStore target = storeOf({ u"a" });
    const ZENTColourMapStore source = storeOf({ u"x", u"y", u"z" });
    target.addColourMapsFrom(source, ZENTColourMapStore::allColourMaps, 1, ZENTColourMapStore::endPosition);
    EXPECT_EQ(namesOf(target), (std::vector<std::u16string> { u"a", u"y", u"z" }));
    EXPECT_EQ(target.getCapacity(), 4u);
    // All four members came along.
    EXPECT_EQ(target.getNumberOfColours(2), 3u);
    EXPECT_EQ(target.getColourMap(2).colours.getSize(), 3u);
    EXPECT_EQ(target.getColourComponent(2, 2, 0), 30);
    EXPECT_TRUE(target.getFlag(1));
    EXPECT_FALSE(target.getFlag(2));
}

TEST(ZENTColourMapStore, AddColourMapsFromSkipsNamesAlreadyPresent)
{
    ZENTColourMapStore target = storeOf({ u"a", u"y" });
    const ZENTColourMapStore source = storeOf({ u"x", u"y", u"z" });
    // "y" is skipped without advancing the position: "z" lands right after "x".
    target.addColourMapsFrom(source, 3, 0, ZENTColourMapStore::endPosition);
    EXPECT_EQ(namesOf(target), (std::vector<std::u16string> { u"a", u"y", u"x", u"z" }));
    EXPECT_EQ(target.getNumberOfColours(1), 2u); // the store's own "y"

    // Copying into the middle overwrites maps in use without adding one.
    ZENTColourMapStore middle = storeOf({ u"a", u"b", u"c" });
    middle.addColourMapsFrom(source, 2, 0, 1);
    EXPECT_EQ(namesOf(middle), (std::vector<std::u16string> { u"a", u"x", u"y" }));
}

TEST(ZENTColourMapStore, NamesDifferingInCaseAreDifferentMaps)
{
    // The stored names are case-sensitive strings.
    const ZENTColourMapStore source = storeOf({ u"GREY", u"grey" });
    ZENTColourMapStore target = storeOf({ u"grey" });
    target.addColourMapsFrom(source, ZENTColourMapStore::allColourMaps, 0, ZENTColourMapStore::endPosition);
    EXPECT_EQ(namesOf(target), (std::vector<std::u16string> { u"grey", u"GREY" }));
}

TEST(ZENTColourMapStore, AddColourMapsFromBeyondTheOtherCountThrowsAfterCopying)
{
    ZENTColourMapStore target;
    const ZENTColourMapStore source = storeOf({ u"x", u"y" });
    EXPECT_ZENT_THROW(target.addColourMapsFrom(source, 3, 1, ZENTColourMapStore::endPosition),
        ZENTExceptionColourMapStoreInvalidIndex);
    EXPECT_EQ(namesOf(target), (std::vector<std::u16string> { u"y" }));
    EXPECT_ZENT_THROW(target.addColourMapsFrom(source, ZENTColourMapStore::allColourMaps, 5, 0),
        ZENTExceptionColourMapStoreInvalidIndex);
    EXPECT_EQ(target.getNumberOfColourMaps(), 1u);
}

TEST(ZENTColourMapStore, AddColourMapsFromItself)
{
    ZENTColourMapStore store = storeOf({ u"a", u"b" });
    // Every name is present already, so nothing is copied.
    store.addColourMapsFrom(store, ZENTColourMapStore::allColourMaps, 0, ZENTColourMapStore::endPosition);
    EXPECT_EQ(namesOf(store), (std::vector<std::u16string> { u"a", u"b" }));
}
