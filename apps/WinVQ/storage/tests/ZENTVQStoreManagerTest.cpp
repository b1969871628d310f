/*
 * Checks who owns the stores that a store manager hands out, when they are made and when they
 * count as used. A getter makes a missing store on first use, returns the same one afterwards and
 * marks it used, while merely giving a store leaves it unused. Data stores outlive the manager
 * whether given or made, but a colour map the manager made is freed when another replaces it. The
 * remaining tests cover the per-scan lists, the version texts and the settings parameter.
 */
#include "ZENTVQStoreManager.h"

#include "UniversalStoreTestSupport.h"
#include "ZENTCMapData.h"
#include "ZENTColourMapStore.h"
#include "ZENTTestThrow.h"
#include "ZENTVQMasterState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Copies into a standard string so that results can be compared with u"" literals by value.
std::u16string text(const ZENTString& s)
{
    return std::u16string(s.getWideString());
}

TEST(ZENTVQStoreManager, GivenStoresAreNotUsedUntilFetched)
{
    UniversalStoreRegistry rows;
    ZENTVQGenericDataStore generic;
    ZENTVQUniversalDataStore universal;
    {
        // The inner block ends the manager's life while both stores still exist, so a manager that
        // deleted them would show up at the check after it.
        ZENTVQStoreManager manager;
        manager.setGenericDataStore(&generic);
        manager.setUniversalDataStore(&universal);
        EXPECT_TRUE(manager.hasGenericDataStore());
        EXPECT_TRUE(manager.hasUniversalDataStore());
        EXPECT_FALSE(manager.getIsGenericDataStoreUsed());
        EXPECT_FALSE(manager.getIsUniversalDataStoreUsed());
        // Fetching is what marks a store used, and each store has its own mark: the universal one
        // is still unused after this call.
        EXPECT_EQ(manager.getGenericDataStore(), &generic);
        EXPECT_TRUE(manager.getIsGenericDataStoreUsed());
        EXPECT_FALSE(manager.getIsUniversalDataStoreUsed());
        EXPECT_EQ(manager.getUniversalDataStore(), &universal);
        EXPECT_TRUE(manager.getIsUniversalDataStoreUsed());
    }
    // The given stores outlive the manager untouched (the sanitizers see a
    // double delete otherwise).
    EXPECT_EQ(universal.getNumberOfGenericDataStores(), 0u);
}

TEST(ZENTVQStoreManager, StoresItMakesOutliveIt)
{
    // Making a universal store goes through the class factory, which throws when it has no row for
    // the class. The rows are declared first and so are still there when the stores are destroyed.
    UniversalStoreRegistry rows;
    std::unique_ptr<ZENTVQGenericDataStore> generic;
    std::unique_ptr<ZENTVQUniversalDataStore> universal;
    {
        ZENTVQStoreManager manager;
        manager.setInstanceSpecifier(3);
        EXPECT_FALSE(manager.hasGenericDataStore());
        // The test takes over the deletion of both stores here, as the manager does not free data
        // stores it has made.
        generic.reset(manager.getGenericDataStore());
        universal.reset(manager.getUniversalDataStore());
        ASSERT_NE(generic, nullptr);
        ASSERT_NE(universal, nullptr);
        // A second fetch must return the store already made, not another one.
        EXPECT_EQ(manager.getGenericDataStore(), generic.get());
    }
    // Reset when made: map 0 and empty tables.
    EXPECT_TRUE(universal->getIsTScansAllocated());
    EXPECT_EQ(universal->getNumberOfCompositionMapsMade(), 1u);
    generic->setNumberOfBScans(2);
    EXPECT_EQ(generic->getConfiguredNumberOfBScans(), 2u);
}

TEST(ZENTVQStoreManager, WithoutARegistryRowTheFactoryFailurePassesThrough)
{
    ZENTTestRegistry empty;
    WinVQTest::ScopedRegistry installed(&empty);
    ZENTVQStoreManager manager;
    // A failed making leaves nothing behind: the manager still has no universal store and does not
    // report one as used.
    EXPECT_ZENT_THROW(manager.getUniversalDataStore(), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_FALSE(manager.hasUniversalDataStore());
    EXPECT_FALSE(manager.getIsUniversalDataStoreUsed());
}

TEST(ZENTVQStoreManager, ColourMapsAreMadeOnFirstUseAndOwnedAsSaid)
{
    ZENTVQStoreManager manager;
    EXPECT_FALSE(manager.hasColourMapStore());
    ZENTColourMapStore* store = manager.getColourMapStore();
    EXPECT_EQ(manager.getColourMapStore(), store);
    EXPECT_TRUE(manager.getIsColourMapStoreUsed());
    EXPECT_FALSE(manager.getIsArbitraryColourMapDataUsed());
    // This map belongs to the manager, so the pointer must not be used once another map has been
    // given below.
    ZENTCMapData* made = manager.getArbitraryColourMapData();
    EXPECT_TRUE(manager.getIsArbitraryColourMapDataUsed());
    EXPECT_EQ(manager.getArbitraryColourMapData(), made);
    // A map given later is not the manager's; the one it made is freed.
    ZENTCMapData given;
    // The given map is declared after the manager and is destroyed before it, so the manager must
    // not delete it at its own end.
    manager.setArbitraryColourMapData(&given);
    EXPECT_EQ(manager.getArbitraryColourMapData(), &given);
    // Replacing the colour-map store frees the one held.
    manager.setColourMapStore(new ZENTColourMapStore);
    EXPECT_NE(manager.getColourMapStore(), nullptr);
}

TEST(ZENTVQStoreManager, IndexListsGrowByDoublingOnce)
{
    ZENTVQStoreManager manager;
    EXPECT_EQ(manager.getCScansPerScanLength(), 1u);
    // Entry 0 lies within the starting length of 1, so the list does not grow.
    manager.setCScansPerScan(0, 4);
    EXPECT_EQ(manager.getCScansPerScanLength(), 1u);
    EXPECT_EQ(manager.getCScansPerScan(0), 4u);
    manager.setCScansPerScan(1, 7);
    EXPECT_EQ(manager.getCScansPerScanLength(), 2u);
    EXPECT_EQ(manager.getCScansPerScan(1), 7u);
    // The length doubles once, from 2 to 4, and 5 is still outside, so the call throws. The growth
    // remains, and the values already set are kept.
    EXPECT_ZENT_THROW(manager.setCScansPerScan(5, 1), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(manager.getCScansPerScanLength(), 4u);
    EXPECT_EQ(manager.getCScansPerScan(0), 4u);
    EXPECT_EQ(manager.getCScansPerScan(1), 7u);
    // Reading does not grow the list: 4 is its length and therefore the first index refused.
    EXPECT_ZENT_THROW(manager.getCScansPerScan(4), ZENTExceptionSequenceInvalidIndex);
    // The B-scan list has a length of its own, still 1, although the C-scan list has grown to 4.
    EXPECT_ZENT_THROW(manager.getBScansPerScan(1), ZENTExceptionSequenceInvalidIndex);
    manager.setBScansPerScan(1, 9);
    EXPECT_EQ(manager.getBScansPerScan(1), 9u);
}

TEST(ZENTVQStoreManager, BScansOfTheLastScanGoToTheLastStoreInUse)
{
    UniversalStoreRegistry rows;
    ZENTVQStoreManager manager;
    // With no universal store there is no last scan to find, so the call changes nothing and makes
    // no store either.
    manager.setBScansOfLastScan(12);
    EXPECT_FALSE(manager.hasUniversalDataStore());
    EXPECT_EQ(manager.getBScansPerScan(0), 0u);

    ZENTVQUniversalDataStore universal;
    universal.reset();
    ZENTGenericDataStore* out = nullptr;
    // Asking for store 1 makes it the last in use, so the 12 set below goes to entry 1 of the list
    // and not to entry 0.
    universal.getGenericDataStoreForWriting(1, &out);
    manager.setUniversalDataStore(&universal);
    manager.setBScansOfLastScan(12);
    // The test has not fetched the store itself, so it was setBScansOfLastScan that marked it
    // used.
    EXPECT_TRUE(manager.getIsUniversalDataStoreUsed());
    EXPECT_EQ(manager.getBScansPerScan(1), 12u);
}

TEST(ZENTVQStoreManager, VersionTextsAndParameters)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(63);
    master.init();
    // The three numbers end the version text, padded to two digits: 2, 3 and 15 become 02.03.15.
    master.setSetting(ZENTVQSetting(63, 70132, 1, std::uint32_t(2)));
    master.setSetting(ZENTVQSetting(63, 70133, 1, std::uint32_t(3)));
    master.setSetting(ZENTVQSetting(63, 70134, 1, std::uint32_t(15)));

    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    EXPECT_EQ(manager.getMasterState(), &master);
    EXPECT_EQ(text(manager.getVersionText()), u"[?] Vortaq 2 02.03.15");

    // Bytes arrive one by one as UTF-8; a zero byte adds nothing.
    for (char c : std::string("V\xC3\xA9")) {
        // C3 and A9 are one character in UTF-8, so the text is right only if the bytes are joined
        // before they are decoded; taken singly they would not give U+00E9.
        manager.appendLoadedVersionCharacter(c);
    }
    manager.appendLoadedVersionCharacter('\0');
    EXPECT_EQ(text(manager.getLoadedVersionText()), u"V\u00E9");
    manager.clearLoadedVersionText();
    EXPECT_EQ(text(manager.getLoadedVersionText()), u"");

    std::uint8_t flags[4] = {};
    EXPECT_EQ(manager.getSettingsInterfaceParameter(), nullptr);
    manager.setSettingsInterfaceParameter(flags);
    EXPECT_EQ(manager.getSettingsInterfaceParameter(), flags);
}

} // namespace
