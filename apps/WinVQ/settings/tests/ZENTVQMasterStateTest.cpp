/*
 * Exercises the master state's life cycle: init() registers it in an instance, runs
 * defineCatalogues() and takes it out again, after which its settings are still read directly from
 * the object. A subclass with a probe lets tests act in the short time the master is registered.
 * The registry is shared by the whole process, so each test that sets an instance uses a number of
 * its own. The remaining tests cover the index layout, the version limits, undefined indices and
 * the shared colour map library.
 */
#include "ZENTVQMasterState.h"
#include "SettingsTestStates.h"
#include "ZENTTestThrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// A master whose catalogue step is watched: it runs a probe first (while
// the master is registered), then the real catalogues.
class WatchedMaster : public ZENTVQMasterState {
public:
    // Must be assigned before init(), which is what triggers it. An empty probe is skipped.
    std::function<void(WatchedMaster&)> probe;

protected:
    // Reached through init(). An exception from the probe leaves here before the base catalogues
    // run and passes on to the caller of init().
    void defineCatalogues() override
    {
        if (probe) {
            probe(*this);
        }
        ZENTVQMasterState::defineCatalogues();
    }
};

TEST(ZENTVQMasterState, IsRegisteredWhileItsCataloguesRunAndNotAfter)
{
    WatchedMaster master;
    master.setInstanceSphereIndex(2);
    bool registeredDuring = false;
    // Comparing the address with &m shows that the lookup finds this very object, not just some
    // state covering 70132.
    master.probe
        = [&](WatchedMaster& m) { registeredDuring = m.getIsRegistered() && ZENTVQSetting(2).findState(70132) == &m; };
    master.init();
    EXPECT_TRUE(registeredDuring);
    EXPECT_FALSE(master.getIsRegistered());
    EXPECT_FALSE(ZENTVQSetting(2).hasState(1));
    EXPECT_FALSE(ZENTVQSetting(2).hasState(70132));
}

TEST(ZENTVQMasterState, SpansEveryIndexAndIsItsOwnMaster)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(61);
    master.init();
    EXPECT_EQ(text(master.getName()), u"Master");
    EXPECT_EQ(master.getFirst(), 1);
    EXPECT_EQ(master.getLast(), 211752);
    // The span is three equal parts: 3 * 70584 = 211752. The last part starts 2 * 70584 = 141168
    // above the values, which is the maximum offset.
    EXPECT_EQ(master.getValueCount(), 70584);
    EXPECT_EQ(master.getMaximumOffset(), 141168);
    EXPECT_EQ(master.getMasterState(), &master);
    EXPECT_EQ(master.getSuggestAllFlagIndex(), 783);
    // The first setting carries the instance the master registered in.
    EXPECT_EQ(master.getSetting(1).getInstanceIndex(), 61);
}

TEST(ZENTVQMasterState, HoldsTheColourMapLibraryMakingItWhenThereIsNone)
{
    using Library = ZENTVQProgrammableColourLUTFactorySingleton;
    // Drops a library left by an earlier test, so that the constructor below has to make one.
    delete Library::releaseInstance();
    {
        // The inner block destroys both masters before the library they point to is deleted.
        const ZENTVQMasterState master;
        ASSERT_TRUE(Library::getHasInstance());
        EXPECT_EQ(master.getColourLutFactory(), getProgrammableColourLUTFactory());
        // A second master takes the same library.
        const ZENTVQMasterState second;
        EXPECT_EQ(second.getColourLutFactory(), master.getColourLutFactory());
    }
    delete Library::releaseInstance();
}

TEST(ZENTVQMasterState, TheVersionSettingsAreBoundedByTheVersion)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(62);
    // Has to precede init(), because the catalogues that use the version run there.
    master.setVersion(5, 1, 34);
    master.init();
    struct Case {
        std::int32_t index;
        const char16_t* name;
        std::uint32_t minimum;
    };
    for (const Case& c : { Case { 70132, u"VersionMajor", 5 }, Case { 70133, u"VersionBranch", 1 },
             Case { 70134, u"VersionMinor", 34 } }) {
        SCOPED_TRACE(c.index);
        const ZENTVQSetting& value = master.getSetting(c.index);
        EXPECT_EQ(value.getUnsignedLong(), 0u);
        EXPECT_EQ(value.getUnit(), 1);
        // Minimums lie 70584 above their value and maximums 141168 above. For 70132 that gives
        // 140716 and 211300.
        EXPECT_EQ(master.getSetting(c.index + 70584).getUnsignedLong(), c.minimum);
        EXPECT_EQ(master.getSetting(c.index + 70584).getSettingIndex(), c.index + 70584);
        EXPECT_EQ(master.getSetting(c.index + 141168).getUnsignedLong(), 4294967295u);
        ZENTString name;
        // The name is looked up through the instance, and it is still found although init() has
        // already taken the master out of the registry.
        EXPECT_EQ(text(ZENTVQSetting(62).getSettingName(name, c.index)), c.name);
    }
    EXPECT_EQ(master.getSetting(140716).getUnsignedLong(), 5u);
    EXPECT_EQ(master.getSetting(211300).getUnsignedLong(), 4294967295u);
}

TEST(ZENTVQMasterState, WithoutAVersionTheVersionMinimumsAreZero)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(63);
    master.init();
    // These are the minimums of the three version settings: 70132 + 70584 = 140716, up to 70134 +
    // 70584 = 140718.
    for (std::int32_t index = 140716; index <= 140718; ++index) {
        EXPECT_EQ(master.getSetting(index).getUnsignedLong(), 0u) << index;
    }
}

TEST(ZENTVQMasterState, IndicesNoCatalogueDefinesStayDefault)
{
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(64);
    master.init();
    // Two value indices of the Instance block, and the minimum and maximum
    // thirds of a sphere block, which the sphere states never read.
    for (std::int32_t index : { 69990, 69998, 2447, 2478 }) {
        SCOPED_TRACE(index);
        // An undefined entry keeps index and instance 0, even though the master itself belongs to
        // instance 64.
        const ZENTVQSetting& s = master.getSetting(index);
        EXPECT_EQ(s.getSettingIndex(), 0);
        EXPECT_EQ(s.getInstanceIndex(), 0);
        EXPECT_EQ(s.getUnit(), 0);
        EXPECT_EQ(s.getType(), ZENTValue::typeLong);
        EXPECT_EQ(s.getLong(), 0);
    }
}

TEST(ZENTVQMasterState, ACatalogueCopiesThroughTheRegistryFromTheMasterItself)
{
    WatchedMaster master;
    master.setInstanceSphereIndex(65);
    master.probe = [](WatchedMaster& m) {
        m.define(2433, ZENTString("Gain"), 10, 50.0, 0.0, 80.0);
        // The source 2433 is looked up through the registry, so this works only while the master
        // is registered. The copy takes over value, limits and name.
        m.defineSetting(2481, 2433);
    };
    master.init();
    EXPECT_EQ(master.getSetting(2481).getDouble(), 50.0);
    EXPECT_EQ(master.getSetting(2481 + 141168).getDouble(), 80.0);
    // The copied maximum carries its own index, 143649, not that of its source.
    EXPECT_EQ(master.getSetting(2481 + 141168).getSettingIndex(), 2481 + 141168);
    ZENTString name;
    EXPECT_EQ(text(ZENTVQSetting(65).getSettingName(name, 2481)), u"Gain");
    // Once out of the registry, the master is no copy source.
    EXPECT_ZENT_THROW(master.defineSetting(2482, 2433), ZENTExceptionVQSettingMissingSetting);
}

TEST(ZENTVQMasterState, AFailingCatalogueLeavesTheMasterOutOfTheRegistry)
{
    // Covers 2433 in the same instance as the master, so the lookup further down shows which of
    // the two is registered.
    TestState sphere(66, "AScan", 2431, 2478);
    sphere.init();
    WatchedMaster master;
    master.setInstanceSphereIndex(66);
    master.probe = [](WatchedMaster& m) {
        // A unit the type refuses.
        m.define(2433, ZENTString("Gain"), 8, 50u, 0u, 80u);
    };
    EXPECT_ZENT_THROW(master.init(), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_FALSE(master.getIsRegistered());
    // The sphere state is found, not shadowed by the master registered first.
    EXPECT_EQ(ZENTVQSetting(66).findState(2433), &sphere);
    // 70132 lies outside the sphere's 2431 to 2478, so only a master left behind could answer for
    // it.
    EXPECT_FALSE(ZENTVQSetting(66).hasState(70132));
}

TEST(ZENTVQMasterState, InitNeedsAnInstance)
{
    // No instance is set here, so init() has to throw, and nothing may end up registered under
    // instance 0.
    ZENTVQMasterState master;
    EXPECT_ZENT_THROW(master.init(), ZENTExceptionVQStateMissingInstanceSphereIndex);
    EXPECT_FALSE(master.getIsRegistered());
    EXPECT_FALSE(ZENTVQSetting(0).hasState(1));
}

TEST(ZENTVQMasterState, DestroyingARegisteredMasterLeavesTheRegistry)
{
    {
        WatchedMaster master;
        master.setInstanceSphereIndex(67);
        // Leaves the master unregistered, hence the registration by hand. The end of the block
        // then runs the destructor on a registered master.
        master.init();
        // Registered again by hand, as during a registration.
        master.registerInInstance();
        EXPECT_TRUE(ZENTVQSetting(67).hasState(5));
    }
    EXPECT_FALSE(ZENTVQSetting(67).hasState(5));
}

} // namespace
