// The instance's rules: a live instance shows no view before its store
// holds a scan, a file instance always may; only a live C-scan set-up
// starts a scan.
#include "ZENTVQStateParticipantInstance.h"
#include "UniversalStoreTestSupport.h"
#include "ZENTClassFactory.h"
#include "ZENTTestThrow.h"
#include "ZENTVQInstanceSphereFace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

constexpr std::int32_t instance = 75;
constexpr std::int32_t viewButton = 69940; // Instance.ViewBtn
constexpr std::int32_t otherInstanceSetting = 69941;
constexpr std::int32_t cScanState = 69978; // the instance's mirror of the C-scan state

// An instance sphere in a mode, handing a real universal data store.
class FakeInstanceSphere : public ZENTVQInstanceSphereFace {
public:
    std::int32_t getInstanceMode() override { return m_mode; }
    ZENTVQUniversalDataStore* getUniversalDataStore() override { return m_hasStore ? &m_store : nullptr; }
    void tellViewNeedsASet() override { ++m_toldWhy; }

    int m_toldWhy = 0;
    std::int32_t m_mode = 3;
    bool m_hasStore = true;
    ZENTVQUniversalDataStore m_store;
};

class ZENTVQStateParticipantInstance : public ::testing::Test {
protected:
    ZENTVQStateParticipantInstance() { m_participant.setInstanceSphere(&m_sphere); }

    bool view(std::uint32_t value) { return m_participant.participate(ZENTVQSetting(instance, viewButton, 1, value)); }

    UniversalStoreRegistry m_rows;
    FakeInstanceSphere m_sphere;
    ::ZENTVQStateParticipantInstance m_participant;
};

TEST_F(ZENTVQStateParticipantInstance, ALiveInstanceWithoutAScanKeepsItsViewOff)
{
    for (std::int32_t mode : { 3, 4 }) {
        SCOPED_TRACE(mode);
        m_sphere.m_mode = mode;
        EXPECT_FALSE(view(1));
        EXPECT_FALSE(view(25));
        EXPECT_TRUE(view(0));
    }
    // Each refusal is told why, the plain view is not.
    EXPECT_EQ(4, m_sphere.m_toldWhy);
    // Without a store there is no scan either.
    m_sphere.m_hasStore = false;
    EXPECT_FALSE(view(1));
    EXPECT_EQ(5, m_sphere.m_toldWhy);
}

TEST_F(ZENTVQStateParticipantInstance, AScanInTheStoreOrAFileInstanceLetsTheViewOn)
{
    // The live scan's store is attached.
    ZENTGenericDataStore* scan = nullptr;
    m_sphere.m_store.getGenericDataStoreForWriting(0, &scan);
    ASSERT_NE(scan, nullptr);
    ASSERT_EQ(m_sphere.m_store.getNumberOfGenericDataStores(), 1u);
    EXPECT_TRUE(view(1));
    EXPECT_EQ(0, m_sphere.m_toldWhy);

    ::ZENTVQStateParticipantInstance other;
    FakeInstanceSphere fileSphere;
    other.setInstanceSphere(&fileSphere);
    for (std::int32_t mode : { 1, 2 }) {
        fileSphere.m_mode = mode;
        EXPECT_TRUE(other.participate(ZENTVQSetting(instance, viewButton, 1, 1u)));
    }
}

// A scan starts (state 1) only in a live C-scan set-up: a loaded file or a
// T-scan would be replaced by the board's scan. Every other state passes in
// every mode.
TEST_F(ZENTVQStateParticipantInstance, OnlyALiveCScanSetUpStartsAScan)
{
    for (std::int32_t mode : { 1, 2, 3, 4 }) {
        for (std::int32_t state = 0; state <= 7; ++state) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " state " << state);
            m_sphere.m_mode = mode;
            EXPECT_EQ(state != 1 || mode == 1,
                m_participant.participate(ZENTVQSetting(instance, cScanState, 1, std::int32_t(state))));
        }
    }
}

TEST_F(ZENTVQStateParticipantInstance, TheViewButtonAndTheScanStateAreListedAndTheSphereIsNeeded)
{
    ASSERT_EQ(m_participant.getIndices().getSize(), 2u);
    EXPECT_EQ(m_participant.getIndices()[0], viewButton);
    EXPECT_EQ(m_participant.getIndices()[1], cScanState);
    EXPECT_TRUE(m_participant.participate(ZENTVQSetting(instance, otherInstanceSetting, 1, 1u)));

    ::ZENTVQStateParticipantInstance alone;
    EXPECT_ZENT_THROW(alone.participate(ZENTVQSetting(instance, otherInstanceSetting, 1, 1u)),
        ZENTExceptionParticipantInstanceNoInstanceSphere);
}

TEST_F(ZENTVQStateParticipantInstance, ItIsMadeByItsName)
{
    ZENTTestRegistry registry;
    registry.add<::ZENTVQStateParticipantInstance, ::ZENTVQStateParticipantInstance>();
    WinVQTest::ScopedRegistry installed(&registry);
    const std::unique_ptr<::ZENTVQStateParticipantInstance> made(
        createFromClassFactory<::ZENTVQStateParticipantInstance>(globalClassFactory));
    ASSERT_NE(made, nullptr);
    made->setInstanceSphere(&m_sphere);
    EXPECT_FALSE(made->participate(ZENTVQSetting(instance, viewButton, 1, 1u)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
