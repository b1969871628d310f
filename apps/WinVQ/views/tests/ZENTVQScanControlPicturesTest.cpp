// The scan view base's pictures, message lines and frame timing.
#include "ScanViewTestSupport.h"

#include "ZENTBitmapFont.h"

#include <chrono>
#include <thread>

using WinVQViewsTest::black;
using WinVQViewsTest::ScanViewFixture;
using WinVQViewsTest::TestScanView;

namespace {

// Four different opaque colours, one for each quadrant, so a picture that is mirrored or turned
// upside down shows the wrong colour at a corner.
constexpr std::uint32_t topLeft = 0xFFFF0000u;
constexpr std::uint32_t topRight = 0xFF00FF00u;
constexpr std::uint32_t bottomLeft = 0xFF0000FFu;
constexpr std::uint32_t bottomRight = 0xFFFFFF00u;

class ZENTVQScanControlPictures : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
        writeQuadrantBitmap("part.bmp", 400, 300, { topLeft, topRight, bottomLeft, bottomRight });
        // The same 4:3 shape as part.bmp, so it lands in the same rectangle, but in one colour:
        // its top left pixel tells the two pictures apart.
        writeQuadrantBitmap("missing.bmp", 40, 30, { bottomRight, bottomRight, bottomRight, bottomRight });
    }

    ZENTString file(const std::string& name) const { return ZENTString(drivePath(name).c_str()); }
};

TEST_F(ZENTVQScanControlPictures, APictureIsFittedAndCentredOnBlack)
{
    TestScanView* view = addScanView(ZENTSize2(202, 102));
    view->setImageFileName(file("part.bmp"));
    ZENTPoint2 corner;
    ZENTSize2 size;
    ASSERT_TRUE(view->getPictureRectangle(
        ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(202, 102)), view->getRenderSurface(), corner, size));
    // Fitted to 200 x 100, the height decides: 400 x 100 / 300 = 133.3, cut to 133. The 67 columns
    // left over are halved to 33, so the picture covers columns 33 to 165 and rows 0 to 99.
    EXPECT_EQ(size, ZENTSize2(133, 100));
    EXPECT_EQ(corner, ZENTPoint2(33, 0));

    // Grey is neither black nor a colour of the picture, so each black pixel checked below must
    // have been painted by the drawing pass.
    view->getRenderSurface()->clear(0xFF808080u);
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    draw(*view);
    EXPECT_EQ(view->m_scansDrawn.load(), 0); // no scan outside the data mode
    const outside::bmp::Image image = saveAndRead(*view, "picture.bmp");
    ASSERT_EQ(image.width, 202);
    ASSERT_EQ(image.height, 102);
    EXPECT_EQ(image.at(33, 0), topLeft);
    EXPECT_EQ(image.at(165, 0), topRight);
    EXPECT_EQ(image.at(33, 99), bottomLeft);
    EXPECT_EQ(image.at(165, 99), bottomRight);
    EXPECT_EQ(image.at(32, 50), black);
    EXPECT_EQ(image.at(166, 50), black);
    // Row 100 and column 201 lie outside the 200 x 100 area the picture is fitted to, yet they are
    // blackened too.
    EXPECT_EQ(image.at(100, 100), black);
    EXPECT_EQ(image.at(201, 101), black);
}

TEST_F(ZENTVQScanControlPictures, APictureThatCannotBeLoadedIsReplacedByTheMissingPicture)
{
    TestScanView* view = addScanView(ZENTSize2(202, 102));
    // Must be set before the image name: setImageFileName loads during the call and turns to the
    // replacement there, as the exception from that same call below shows.
    view->setMissingImageFileName(file("missing.bmp"));
    view->setImageFileName(file("absent.bmp"));
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    draw(*view);
    const outside::bmp::Image image = saveAndRead(*view, "missing-shown.bmp");
    // 40 x 30 fitted to 200 x 100: 133 x 100 at (33, 0).
    EXPECT_EQ(image.at(33, 0), bottomRight);
    EXPECT_EQ(image.at(165, 99), bottomRight);
    EXPECT_EQ(image.at(32, 0), black);

    // Without a missing picture either, the failure reaches the caller.
    view->setMissingImageFileName(file("also-absent.bmp"));
    // Naming an absent replacement does not throw by itself; the exception comes only when both
    // pictures fail to load.
    EXPECT_ZENT_THROW(view->setImageFileName(file("absent.bmp")), ZENTException);
}

TEST_F(ZENTVQScanControlPictures, ThePictureIsLoadedAgainAtEverySizeChange)
{
    TestScanView* view = addScanView(ZENTSize2(202, 102));
    view->setImageFileName(file("part.bmp"));
    // The file changes under the same name; a new size brings the new one.
    writeQuadrantBitmap("part.bmp", 400, 300, { bottomRight, bottomRight, bottomRight, bottomRight });
    // The detour over a height of 103 makes the second call a real change, and ending at the first
    // size keeps the picture's corner at (33, 0).
    view->sizeChanged(ZENTSize2(202, 102 + 1));
    view->sizeChanged(ZENTSize2(202, 102));
    view->setDisplayMode(ZENTVQScanControl::displayModePicture);
    draw(*view);
    // The old file had another colour in its top left quadrant, so this pixel can only come from
    // the rewritten one.
    EXPECT_EQ(saveAndRead(*view, "reloaded.bmp").at(33, 0), bottomRight);
}

class ZENTVQScanControlMessages : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
    }

    static std::string text(TestScanView& view)
    {
        std::string out;
        view.getMessageText().toStdString(out);
        return out;
    }
};

TEST_F(ZENTVQScanControlMessages, TheRingKeepsTheLinesThatFitOldestFirst)
{
    TestScanView* view = addScanView(ZENTSize2(200, 100));
    const auto h = static_cast<std::int32_t>(view->getFont(0)->getHeight());
    ASSERT_GT(h, 0);
    // Three and a half font heights: only whole lines count, which gives 3 whatever height the
    // font has.
    view->sizeChanged(ZENTSize2(200, 3 * h + h / 2));
    ASSERT_EQ(view->getMessageLineCount(), 3u);
    // Four lines into room for three: "a" is pushed out.
    for (const char* line : { "a", "b", "c", "d" }) {
        view->addMessageLine(ZENTString(line), false);
    }
    EXPECT_EQ(text(*view), "bcd");
    // With true the lines already held are dropped before the new one is added; with false, as for
    // "f" below, it joins them.
    view->addMessageLine(ZENTString("e"), true);
    EXPECT_EQ(text(*view), "e");
    view->addMessageLine(ZENTString("f"), false);
    EXPECT_EQ(text(*view), "ef");
}

TEST_F(ZENTVQScanControlMessages, LinesAddedBeforeTheFirstSizeAreShownAfterIt)
{
    TestScanView* view = makeLooseView();
    unlockRenderThread();
    EXPECT_EQ(view->getMessageLineCount(), 0u);
    view->addMessageLine(ZENTString("first\n"), false);
    view->addMessageLine(ZENTString("second\n"), false);
    // The lines are kept but not yet shown, as there is no room for any line. Being adopted into a
    // window does not change that; only sizeChanged does.
    EXPECT_EQ(text(*view), "");
    adoptLooseView(view, ZENTSize2(200, 100));
    EXPECT_EQ(text(*view), "");
    view->sizeChanged(ZENTSize2(200, 100)); // as the window reports it
    // There must be room for both lines, or the older one would be pushed out and the next check
    // would fail for the wrong reason.
    EXPECT_GT(view->getMessageLineCount(), 2u);
    EXPECT_EQ(text(*view), "first\nsecond\n");

    // And drawn in message mode: text in the top rows, black elsewhere.
    view->setDisplayMode(ZENTVQScanControl::displayModeMessage);
    view->getRenderSurface()->clear(0xFF808080u);
    draw(*view);
    const outside::bmp::Image image = saveAndRead(*view, "message.bmp");
    const auto h = static_cast<std::int32_t>(view->getFont(0)->getHeight());
    // The first line lies in rows 0 to h - 1, the second in h to 2h - 1, and nothing is lit below
    // them.
    EXPECT_GT(countLit(image, 0, 0, 200, h), 0);
    EXPECT_GT(countLit(image, 0, h, 200, 2 * h), 0);
    EXPECT_EQ(countLit(image, 0, 2 * h, 200, 100), 0);
}

// A drawing pass that cannot have the view's data within 5000 ms skips its
// frame and says so in the log; the next pass draws again.
TEST_F(ZENTVQScanControlMessages, ADrawingPassSkipsItsFrameWhenTheDataStaysLocked)
{
    TestScanView* view = addScanView(ZENTSize2(400, 300));
    view->m_viewport
        = ZENTVQScanViewport(ZENTPoint2(48, 15), ZENTSize2(331, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300));
    // Atomic because the two threads pass these flags with no lock between them: held says that
    // the mutex is taken, release that the drawing pass is over.
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread holder([&] {
        // Taken on a thread of its own, so that the drawing thread has to wait for it.
        view->m_second->lock(-1);
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        view->m_second->unlock();
    });
    // Without this wait the drawing pass could get to the mutex before the holder and draw its
    // frame.
    while (!held) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    draw(*view);
    release = true;
    // Joined before the second pass, so that the mutex is certainly free by then.
    holder.join();
    EXPECT_EQ(view->m_scansDrawn.load(), 0);
    EXPECT_EQ(countInLog("Test: a data mutex did not come within 5000 ms, frame skipped"), 1);
    draw(*view);
    // No display mode was set, so this also shows that a new view starts in the data mode.
    EXPECT_EQ(view->m_scansDrawn.load(), 1);
}

class ZENTVQScanControlTiming : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
        setINI("Debug", "ScreenDebug", "timings");
        m_view = addScanView(ZENTSize2(400, 300));
    }

    // Sets the test clock to an absolute time and draws the overlay once; each call counts as one
    // frame.
    void overlayAt(std::int64_t milliseconds)
    {
        WinVQTest::setTestTimeMicroseconds(milliseconds * 1000);
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_view, renderer);
        m_view->drawDebugOverlay(*renderer);
    }

    TestScanView* m_view = nullptr;
};

TEST_F(ZENTVQScanControlTiming, TheFrameRateChangesOnlyAfterASecond)
{
    for (std::int64_t t : { 0, 200, 400, 600, 999 }) {
        overlayAt(t);
        EXPECT_EQ(m_view->getFramesPerSecond(), 0) << t;
    }
    overlayAt(1000);
    // The frames at 0, 200, 400, 600, 999 and 1000 ms: the one that completes the second is
    // counted in it.
    EXPECT_EQ(m_view->getFramesPerSecond(), 6);
    overlayAt(1500);
    EXPECT_EQ(m_view->getFramesPerSecond(), 6);
    overlayAt(2000);
    // The count began anew after 1000 ms, so only the frames at 1500 and 2000 ms are in it.
    EXPECT_EQ(m_view->getFramesPerSecond(), 2);
}

TEST_F(ZENTVQScanControlTiming, CaptureAndRenderTimesAreStopWatchedInMilliseconds)
{
    // The clock is set in microseconds but moved in milliseconds: it starts at 10 ms, and the
    // capture runs from 10 to 17 ms.
    WinVQTest::setTestTimeMicroseconds(10000);
    m_view->beginCaptureTiming();
    WinVQTest::moveTestTime(7);
    m_view->endCaptureTiming();
    m_view->beginRenderTiming();
    WinVQTest::moveTestTime(12);
    m_view->endRenderTiming();
    EXPECT_EQ(m_view->getCaptureTime(), 7);
    EXPECT_EQ(m_view->getRenderTime(), 12);
    // The overlay measures the render time up to itself.
    WinVQTest::moveTestTime(3);
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_view, renderer);
        m_view->drawDebugOverlay(*renderer);
    }
    // 12 + 3: the overlay still measures from beginRenderTiming, since endRenderTiming stores a
    // time without restarting the watch.
    EXPECT_EQ(m_view->getRenderTime(), 15);
}

} // namespace
