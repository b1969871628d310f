// The question whether the element normalisation values are to be cleared:
// when it is asked (layout, values, suppression) and what the answers give,
// on an instance with the real shared and instance catalogues; and the
// shared recipient's own form of it, which clears the values on Yes.
#include "RenderLockProbe.h"
#include "SharedRecipientRig.h"
#include "SphereStateTestMaster.h"
#include "ZENTTestThrow.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedIndex;
namespace win = outside::win;
constexpr std::int32_t instance = SharedRecipientRig::instance;
constexpr std::int32_t view = 69941;
constexpr std::int32_t unitDecibels = 10;
constexpr const char* question = "Clear the normalisation values?";

// The shared recipient's rig with the instance's own block beside it (for
// View), every box answered through the render-lock probe.
class NormalisationCheckFixture : public ::testing::Test {
protected:
    NormalisationCheckFixture()
    {
        m_master.init();
        m_instanceState.setInstanceSphereIndex(instance);
        m_instanceState.setMasterState(&m_master);
        m_instanceState.setMode(1);
        m_instanceState.init();
        setView(1);
    }

    void setView(std::uint32_t layout) { m_rig.store(ZENTVQSetting(instance, view, 1, layout)); }
    void setNormalisation(std::int32_t element, double dB)
    {
        m_rig.store(ZENTVQSetting(instance, normalisation(element), unitDecibels, dB));
    }
    static std::uint32_t query()
    {
        return ::ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(ZENTVQSetting(instance));
    }
    // The texts of the boxes shown since the last take.
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const RenderLockProbe::Box& box : m_probe.takeBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    SharedRecipientRig m_rig;
    SphereStateTestMaster m_master { instance };
    ZENTVQInstanceState m_instanceState;
    RenderLockProbe m_probe;
};

using ZENTVQNormalisationChecker = NormalisationCheckFixture;

TEST_F(ZENTVQNormalisationChecker, AValueAwayFromZeroAsksYesNoUnderTheRenderLockAndMapsTheAnswer)
{
    setNormalisation(17, -2.5);
    struct Case {
        int button;
        std::uint32_t expected;
    };
    for (const Case& c : { Case { win::idYes, 2u }, Case { win::idNo, 1u }, Case { win::idCancel, 3u } }) {
        m_probe.answer(c.button);
        EXPECT_EQ(c.expected, query()) << c.button;
        const std::vector<RenderLockProbe::Box> boxes = m_probe.takeBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(question, boxes[0].text);
        EXPECT_EQ(win::mbYesNo, boxes[0].flags & 0xF);
        EXPECT_TRUE(boxes[0].underRenderLock);
    }
    EXPECT_FALSE(RenderLockProbe::getIsLockedNow());
    // Asking changes no setting.
    EXPECT_DOUBLE_EQ(-2.5, m_rig.stored(normalisation(17)).getDouble());
}

TEST_F(ZENTVQNormalisationChecker, ValuesWithinAFewThousandthsOfADecibelCountAsZero)
{
    struct Case {
        double dB;
        bool asks;
    };
    for (const Case& c : { Case { 0.0, false }, Case { 0.005, false }, Case { -0.005, false }, Case { 0.0051, true },
             Case { -0.0051, true } }) {
        // The last element, so that the whole array is looked at.
        setNormalisation(127, c.dB);
        m_probe.answer(win::idNo);
        EXPECT_EQ(c.asks ? 1u : 0u, query()) << c.dB;
        EXPECT_EQ(c.asks ? 1u : 0u, boxTexts().size()) << c.dB;
    }
}

TEST_F(ZENTVQNormalisationChecker, AFixedLayoutAsksNothingAConfigurableOneAsks)
{
    setNormalisation(0, 6.0);
    struct Case {
        std::uint32_t layout;
        bool asks;
    };
    for (const Case& c : { Case { 25, false }, Case { 19, false }, Case { 18, true }, Case { 0, true } }) {
        setView(c.layout);
        m_probe.answer(win::idYes);
        EXPECT_EQ(c.asks ? 2u : 0u, query()) << c.layout;
        EXPECT_EQ(c.asks ? 1u : 0u, boxTexts().size()) << c.layout;
    }
}

TEST_F(ZENTVQNormalisationChecker, WhileAGuardLivesNothingIsAskedAndTheFirstGuardToEndEndsIt)
{
    setNormalisation(64, 40.0);
    {
        ::ZENTVQNormalisationChecker::WithinCheck outer;
        EXPECT_TRUE(::ZENTVQNormalisationChecker::getIsSuppressed());
        EXPECT_EQ(0u, query());
        {
            ::ZENTVQNormalisationChecker::WithinCheck inner;
            EXPECT_EQ(0u, query());
        }
        EXPECT_TRUE(boxTexts().empty());
        // A plain flag: the inner guard ended the suppression although the
        // outer one still lives.
        EXPECT_FALSE(::ZENTVQNormalisationChecker::getIsSuppressed());
        m_probe.answer(win::idNo);
        EXPECT_EQ(1u, query());
        EXPECT_EQ(std::vector<std::string> { question }, boxTexts());
    }
    EXPECT_FALSE(::ZENTVQNormalisationChecker::getIsSuppressed());
}

TEST_F(ZENTVQNormalisationChecker, ASuppressedQueryReadsNothingAndAMissingLayoutThrowsWithoutTouchingTheFlag)
{
    setNormalisation(3, 1.0);
    // An instance without an instance block: suppressed, nothing is read.
    constexpr std::int32_t unknownInstance = 912;
    {
        ::ZENTVQNormalisationChecker::WithinCheck guard;
        EXPECT_EQ(
            0u, ::ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(ZENTVQSetting(unknownInstance)));
    }
    EXPECT_ZENT_THROW(::ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(ZENTVQSetting(unknownInstance)),
        ZENTExceptionVQSettingMissingSetting);
    EXPECT_FALSE(::ZENTVQNormalisationChecker::getIsSuppressed());
    EXPECT_TRUE(boxTexts().empty());
}

// The shared recipient's form of the question.
using ZENTVQStateRecipientSharedNormalisationQuery = NormalisationCheckFixture;

TEST_F(ZENTVQStateRecipientSharedNormalisationQuery, OnlyYesSuggestsTheResetWhichClearsTheValues)
{
    setNormalisation(5, 3.0);
    m_rig.store(ZENTVQSetting(instance, normalisationThisLevel, unitDecibels, 3.0));
    // No: kept, nothing suggested.
    m_probe.answer(win::idNo);
    EXPECT_EQ(1u, m_rig.recipient().queryClearNormalisationValues(ZENTVQSetting(instance)));
    EXPECT_TRUE(m_rig.takeCommitted(false).empty());
    EXPECT_DOUBLE_EQ(3.0, m_rig.stored(normalisation(5)).getDouble());

    // Yes: NormalisationReset true is suggested and clears every value.
    m_probe.answer(win::idYes);
    EXPECT_EQ(2u, m_rig.recipient().queryClearNormalisationValues(ZENTVQSetting(instance)));
    const std::vector<ZENTVQSetting> committed = m_rig.takeCommitted(false);
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(normalisationReset, committed[0].getSettingIndex());
    EXPECT_EQ(28, committed[0].getUnit());
    EXPECT_TRUE(committed[0].getBool());
    for (std::int32_t e = 0; e < 128; ++e) {
        EXPECT_DOUBLE_EQ(0.0, m_rig.stored(normalisation(e)).getDouble()) << e;
    }
    EXPECT_DOUBLE_EQ(0.0, m_rig.stored(normalisationThisLevel).getDouble());

    // Now all zero: nothing to ask, nothing suggested.
    EXPECT_EQ(0u, m_rig.recipient().queryClearNormalisationValues(ZENTVQSetting(instance)));
    EXPECT_TRUE(m_rig.takeCommitted(false).empty());
    EXPECT_EQ(2u, boxTexts().size());
}

TEST_F(ZENTVQStateRecipientSharedNormalisationQuery, AnyOtherAnswerThrowsAndSuggestsNothing)
{
    setNormalisation(9, -1.0);
    m_probe.answer(win::idCancel);
    std::optional<ZENTString> text;
    try {
        m_rig.recipient().queryClearNormalisationValues(ZENTVQSetting(instance));
    } catch (ZENTException* e) {
        text = ZENTString(e->getText());
        delete e;
    }
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(ZENTString("Invalid return value from queryClearNormalisationValuesStatic"), *text);
    EXPECT_TRUE(m_rig.takeCommitted(false).empty());
    EXPECT_DOUBLE_EQ(-1.0, m_rig.stored(normalisation(9)).getDouble());
}

} // namespace

} // namespace WINVQ_TEST_FILE
