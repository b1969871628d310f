// The settings a live scan was taken with: which settings they are, taken
// from an instance's registered states, and laid over a master state a file
// is written from.
#include "ZENTVQAcquisitionSettings.h"

#include "ZENTVQGatesSettings.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

constexpr std::int32_t gain = 172;
constexpr std::int32_t range = 173;
constexpr std::int32_t aScanGain = 2433;
constexpr std::int32_t autoSave = 790;
constexpr std::int32_t unitDecibel = 10;
constexpr std::int32_t unitPoints = 6;
constexpr std::int32_t unitPlain = 1;

// A master state registered in an instance of its own, as the instance's
// states are.
class ZENTVQAcquisitionSettingsTest : public ::testing::Test {
protected:
    static constexpr std::int32_t instance = 97;
    void SetUp() override
    {
        m_master = std::make_unique<ZENTVQMasterState>();
        m_master->setInstanceSphereIndex(instance);
        m_master->init();
        m_master->registerInInstance();
    }
    void TearDown() override { m_master->unregisterFromInstance(); }
    static std::unique_ptr<ZENTVQMasterState> blankMaster()
    {
        auto master = std::make_unique<ZENTVQMasterState>();
        master->setInstanceSphereIndex(instance);
        master->init();
        return master;
    }
    static double decibels(const ZENTVQState& state, std::int32_t index)
    {
        return state.getSetting(index).convert(unitDecibel, false).getDouble();
    }
    std::unique_ptr<ZENTVQMasterState> m_master;
};

TEST_F(ZENTVQAcquisitionSettingsTest, TheSetIsTheCardsSettingsAndTheirMirrorsInIndexOrder)
{
    const auto indices = ZENTVQAcquisitionSettings::getIndices();
    EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
    EXPECT_EQ(indices.end(), std::adjacent_find(indices.begin(), indices.end()));
    const auto holds
        = [&](std::int32_t index) { return std::find(indices.begin(), indices.end(), index) != indices.end(); };
    // Gain, range, the TCG points, every setting of every gate, the scan's
    // pitch, and the A-scan dial's mirror of the gain.
    for (std::int32_t index :
        { gain, range, 23963, 23994, ZENTVQGatesSettings::firstGateIndex, 2716, 2973, aScanGain }) {
        EXPECT_TRUE(holds(index)) << index;
    }
    // Not the state of the instance nor what the operator sets for the
    // program: online, the scan state, automatic saving, the colour maps,
    // the gate the dialog shows.
    for (std::int32_t index : { 170, 180, autoSave, 187, 2593, 3003, 69969 }) {
        EXPECT_FALSE(holds(index)) << index;
    }
    EXPECT_TRUE(ZENTVQAcquisitionSettings::getIsGateSetting(2613));
    EXPECT_TRUE(ZENTVQAcquisitionSettings::getIsGateSetting(2716));
    EXPECT_FALSE(ZENTVQAcquisitionSettings::getIsGateSetting(2604)); // the gates' mirror of the range
    EXPECT_FALSE(ZENTVQAcquisitionSettings::getIsGateSetting(2717));
}

TEST_F(ZENTVQAcquisitionSettingsTest, TakenValuesAreLaidOverAMasterAndLeaveTheRestAsItWas)
{
    m_master->setSetting(ZENTVQSetting(instance, gain, unitDecibel, 44.0));
    m_master->setSetting(ZENTVQSetting(instance, aScanGain, unitDecibel, 44.0));
    m_master->setSetting(ZENTVQSetting(instance, range, unitPoints, 1234u));
    const ZENTVQAcquisitionSettings taken = ZENTVQAcquisitionSettings::takeFrom(instance);
    ASSERT_FALSE(taken.getIsEmpty());
    EXPECT_EQ(ZENTVQAcquisitionSettings::getIndices().size(), taken.getSettings().size());
    ASSERT_NE(nullptr, taken.find(gain));
    EXPECT_EQ(nullptr, taken.find(autoSave));

    // The card set up again afterwards.
    m_master->setSetting(ZENTVQSetting(instance, gain, unitDecibel, 60.0));
    m_master->setSetting(ZENTVQSetting(instance, aScanGain, unitDecibel, 60.0));
    m_master->setSetting(ZENTVQSetting(instance, autoSave, unitPlain, true));
    auto file = blankMaster();
    file->copyValuesFrom(*m_master);
    taken.copyTo(*file);
    EXPECT_DOUBLE_EQ(44.0, decibels(*file, gain));
    EXPECT_DOUBLE_EQ(44.0, decibels(*file, aScanGain));
    EXPECT_EQ(1234u, file->getSetting(range).convert(unitPoints, false).getUnsignedLong());
    EXPECT_TRUE(file->getSetting(autoSave).getBool());
}

TEST_F(ZENTVQAcquisitionSettingsTest, SetReplacesOrAddsAndSamenessNeedsUnitAndValue)
{
    ZENTVQAcquisitionSettings settings;
    EXPECT_TRUE(settings.getIsEmpty());
    settings.set(ZENTVQSetting(instance, gain, unitDecibel, 44.0));
    settings.set(ZENTVQSetting(instance, gain, unitDecibel, 48.0));
    ASSERT_EQ(1u, settings.getSettings().size());
    EXPECT_DOUBLE_EQ(48.0, settings.find(gain)->getDouble());

    const ZENTVQSetting a(instance, gain, unitDecibel, 44.0);
    EXPECT_TRUE(ZENTVQAcquisitionSettings::getIsSame(a, ZENTVQSetting(instance, gain, unitDecibel, 44.0)));
    EXPECT_FALSE(ZENTVQAcquisitionSettings::getIsSame(a, ZENTVQSetting(instance, gain, unitDecibel, 44.5)));
    EXPECT_FALSE(ZENTVQAcquisitionSettings::getIsSame(a, ZENTVQSetting(instance, gain, unitPlain, 44.0)));
}

TEST_F(ZENTVQAcquisitionSettingsTest, AStateTakesOnlyTheValuesOfItsOwnBlock)
{
    constexpr std::int32_t gateStart = ZENTVQGatesSettings::gateSettingIndex(1, ZENTVQGatesSettings::start);
    m_master->setSetting(ZENTVQSetting(instance, gain, unitDecibel, 44.0));
    m_master->setSetting(ZENTVQSetting(instance, gateStart, 7, 0.004));
    const ZENTVQAcquisitionSettings taken = ZENTVQAcquisitionSettings::takeFrom(instance);

    // The gates state of another instance, as a sphere holds it.
    constexpr std::int32_t other = 98;
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(other);
    master.init();
    // The gates state copies its mirrors' definitions from the master.
    master.registerInInstance();
    struct Unregister {
        ZENTVQMasterState& master;
        ~Unregister() { master.unregisterFromInstance(); }
    } unregister { master };
    ZENTVQGatesState gates;
    gates.setInstanceSphereIndex(other);
    gates.setMasterState(&master);
    gates.init();
    ASSERT_NE(0.004, gates.getSetting(gateStart).convert(7, false).getDouble());
    taken.copyTo(gates);
    EXPECT_DOUBLE_EQ(0.004, gates.getSetting(gateStart).convert(7, false).getDouble());
    EXPECT_LT(gain, gates.getFirst()); // the gain was not the gates state's to take
}

} // namespace

} // namespace WINVQ_TEST_FILE
