// The wizard's rule: deleting a part needs the user's consent, and the last
// part stays; the boxes come under the render lock.
#include "ZENTVQStateParticipantWizard.h"
#include "RenderLockProbe.h"
#include "ZENTClassFactory.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

constexpr std::int32_t instance = 74;
constexpr std::int32_t partNumber = 70169;
constexpr std::int32_t deletePart = 70183;
constexpr std::int32_t stateButton = 70186;

// The fixture bears the name of the class it tests, so that class is written with a leading ::
// wherever it is meant.
class ZENTVQStateParticipantWizard : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        // Drops a handler left by an earlier test, so that none carries over into this one.
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    }
    void TearDown() override
    {
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        // The context holds the address of m_selection, which goes with the fixture; emptying it
        // keeps that pointer from dangling into the next test.
        ZENTVQWizardSettingsHandlerSingleton::setContext({});
    }

    // A wizard tree of parts 01_<name>..., each with one scan of one
    // region set up with one tool, and a selection over it that the
    // handler hands on.
    void selectFrom(std::initializer_list<const char*> parts)
    {
        const std::string w = "vq3d_settings/";
        std::uint32_t n = 0;
        for (const char* part : parts) {
            // Numbering starts at 1: { "plate", "pipe" } gives parts/01_plate/01_top/ and
            // parts/02_pipe/01_top/. The fixed leading 0 keeps the numbers at two digits for up to
            // nine parts.
            const std::string folder = w + "parts/0" + std::to_string(++n) + "_" + part + "/01_top/";
            // Makes the part and region folders on the way, which the scan file written next
            // needs.
            std::filesystem::create_directories(nativePath(folder + "01_probeA"));
            writeFile(folder + "01_s1.bmp", "");
        }
        std::filesystem::create_directories(nativePath(w + "tools/01_probeA"));
        writeFile(w + "tools/01_probeA/probeA.tini", "[PositionCapture]\r\nDevice=encoder\r\n");
        // A failed ASSERT returns from this helper but not from the calling test, which then runs
        // on without the context.
        ASSERT_TRUE(m_selection.init(drivePath()));
        ASSERT_EQ(m_selection.getNumberOfParts(), parts.size());
        ZENTVQWizardSettingsHandler::Context context;
        context.selectState = &m_selection;
        ZENTVQWizardSettingsHandlerSingleton::setContext(context);
    }

    static ZENTVQSetting setting(std::int32_t index) { return ZENTVQSetting(instance, index, 28, true); }

    ZENTVQWizardShapeSelectState m_selection;
    ::ZENTVQStateParticipantWizard m_participant;
};

TEST_F(ZENTVQStateParticipantWizard, TheLastPartIsNotDeleted)
{
    selectFrom({ "plate" });
    RenderLockProbe probe;
    EXPECT_FALSE(m_participant.participate(setting(deletePart)));
    const auto boxes = probe.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The last part stays.");
    // The exclamation icon is made of two bits that other icons use singly, so the masked value is
    // compared with the whole constant, not with zero.
    EXPECT_EQ(boxes[0].flags & outside::win::mbIconExclamation, outside::win::mbIconExclamation);
    // The low four bits of message box flags hold the button set.
    EXPECT_EQ(boxes[0].flags & 0xF, outside::win::mbOk);
    EXPECT_TRUE(boxes[0].underRenderLock);
    EXPECT_FALSE(RenderLockProbe::getIsLockedNow());
}

TEST_F(ZENTVQStateParticipantWizard, WithTwoPartsTheAnswerDecides)
{
    selectFrom({ "plate", "pipe" });
    RenderLockProbe probe;
    // The answer has to be in place before participate, which asks and returns within the one
    // call.
    probe.answer(outside::win::idNo);
    EXPECT_FALSE(m_participant.participate(setting(deletePart)));
    probe.answer(outside::win::idYes);
    EXPECT_TRUE(m_participant.participate(setting(deletePart)));
    const auto boxes = probe.takeBoxes();
    // One box per call: the refused attempt does not spare the second one its question.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "Delete the part?");
        EXPECT_EQ(box.flags & 0xF, outside::win::mbYesNo);
        EXPECT_TRUE(box.underRenderLock);
    }
}

TEST_F(ZENTVQStateParticipantWizard, OtherSettingsPassAndWithoutASelectionNoPartIsDeleted)
{
    // selectFrom is not called here, so no selection is in the context.
    RenderLockProbe probe;
    EXPECT_TRUE(m_participant.participate(ZENTVQSetting(instance, partNumber, 1, 3u)));
    EXPECT_TRUE(m_participant.participate(setting(stateButton)));
    EXPECT_TRUE(probe.takeBoxes().empty());
    // A wizard that has not handed its selection over counts no part.
    EXPECT_FALSE(m_participant.participate(setting(deletePart)));
    // A count of zero is handled like the last part: refused, with a box.
    EXPECT_EQ(probe.takeBoxes().size(), 1u);

    const std::int32_t listed[] = { 70169, 70170, 70171, 70176, 70183, 70186 };
    // Has to hold before the loop, which indexes six entries; they are compared by position, so
    // their order counts too.
    ASSERT_EQ(m_participant.getIndices().getSize(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m_participant.getIndices()[i], listed[i]);
    }
}

TEST_F(ZENTVQStateParticipantWizard, ItIsMadeByItsName)
{
    // Declared before the scope that installs it, so that it is destroyed after that scope has
    // ended.
    ZENTTestRegistry registry;
    registry.add<::ZENTVQStateParticipantWizard, ::ZENTVQStateParticipantWizard>();
    WinVQTest::ScopedRegistry installed(&registry);
    const std::unique_ptr<::ZENTVQStateParticipantWizard> made(
        createFromClassFactory<::ZENTVQStateParticipantWizard>(globalClassFactory));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getIndices().getSize(), 6u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
