// The self-checks dialog over a shown frame on the headless screen: its
// size and place on screens of both shapes, the box and its title, the
// ring of lines (the newest shown, oldest first), the state texts, the
// reports by step number, the repaint of every line as it comes, and a box
// too low for one line.
#include "StartDialogTestSupport.h"

#include "ZENTEditBox.h"
#include "ZENTINIFile.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTTestThrow.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQSelfChecksDialog.h"
#include "ZENTVQSystemINIFile.h"

#include "LogonTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using StartDialogTest::utf8;

void setText(const char* key, const char* text)
{
    StartDialogTest::setText("InitStatusDialog", key, text);
}

class ZENTVQSelfChecksDialog : public StartDialogTest::StartDialogFixture<::ZENTVQSelfChecksDialog> {
protected:
    void SetUp() override
    {
        StartDialogFixture::SetUp();
        setText("DialogTitle", "Self checks");
        setText("Checking", "checking");
        setText("OK", "passed");
        setText("Fail", "failed");
    }

    // The dialog as the application sphere opens it.
    ::ZENTVQSelfChecksDialog& open(std::int32_t width = 1024, std::int32_t height = 768)
    {
        return openDialog(width, height, [](::ZENTVQSelfChecksDialog& dialog) { dialog.setFocus(); });
    }
    static std::string shown(::ZENTVQSelfChecksDialog& dialog)
    {
        return utf8(dialog.getBox()->getEditBox()->getText());
    }
    // The numbered lines first to last, as the box shows them.
    static std::string linesFrom(int first, int last)
    {
        std::string text;
        for (int i = first; i <= last; ++i) {
            text += "check " + std::to_string(i) + ": passed.\n";
        }
        return text;
    }
};

TEST_F(ZENTVQSelfChecksDialog, OnAFourByThreeScreenItIs25000UnitsWideCentredAndAThirdOfTheWayDown)
{
    ::ZENTVQSelfChecksDialog& dialog = open(1024, 768);
    EXPECT_TRUE(dialog.getIsTabStop());
    EXPECT_EQ(dialog.getBackgroundSkin(), ZENTString("skins\\login_bg.bmp"));
    EXPECT_TRUE(dialog.getIsBuffered());
    EXPECT_NE(dialog.getMessageHandler(), nullptr);
    // Design scale 65536 x 65536: x = 32768 - 12500, y = 21845 - 16500.
    EXPECT_EQ(dialog.getPosition(), ZENTGizmo::toPixels(ZENTPoint2(20268, 5345)));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(ZENTSize2(25000, 33000)));

    // The box: 13/16 of the width, 3/4 of the height, centred in the dialog.
    ZENTTitledEditBox* box = dialog.getBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(dialog.getNumberOfChildren(), 1u);
    EXPECT_EQ(dialog.getChild(0), box);
    EXPECT_EQ(box->getParent(), &dialog);
    EXPECT_EQ(box->getTitle(), ZENTString("Self checks"));
    EXPECT_EQ(box->getWindowSize(), ZENTGizmo::toPixels(ZENTSize2(20312, 24750)));
    const ZENTSize2 inDesign = dialog.getSizeInDesignUnits();
    EXPECT_EQ(box->getLocation(),
        ZENTGizmo::toPixels(ZENTPoint2((inDesign.getdX() - 20312) / 2, (inDesign.getdY() - 24750) / 2)));
    EXPECT_TRUE(box->getIsVisible());
    // Lines are drawn from the top, as many as the box shows.
    ZENTEditBox* lines = box->getEditBox();
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->getIsVerticallyCentred());
    EXPECT_EQ(dialog.getCapacity(), lines->getNumberOfVisibleLines());
    EXPECT_GT(dialog.getCapacity(), 1u);
}

TEST_F(ZENTVQSelfChecksDialog, OnASixteenByNineScreenItIsWiderAndStaysCentred)
{
    ::ZENTVQSelfChecksDialog& dialog = open(1920, 1080);
    // (3 x 1920 x 25000) / (4 x 1080) = 33333; the design width is 87381.
    ASSERT_EQ(ZENTGizmo::getDesignScale(), ZENTSize2(87381, 65536));
    EXPECT_EQ(dialog.getPosition(), ZENTGizmo::toPixels(ZENTPoint2(43690 - 16666, 5345)));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(ZENTSize2(33333, 33000)));
    // Centred: as much room on the left as on the right, but for the
    // rounding of each to whole pixels.
    const std::int32_t left = dialog.getPosition().getX();
    const std::int32_t right = 1920 - left - dialog.getWindowSize().getdX();
    EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
}

TEST_F(ZENTVQSelfChecksDialog, TheBoxShowsTheNewestLinesOldestFirst)
{
    ::ZENTVQSelfChecksDialog& dialog = open();
    const auto capacity = static_cast<int>(dialog.getCapacity());
    ASSERT_GE(capacity, 2);
    dialog.addCheckLine(ZENTString("check 1"), 1);
    EXPECT_EQ(shown(dialog), linesFrom(1, 1));
    for (int i = 2; i <= capacity; ++i) {
        dialog.addCheckLine(ZENTString(("check " + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(shown(dialog), linesFrom(1, capacity));
    // Two more: the first two scroll away.
    for (int i = capacity + 1; i <= capacity + 2; ++i) {
        dialog.addCheckLine(ZENTString(("check " + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(shown(dialog), linesFrom(3, capacity + 2));
    // Round the ring more than once.
    for (int i = capacity + 3; i <= 3 * capacity + 1; ++i) {
        dialog.addCheckLine(ZENTString(("check " + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(shown(dialog), linesFrom(2 * capacity + 2, 3 * capacity + 1));
    EXPECT_EQ(dialog.getNumberOfLines(), static_cast<std::uint32_t>(3 * capacity + 1));
}

TEST_F(ZENTVQSelfChecksDialog, WithRoomForTenLinesTwelveReportsShowLinesThreeToTwelve)
{
    // On a 512 x 384 screen the box has room for ten lines of its font.
    ::ZENTVQSelfChecksDialog& dialog = open(512, 384);
    ASSERT_EQ(dialog.getCapacity(), 10u);
    for (int i = 1; i <= 12; ++i) {
        dialog.addCheckLine(ZENTString(("check " + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(shown(dialog), linesFrom(3, 12));
}

TEST_F(ZENTVQSelfChecksDialog, ABoxTooLowForOneLineStillShowsTheNewestLine)
{
    // On a 64 x 48 screen the box is lower than one line of its font.
    ::ZENTVQSelfChecksDialog& dialog = open(64, 48);
    ASSERT_EQ(dialog.getBox()->getEditBox()->getNumberOfVisibleLines(), 0u);
    EXPECT_EQ(dialog.getCapacity(), 1u);
    for (int i = 1; i <= 3; ++i) {
        dialog.addCheckLine(ZENTString(("check " + std::to_string(i)).c_str()), 1);
        EXPECT_EQ(shown(dialog), linesFrom(i, i));
    }
}

TEST_F(ZENTVQSelfChecksDialog, ALineAddedBeforeCreateIsNotShownAndNotCounted)
{
    ::ZENTVQSelfChecksDialog dialog;
    dialog.addCheckLine(ZENTString("Drivers"), 1);
    EXPECT_EQ(dialog.getNumberOfLines(), 0u);
    EXPECT_EQ(dialog.getCapacity(), 0u);
}

TEST_F(ZENTVQSelfChecksDialog, EachStateHasItsTextAndAnyOtherStateNone)
{
    ::ZENTVQSelfChecksDialog& dialog = open();
    dialog.addCheckLine(ZENTString("Drivers"), 0);
    dialog.addCheckLine(ZENTString("Drivers"), 1);
    dialog.addCheckLine(ZENTString("Firmware"), 2);
    dialog.addCheckLine(ZENTString("Clock"), 3);
    dialog.addCheckLine(ZENTString("Clock"), -1);
    EXPECT_EQ(shown(dialog), "Drivers: checking.\nDrivers: passed.\nFirmware: failed.\nClock: .\nClock: .\n");
}

TEST_F(ZENTVQSelfChecksDialog, AReportByStepNumberShowsTheStepsCheckText)
{
    ::ZENTVQSelfChecksDialog& dialog = open();
    dialog.reportProgress(0, 0);
    dialog.reportProgress(1, 1);
    dialog.reportProgress(8, 2);
    dialog.reportProgress(9, 1); // no such step: no check text
    EXPECT_EQ(shown(dialog),
        "Starting the checks: checking.\nChecking the drivers are present: passed.\nChecks finished: failed.\n"
        ": passed.\n");
}

TEST_F(ZENTVQSelfChecksDialog, EveryLineIsOnTheScreenAsSoonAsItIsAdded)
{
    ::ZENTVQSelfChecksDialog& dialog = open();
    // The pixels of the lines' box on the frame's surface, the screen of
    // the window tree.
    ZENTRenderSurface* screen = m_frame->getRenderSurface();
    ASSERT_NE(screen, nullptr);
    ZENTEditBox* lines = dialog.getBox()->getEditBox();
    const ZENTPoint2 corner = lines->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = lines->getSize();
    auto boxPixels = [&] {
        ZENTRenderSurfaceLock lock(screen);
        std::vector<std::uint32_t> pixels;
        const std::uint32_t* all = screen->getPixels();
        for (std::int32_t y = corner.getY(); y < corner.getY() + size.getdY(); ++y) {
            for (std::int32_t x = corner.getX(); x < corner.getX() + size.getdX(); ++x) {
                pixels.push_back(all[y * (screen->getPitch() / 4) + x]);
            }
        }
        return pixels;
    };
    const std::vector<std::uint32_t> before = boxPixels();
    // No message is pumped between the report and the look at the screen.
    dialog.addCheckLine(ZENTString("Drivers"), 1);
    const std::vector<std::uint32_t> afterOne = boxPixels();
    EXPECT_NE(afterOne, before);
    dialog.addCheckLine(ZENTString("Firmware"), 1);
    EXPECT_NE(boxPixels(), afterOne);
}

TEST_F(ZENTVQSelfChecksDialog, WithoutItsLanguageSectionCreateThrows)
{
    ZENTVQSystemINIFile::getInstance()->setString(ZENTString("Language"), ZENTString("Language"), ZENTString("Welsh"));
    openFrameOn(1024, 768);
    ::ZENTVQSelfChecksDialog dialog;
    dialog.setParent(m_frame.get());
    EXPECT_ZENT_THROW(dialog.create(), ZENTExceptionINIFileMissingSection);
    EXPECT_EQ(dialog.getBox(), nullptr);
    dialog.destroy();
}

TEST_F(ZENTVQSelfChecksDialog, AMissingStateTextThrowsAndAddsNoLine)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setString(ZENTString("Language"), ZENTString("Language"), ZENTString("Welsh"));
    for (const char* key : { "DialogTitle", "Checking", "OK" }) {
        ini->setString(ZENTString("WelshInitStatusDialogText"), ZENTString(key), ZENTString(key));
    }
    ::ZENTVQSelfChecksDialog& dialog = open();
    dialog.addCheckLine(ZENTString("Drivers"), 1);
    EXPECT_ZENT_THROW(dialog.addCheckLine(ZENTString("Firmware"), 2), ZENTExceptionINIFileMissingKey);
    EXPECT_EQ(dialog.getNumberOfLines(), 1u);
    EXPECT_EQ(shown(dialog), "Drivers: OK.\n");
}

TEST_F(ZENTVQSelfChecksDialog, TheProductsSystemINIFileHoldsEveryTextTheDialogShows)
{
    ZENTINIFile product;
    product.setFileName(ZENTString(LogonTest::builtINIFile("WinVQSystem.eini").c_str()));
    product.setIsReadOnly(true);
    ASSERT_TRUE(product.load());
    for (const char* key : { "DialogTitle", "Checking", "OK", "Fail", "StartingCheck", "PresenceOfDriversCheck",
             "PresenceOfFirmwareCheck", "PCICommunicationCheck", "FirmwareFunctioningCheck",
             "SampleClockStabilisationCheck", "DCOffsetCheck", "VoltageRangeCheck", "EndCheck" }) {
        EXPECT_TRUE(product.getIsKeyPresent(ZENTString("EnglishInitStatusDialogText"), ZENTString(key))) << key;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
