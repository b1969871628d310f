// The evaluation sphere over the real Evaluation state and negotiator of
// instance 7: what init wires, the active image, the requests for new
// defect statistics, the user's shape colour, the repaint after an
// accented annotation, the shapes' class-wide snap and area settings, and
// the texts pulsed when a generation or statistics lack their inputs.
#include "WinVQFixtureSystemINI.h"
#include "ZENTGizmoTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

// The tests commit settings through the negotiator and watch what the sphere makes of them: its
// own getters, the values in the state, the repaints asked of the main window and the commits that
// follow. The fixture registers the real state, negotiator and bounds checks, builds master state
// and sphere for one instance, and hangs a recorder behind the sphere. Two ways of writing are
// kept apart: commit goes through the negotiation and has its effects, while store sets the state
// directly to prepare a case. Texts and shapes are passed as pointers that are taken back with a
// null, so the recorder copies a text while it is valid.
constexpr std::int32_t instance = 7;
using Sphere = ::ZENTVQEvaluationSphere;

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The main window, noting the repaints it is asked for instead of drawing.
class RecordingMainWindow : public ZENTVQMainWindow {
public:
    void compose(const ZENTPaintEvent&) override { }
    // Keeps a copy of each event, so that a test can look at its flags after the commit has
    // returned.
    void paint(const ZENTPaintEvent& e) override { m_paints.push_back(e); }
    std::vector<ZENTPaintEvent> m_paints;
};

// Follows the block's commits after the sphere, keeping the texts (which
// live only as long as their pulse).
class CommitRecorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    struct Commit {
        std::int32_t index;
        bool hasText;
        std::string text;
    };
    void accept(const ZENTVQSetting& setting) override
    {
        // The kind is checked before the text is asked for. A text setting that carries a null
        // pointer stays at hasText false, which textsAt shows as "(none)"; the characters are
        // copied here because the pointer may be gone after the pulse.
        Commit commit { setting.getSettingIndex(), false, "" };
        if (setting.getKind() == ZENTVQValue::kindText && setting.getText() != nullptr) {
            commit.hasText = true;
            commit.text = toStd(*setting.getText());
        }
        m_commits.push_back(commit);
    }
    // The texts committed at the index, a null text as "(none)".
    std::vector<std::string> textsAt(std::int32_t index) const
    {
        // The order of the commits is kept, so a pulse reads as its text followed by "(none)".
        std::vector<std::string> texts;
        for (const Commit& c : m_commits) {
            if (c.index == index) {
                texts.push_back(c.hasText ? c.text : "(none)");
            }
        }
        return texts;
    }
    bool committed(std::int32_t index) const
    {
        for (const Commit& c : m_commits) {
            if (c.index == index) {
                return true;
            }
        }
        return false;
    }
    std::vector<Commit> m_commits;
};

// The sphere with its own-colour suggestion open to the tests.
class TestSphere : public Sphere {
public:
    using Sphere::suggestOwnColour;
};

class EvaluationSphereFixture : public WinVQToolkitTest::GizmoFixture {
protected:
    EvaluationSphereFixture()
    {
        // Registered in the constructor and thus before SetUp, where the init calls need them.
        m_registry.add<ZENTVQEvaluationState, ZENTVQEvaluationState>();
        m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
        m_registry.add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
    }
    void SetUp() override
    {
        GizmoFixture::SetUp();
        WinVQTest::installFixtureSystemINI();
        screenOf(1024, 768);
        m_window = std::make_unique<RecordingMainWindow>();
        m_master = std::make_unique<ZENTVQMasterState>();
        // The instance index is set before init, for the master state here and for the sphere
        // below, since init sets up the block of that instance.
        m_master->setInstanceSphereIndex(instance);
        m_master->init();
        m_sphere = std::make_unique<TestSphere>();
        m_sphere->setMainWindow(m_window.get());
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(instance);
        m_sphere->init();
        // Only possible after init, which makes the negotiator. Added this late, the recorder sees
        // a commit after the sphere has.
        m_sphere->getNegotiator()->addRecipient(&m_recorder);
    }
    void TearDown() override
    {
        // The sphere holds plain pointers to the master state and the window, so it goes first.
        m_sphere.reset();
        m_master.reset();
        m_window.reset();
        // The shapes' class-wide values as the program starts with them.
        ZENTVQDefectPrimitive::setIsSnapped(true);
        ZENTVQDefectPrimitive::setAreaCalcType(0);
        GizmoFixture::TearDown();
    }

    // The type of value picks the setting's constructor, which is why callers cast: a ZENTCScan is
    // passed as ZENTImageScan*, and a null needs its pointer type spelled out. The negotiated
    // result is dropped; the return value alone says whether the commit went through.
    template <typename T> bool commit(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(ZENTVQSetting(instance, index, unit, value), result);
    }
    // A text committed and taken back at once, as the image-scan sphere
    // hands out its annotation.
    void commitText(std::int32_t index, const char16_t* text)
    {
        // The string lives until both commits are done, so the setting never points at a destroyed
        // text.
        const ZENTString value(text);
        commit(index, 1, &value);
        commit(index, 1, static_cast<const ZENTString*>(nullptr));
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instance).getCurrentSetting(index); }
    // Writes past the negotiator: a test can prepare a value this way without a commit appearing
    // in the recorder.
    void store(const ZENTVQSetting& setting) { m_sphere->getState()->setSetting(setting); }

    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<ZENTVQMasterState> m_master;
    CommitRecorder m_recorder;
    std::unique_ptr<TestSphere> m_sphere;
};

using ZENTVQEvaluationSphere = EvaluationSphereFixture;

TEST_F(ZENTVQEvaluationSphere, InitMakesTheStateOfTheBlockAndItsNegotiator)
{
    auto* state = dynamic_cast<ZENTVQEvaluationState*>(m_sphere->getState());
    ASSERT_NE(state, nullptr);
    // The first and the last index of the block both have to lead to this state, which shows that
    // the whole range belongs to it.
    EXPECT_EQ(ZENTVQSetting(instance).findState(Sphere::indexSnap), state);
    EXPECT_EQ(ZENTVQSetting(instance).findState(Sphere::lastIndex), state);
    ASSERT_NE(m_sphere->getNegotiator(), nullptr);
    // The negotiator and the two bounds checks.
    EXPECT_EQ(m_sphere->getNumberOfOwnedObjects(), 3u);
    // Nothing is chosen or generated yet, and the suggest-all is over.
    EXPECT_EQ(m_sphere->getActiveImageScan(), nullptr);
    EXPECT_EQ(m_sphere->getDefectMask(), nullptr);
    EXPECT_EQ(m_sphere->getUserColourIndex(), 0u);
    EXPECT_FALSE(m_sphere->getIsSuggestingOwnColour());
    EXPECT_FALSE(stored(Sphere::indexSuggestAllInProgress).getBool());
    // Committed settings reach the state, and the bounds check refuses a
    // value beyond its maximum.
    EXPECT_TRUE(commit(Sphere::indexDefectPrimitiveColourIndex, 1, std::uint32_t(4)));
    EXPECT_EQ(stored(Sphere::indexDefectPrimitiveColourIndex).getUnsignedLong(), 4u);
    // The return value is left unchecked, and the next line only asks for a value within the limit
    // of 7, not for the 4 committed before.
    commit(Sphere::indexDefectPrimitiveColourIndex, 1, std::uint32_t(9));
    EXPECT_LE(stored(Sphere::indexDefectPrimitiveColourIndex).getUnsignedLong(), 7u);
}

TEST_F(ZENTVQEvaluationSphere, ACommittedImageBecomesActiveAndANullReferenceKeepsIt)
{
    ZENTCScan first(4, 3, ZENTCScanParameter(1, 0, 0, 0));
    ZENTCScan second(2, 2, ZENTCScanParameter(1, 0, 0, 0));
    commit(Sphere::indexActiveImageScan, 1, static_cast<ZENTImageScan*>(&first));
    EXPECT_EQ(m_sphere->getActiveImageScan(), &first);
    // The null is what a pulse leaves behind, so it must not clear the choice; only another image
    // replaces it.
    commit(Sphere::indexActiveImageScan, 1, static_cast<ZENTImageScan*>(nullptr));
    EXPECT_EQ(m_sphere->getActiveImageScan(), &first);
    commit(Sphere::indexActiveImageScan, 1, static_cast<ZENTImageScan*>(&second));
    EXPECT_EQ(m_sphere->getActiveImageScan(), &second);
}

TEST_F(ZENTVQEvaluationSphere, ThresholdSettingsAndTheSNRMultiplierAskForNewStatistics)
{
    struct Case {
        std::int32_t index;
        std::int32_t unit;
        double value;
        bool asks;
    };
    // The last two cases are accepted like the others but ask for nothing, so a missing request
    // can't be explained by a refused commit.
    const Case cases[] = {
        { Sphere::indexReferenceAmplitude, 20, 50.0, true },
        { Sphere::indexDeltaAmplitude, 10, 3.0, true },
        { Sphere::indexReferenceTimeOfFlight, 8, 5.0, true },
        { Sphere::indexDeltaTimeOfFlight, 8, 2.0, true },
        // Not read by the generation, yet it asks as well.
        { Sphere::indexSNRMultipier, 1, 4.0, true },
        { 70470, 1, 5.0, false }, // DefectSepScalar
        { Sphere::indexDefectAreaThreshold, 20, 40.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Set back directly in the state, so that each case starts without a request; the recorder
        // is cleared after it for the same reason.
        store(ZENTVQSetting(instance, Sphere::indexUpdateDefectStats, 1, false));
        m_recorder.m_commits.clear();
        EXPECT_TRUE(commit(c.index, c.unit, c.value));
        // Both are checked: the value left in the state, and that it got there by a commit which
        // the receivers could see.
        EXPECT_EQ(stored(Sphere::indexUpdateDefectStats).getBool(), c.asks);
        EXPECT_EQ(m_recorder.committed(Sphere::indexUpdateDefectStats), c.asks);
    }
}

TEST_F(ZENTVQEvaluationSphere, AColourTheSphereSuggestsItselfIsNotTakenAsTheUsersColour)
{
    commit(Sphere::indexDefectPrimitiveColourIndex, 1, std::uint32_t(3));
    EXPECT_EQ(m_sphere->getUserColourIndex(), 3u);
    // The suggestion passes through the same setting as a choice of the user's. Here 5 is stored
    // while the user's colour stays 3, and the flag is down again afterwards, so the 6 committed
    // next counts as the user's.
    m_sphere->suggestOwnColour(5);
    EXPECT_EQ(stored(Sphere::indexDefectPrimitiveColourIndex).getUnsignedLong(), 5u);
    EXPECT_EQ(m_sphere->getUserColourIndex(), 3u);
    EXPECT_FALSE(m_sphere->getIsSuggestingOwnColour());
    commit(Sphere::indexDefectPrimitiveColourIndex, 1, std::uint32_t(6));
    EXPECT_EQ(m_sphere->getUserColourIndex(), 6u);
}

TEST_F(ZENTVQEvaluationSphere, AnAnnotationBeyondSevenBitAsciiRepaintsTheWholeMainWindow)
{
    struct Case {
        const char16_t* text;
        bool repaints;
    };
    const Case cases[] = {
        { u"Crack 12", false },
        { u"\u007F", false },
        { u"\u0080", true },
        { u"Gr\u00F6\u00DFe", true },
        { u"\u6E2C", true },
        { u"", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toStd(ZENTString(c.text)));
        m_window->m_paints.clear();
        commitText(Sphere::indexAnnotationString, c.text);
        // commitText makes two commits, the text and the null, yet at most one repaint is
        // expected: taking the text back asks for none.
        ASSERT_EQ(m_window->m_paints.size(), c.repaints ? 1u : 0u);
        if (c.repaints) {
            const ZENTPaintEvent& e = m_window->m_paints.front();
            EXPECT_TRUE(e.getRecurse());
            EXPECT_TRUE(e.getPresent());
            EXPECT_FALSE(e.getClearFirst());
        }
    }
}

TEST_F(ZENTVQEvaluationSphere, NoRepaintForAnAnnotationWhileASuggestAllRuns)
{
    // The flag is stored directly, as only its value matters here. The same text is committed
    // again with the flag down, to show that it was the flag and not the text that held the
    // repaint back.
    store(ZENTVQSetting(instance, Sphere::indexSuggestAllInProgress, 1, true));
    commitText(Sphere::indexAnnotationString, u"\u00C9tiquette");
    EXPECT_TRUE(m_window->m_paints.empty());
    store(ZENTVQSetting(instance, Sphere::indexSuggestAllInProgress, 1, false));
    commitText(Sphere::indexAnnotationString, u"\u00C9tiquette");
    EXPECT_EQ(m_window->m_paints.size(), 1u);
}

TEST_F(ZENTVQEvaluationSphere, SnapAndAreaCalculationReachTheShapesClassWideValues)
{
    // Both directions are tried, so a value that happens to be the starting one can't pass
    // unnoticed.
    commit(Sphere::indexSnap, 1, false);
    EXPECT_FALSE(ZENTVQDefectPrimitive::getIsSnapped());
    commit(Sphere::indexSnap, 1, true);
    EXPECT_TRUE(ZENTVQDefectPrimitive::getIsSnapped());
    commit(Sphere::indexAreaCalcType, 1, std::uint32_t(1));
    EXPECT_EQ(ZENTVQDefectPrimitive::getAreaCalcType(), 1u);
    commit(Sphere::indexAreaCalcType, 1, std::uint32_t(0));
    EXPECT_EQ(ZENTVQDefectPrimitive::getAreaCalcType(), 0u);
}

TEST_F(ZENTVQEvaluationSphere, AGenerationWithoutAnActiveImageSaysSoAsAPulse)
{
    // Committing false must do nothing; only the true that follows starts a generation.
    commit(Sphere::indexGenerateMinDefectRects, 28, false);
    EXPECT_TRUE(m_recorder.textsAt(Sphere::indexActiveAreaStatsString).empty());
    commit(Sphere::indexGenerateMinDefectRects, 28, true);
    // Exactly one pulse: the message and then the null that takes it back.
    EXPECT_EQ(m_recorder.textsAt(Sphere::indexActiveAreaStatsString),
        (std::vector<std::string> { "No scan selected. Please click on a scan.", "(none)" }));
    // The state keeps no pointer to the text.
    EXPECT_EQ(stored(Sphere::indexActiveAreaStatsString).getText(), nullptr);
    EXPECT_EQ(m_sphere->getDefectMask(), nullptr);
}

TEST_F(ZENTVQEvaluationSphere, StatisticsBeforeAnyGenerationSayTheIndicationsAreMissing)
{
    // With an image active, only the defect mask is lacking, so the text has to be the one about
    // the indications and not the one about a missing scan.
    ZENTCScan image(4, 3, ZENTCScanParameter(1, 0, 0, 0));
    commit(Sphere::indexActiveImageScan, 1, static_cast<ZENTImageScan*>(&image));
    // The drop and its taking back, as the image-scan sphere hands a shape
    // out: neither finds a defect mask.
    commit(Sphere::indexActiveDefectDrop, 1, static_cast<ZENTVQDefectPrimitive*>(nullptr));
    EXPECT_EQ(m_recorder.textsAt(Sphere::indexActiveAreaStatsString),
        (std::vector<std::string> { "Missing defect indications.", "(none)" }));
    EXPECT_EQ(stored(Sphere::indexActiveAreaStatsString).getText(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
