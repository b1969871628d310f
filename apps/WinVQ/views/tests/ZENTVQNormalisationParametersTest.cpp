// The normalisation record: made empty for the C-scan sphere to fill, with
// arrays of 128 entries, and let go (the reference null again) at the end
// of every normalisation, whether it succeeded or not.
#include "RenderLockProbe.h"
#include "SharedRecipientRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedIndex;
constexpr std::int32_t instance = SharedRecipientRig::instance;

class ZENTVQNormalisationParameters : public ::testing::Test {
protected:
    ZENTVQNormalisationParameters()
    {
        // Asked before the rig's C-scan fill: the record as it arrives.
        m_rig.rig().addStandIn(
            SharedRecipientRig::Sphere::cScan, { cScanNormalisationParameters }, [this](const ZENTVQSetting& s) {
                if (::ZENTVQNormalisationParameters* record = s.getKind9()) {
                    m_arrived.push_back(*record);
                    // Every one of the 128 entries belongs to the record.
                    record->amplitudes[127] = 1;
                    record->deviations[127] = 1.0;
                }
                return true;
            });
    }

    bool normalise() { return m_rig.propose(ZENTVQSetting(instance, normalisationSet, 28, true)); }
    void expectNoRecordLeft()
    {
        EXPECT_EQ(m_rig.stored(normalisationParameters).getKind9(), nullptr);
        EXPECT_EQ(m_rig.stored(cScanNormalisationParameters).getKind9(), nullptr);
    }

    SharedRecipientRig m_rig;
    std::vector<::ZENTVQNormalisationParameters> m_arrived;
};

TEST_F(ZENTVQNormalisationParameters, AMadeRecordRefersToNothing)
{
    const ::ZENTVQNormalisationParameters record;
    EXPECT_EQ(record.amplitudes, nullptr);
    EXPECT_EQ(record.deviations, nullptr);
    EXPECT_EQ(record.count, 0u);
}

TEST_F(ZENTVQNormalisationParameters, TheCScanSphereGetsAnEmptyRecordThatGoesWithTheNormalisation)
{
    m_rig.store(ZENTVQSetting(instance, numberArrayElements, 34, 2u));
    m_rig.store(ZENTVQSetting(instance, aScanIndex, 1, 0u));
    m_rig.setBeams({ { 100, 1.0 }, { 50, 2.0 } });
    EXPECT_TRUE(normalise());
    ASSERT_EQ(m_arrived.size(), 1u);
    EXPECT_EQ(m_arrived[0].count, 0u);
    EXPECT_NE(m_arrived[0].amplitudes, nullptr);
    EXPECT_NE(m_arrived[0].deviations, nullptr);
    expectNoRecordLeft();
}

TEST_F(ZENTVQNormalisationParameters, AScanOfTheWrongSizeLetsItsRecordGoToo)
{
    RenderLockProbe probe;
    m_rig.setBeams({ { 100, 1.0 } });
    EXPECT_TRUE(normalise());
    expectNoRecordLeft();
    // The next normalisation gets a record of its own.
    m_rig.store(ZENTVQSetting(instance, numberArrayElements, 34, 1u));
    m_rig.store(ZENTVQSetting(instance, aScanIndex, 1, 0u));
    EXPECT_TRUE(normalise());
    ASSERT_EQ(m_arrived.size(), 2u);
    EXPECT_EQ(m_arrived[1].count, 0u);
    expectNoRecordLeft();

    // Both boxes (the wrong size, then the success) came under the render lock.
    const auto boxes = probe.takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "The normalisation scan does not cover the array.");
    for (const auto& box : boxes) {
        EXPECT_TRUE(box.underRenderLock);
    }
    EXPECT_FALSE(RenderLockProbe::getIsLockedNow());
}

} // namespace

} // namespace WINVQ_TEST_FILE
