// The C-scan sphere's handling of its views' pointer input: panning by
// dragging (left and middle button only, never in arbitrary mode or 3-D),
// the focus sample, the zoom window's record and side length, wheel zoom
// and the active image.
#include "CScanSphereScanTestSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQZoomImageScanControlParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;

// A pan's upper bound is stored under its own index plus CS::maximumOffset, so these two indices
// serve both the pan and its limit.
constexpr std::int32_t indexPanU = 3004;
constexpr std::int32_t indexPanV = 3005;
constexpr std::int32_t indexZoom = 3003;
constexpr std::int32_t unitMillimetres = 8;
// The zoom is written in unit 17 as a whole number and read back in this unit as a plain factor:
// 65536 written there reads as 1.0 here.
constexpr std::int32_t unitFactor = 18;

// What a zoom view sees of each published zoom record while it is valid,
// and of each published active image.
class ZoomRecordReader : public ZENTVQStateRecipient {
public:
    // Holds values copied out of the record while accept runs. By the time a mouse handler returns
    // the setting is null again, so a kept record pointer would give the tests nothing to read.
    struct Seen {
        ZENTImageScan* image = nullptr;
        ZENTMutex* mutex = nullptr;
        ZENTPoint2 focus { 0, 0 };
        double pitchU = 0.0;
        double pitchV = 0.0;
    };
    void accept(const ZENTVQSetting& setting) override
    {
        if (setting.getSettingIndex() == CS::indexZoomParameters) {
            const ZENTVQZoomImageScanControlParameters* record = setting.getKind0();
            // A null record is the withdrawal that follows a published one. It is counted apart,
            // so that records holds published records alone.
            if (record == nullptr) {
                ++withdrawn;
                return;
            }
            records.push_back(Seen { record->image, record->mutex, record->focusSample,
                zentSettingAsDouble(record->pitchU.convert(unitMillimetres, false)),
                zentSettingAsDouble(record->pitchV.convert(unitMillimetres, false)) });
        } else if (setting.getSettingIndex() == CS::indexActiveImageScan) {
            // Null is recorded like an image, because the order of setting and clearing is what
            // the test compares.
            activeImages.push_back(setting.getKind11());
        }
    }
    std::vector<Seen> records;
    int withdrawn = 0;
    std::vector<ZENTImageScan*> activeImages;
};

// The tests call the sphere's mouse handlers directly for view 0, passing m_sample as the sample
// under the pointer and m_mappings for the scale from pixels to samples. Results are read back
// from the stored settings; what exists only during a call is caught by m_reader.
class ZENTVQCScanSphereViewInput : public Fixture {
protected:
    // 500 x 200 pixels showing 250 x 100 samples; pitches of 1 and 0.5 mm,
    // pans 0, zoom 1.0.
    void SetUp() override
    {
        Fixture::SetUp();
        makeSphere(4);
        // The reader has to be attached before any input, since the zoom record and the active
        // image are gone again when the handler returns.
        m_sphere->getNegotiator()->addRecipient(&m_reader);
        // The defect tools read the evaluation state's switches.
        m_evaluation = std::make_unique<ZENTVQEvaluationState>();
        m_evaluation->setInstanceSphereIndex(sphereInstance);
        m_evaluation->setMasterState(m_master.get());
        m_evaluation->init();
        put(m_sphere->getPitchUSettingIndex(), unitMillimetres, 1.0);
        put(m_sphere->getPitchVSettingIndex(), unitMillimetres, 0.5);
        put(indexPanU, unitMillimetres, 0.0);
        put(indexPanV, unitMillimetres, 0.0);
        put(indexZoom, 17, std::uint64_t(65536));
        // A scan of a metre each way, so that the pans have room.
        put(indexPanU + CS::maximumOffset, unitMillimetres, 1000.0);
        put(indexPanV + CS::maximumOffset, unitMillimetres, 1000.0);
        // Two pixels cover one sample both ways (500 / 250 and 200 / 100). With the pitches above,
        // one pixel is worth 0.5 mm across and 0.25 mm down; the expected pans rest on this.
        m_mappings[0] = ZENTVQImageViewport(
            ZENTVQScanViewport(ZENTPoint2(0, 0), ZENTSize2(500, 200), ZENTPoint2(0, 0), ZENTSize2(250, 100)), nullptr,
            nullptr, nullptr);
    }

    // The steps count for wheel events alone; button and move events leave it at 0.
    static ZENTMouseEvent event(std::int32_t action, std::uint32_t buttons, const ZENTPoint2& at,
        std::uint32_t modifiers = 0, std::int32_t steps = 0)
    {
        return ZENTMouseEvent(nullptr, action, buttons, modifiers, at, steps, false);
    }

    // With mapped true the press comes from a view showing three dimensions, where no drag may
    // begin.
    bool press(std::uint32_t buttons, const ZENTPoint2& at, bool mapped = false)
    {
        return m_sphere->handleMouseButton(
            0, m_sample, true, mapped, event(ZENTMouseEvent::actionButtonDown, buttons, at), m_mappings);
    }
    bool release(std::uint32_t buttons, const ZENTPoint2& at)
    {
        return m_sphere->handleMouseButton(
            0, m_sample, true, false, event(ZENTMouseEvent::actionButtonUp, buttons, at), m_mappings);
    }
    // The buttons are those held during the move; 0 makes it a plain hover.
    bool move(std::uint32_t buttons, const ZENTPoint2& at, bool onImage = true)
    {
        return m_sphere->handleMouseMove(
            0, m_sample, onImage, false, event(ZENTMouseEvent::actionMove, buttons, at), m_mappings);
    }
    bool turn(std::int32_t steps, std::uint32_t modifiers, bool onImage = true)
    {
        return m_sphere->handleMouseWheel(0, m_sample, onImage, false,
            event(ZENTMouseEvent::actionWheel, 0, ZENTPoint2(0, 0), modifiers, steps), m_mappings);
    }

    void TearDown() override
    {
        // The sphere goes before the state its tools read.
        if (m_application) {
            // Messages still queued are handled while the sphere and the evaluation state both
            // exist.
            m_application->processMessages();
        }
        m_sphere.reset();
        m_evaluation.reset();
        // The base comes last because the evaluation state was given a plain pointer to m_master,
        // which belongs to the base.
        Fixture::TearDown();
    }

    // Registered with the sphere's negotiator by address, so it must outlive the sphere; TearDown
    // resets the sphere while this member still exists.
    ZoomRecordReader m_reader;
    std::unique_ptr<ZENTVQEvaluationState> m_evaluation;
    CS::ImageMappings m_mappings;
    // Sample 40 in U with fraction 128, sample 12 in V with fraction 0, at 8 fraction bits. The
    // focus and the wheel zoom are expected to use the whole parts.
    ZENTPoint2M m_sample { 40, 128, 12, 0, 8 };
};

TEST_F(ZENTVQCScanSphereViewInput, LeftAndMiddleButtonsPanTheImageTheRightButtonDoesNot)
{
    struct Case {
        std::uint32_t button;
        double panU;
        double panV;
        bool handled;
    };
    // 20 pixels left over 500 showing 250 samples of 1 mm: 10 mm on; 10
    // pixels up over 200 showing 100 samples of 0.5 mm: 2.5 mm back.
    for (const Case c :
        { Case { ZENTMouseEvent::buttonLeft, 10.0, 2.5, true }, Case { ZENTMouseEvent::buttonMiddle, 10.0, 2.5, true },
            Case { ZENTMouseEvent::buttonRight, 0.0, 0.0, false } }) {
        SCOPED_TRACE(c.button);
        // The case before leaves pans of 10 and 2.5 mm behind; without this reset the right
        // button's expected 0 would fail.
        put(indexPanU, unitMillimetres, 0.0);
        put(indexPanV, unitMillimetres, 0.0);
        EXPECT_EQ(press(c.button, ZENTPoint2(300, 80)), c.handled);
        EXPECT_EQ(m_sphere->getIsDragging(), c.handled);
        // Two moves of 10 and 5 pixels make up the drag, so the expected pans are the sum of both
        // and not the effect of one event.
        move(c.button, ZENTPoint2(290, 75));
        move(c.button, ZENTPoint2(280, 70));
        EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), c.panU, 1e-9);
        EXPECT_NEAR(storedIn(indexPanV, unitMillimetres), c.panV, 1e-9);
        EXPECT_EQ(release(c.button, ZENTPoint2(280, 70)), c.handled);
        // This holds for the right button too, whose press began no drag.
        EXPECT_FALSE(m_sphere->getIsDragging());
        // Moves after the release pan no more.
        move(c.button, ZENTPoint2(100, 10));
        EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), c.panU, 1e-9);
    }
}

// Thirty moves of 2 pixels are sent. A pan taken from the last step alone would end at 1 mm
// instead of 30 mm.
TEST_F(ZENTVQCScanSphereViewInput, AWholeDragFollowsThePointerFromThePressNotJustItsLastStep)
{
    press(ZENTMouseEvent::buttonLeft, ZENTPoint2(300, 80));
    for (int x = 298; x >= 240; x -= 2) {
        move(ZENTMouseEvent::buttonLeft, ZENTPoint2(x, 80));
    }
    // 60 pixels: 30 samples of 1 mm.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 30.0, 1e-9);
    // Back towards the press the image comes back too.
    move(ZENTMouseEvent::buttonLeft, ZENTPoint2(290, 80));
    // The pointer is now 10 pixels left of the press at 300, which is 5 samples of 1 mm.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 5.0, 1e-9);
}

TEST_F(ZENTVQCScanSphereViewInput, NoDragStartsInArbitraryModeOrInThreeDimensions)
{
    put(CS::indexIsArbitraryMode, 1, true);
    EXPECT_FALSE(press(ZENTMouseEvent::buttonLeft, ZENTPoint2(300, 80)));
    EXPECT_FALSE(m_sphere->getIsDragging());
    // After a refused press a move with the button held must not pan, even though it looks like
    // the middle of a drag.
    move(ZENTMouseEvent::buttonLeft, ZENTPoint2(200, 80));
    EXPECT_EQ(storedIn(indexPanU, unitMillimetres), 0.0);

    // Arbitrary mode is switched off again so that the mapped flag alone can refuse the next
    // press.
    put(CS::indexIsArbitraryMode, 1, false);
    EXPECT_FALSE(press(ZENTMouseEvent::buttonLeft, ZENTPoint2(300, 80), true));
    EXPECT_FALSE(m_sphere->getIsDragging());
}

TEST_F(ZENTVQCScanSphereViewInput, ALeftPressMakesTheViewsImageTheActiveOneOnlyForAMoment)
{
    // The right press goes first, while the list is still empty, so an image it published would
    // show up at once.
    press(ZENTMouseEvent::buttonRight, ZENTPoint2(10, 10));
    EXPECT_TRUE(m_reader.activeImages.empty());
    press(ZENTMouseEvent::buttonLeft, ZENTPoint2(10, 10));
    // One press publishes the image and then null, in this order.
    const std::vector<ZENTImageScan*> expected { &m_sphere->getCScanControl(0)->getCScanImage(), nullptr };
    EXPECT_EQ(m_reader.activeImages, expected);
    EXPECT_EQ(stored(CS::indexActiveImageScan).getKind11(), nullptr);
}

TEST_F(ZENTVQCScanSphereViewInput, AMovePostsTheFocusSampleAndOnTheImageTheZoomRecord)
{
    // The fractions 200 and 64 show that the focus takes the whole sample: 40 + 200/256 stays 40
    // and is not rounded to 41.
    m_sample = ZENTPoint2M(40, 200, 12, 64, 8);
    move(0, ZENTPoint2(10, 10));
    EXPECT_EQ(stored(CS::indexFocusScanSampleU).getUnsignedLong(), 40u);
    EXPECT_EQ(stored(CS::indexFocusScanSampleV).getUnsignedLong(), 12u);
    // An assertion that stops the test, since the next line reads the first record.
    ASSERT_EQ(m_reader.records.size(), 1u);
    const ZoomRecordReader::Seen& seen = m_reader.records[0];
    ZENTVQCScanControl* view = m_sphere->getCScanControl(0);
    EXPECT_EQ(seen.image, &view->getCScanImage());
    EXPECT_EQ(seen.mutex, view->getFirstMutex());
    EXPECT_EQ(seen.focus.getX(), 40);
    EXPECT_EQ(seen.focus.getY(), 12);
    EXPECT_DOUBLE_EQ(seen.pitchU, 1.0);
    EXPECT_DOUBLE_EQ(seen.pitchV, 0.5);
    // The single move published one record and withdrew it before returning, so the stored setting
    // is null afterwards.
    EXPECT_EQ(m_reader.withdrawn, 1);
    EXPECT_EQ(stored(CS::indexZoomParameters).getKind0(), nullptr);

    // Off the image the focus still follows, the zoom window does not.
    m_sample = ZENTPoint2M(3, 0, 4, 0, 8);
    move(0, ZENTPoint2(10, 10), false);
    EXPECT_EQ(stored(CS::indexFocusScanSampleU).getUnsignedLong(), 3u);
    // The count is still the one from the first move.
    EXPECT_EQ(m_reader.records.size(), 1u);
}

TEST_F(ZENTVQCScanSphereViewInput, ACtrlWheelStepAwayShrinksTheZoomWindowByOneSamplePerStep)
{
    // From 20 the turns give 20 - 1 = 19, 19 - 3 = 16 and 16 + 2 = 18; a positive step shrinks the
    // window.
    put(CS::indexZoomSideSampleLength, 1, std::uint32_t(20));
    EXPECT_TRUE(turn(1, ZENTMouseEvent::modifierCtrl));
    EXPECT_EQ(stored(CS::indexZoomSideSampleLength).getUnsignedLong(), 19u);
    EXPECT_TRUE(turn(3, ZENTMouseEvent::modifierCtrl));
    EXPECT_EQ(stored(CS::indexZoomSideSampleLength).getUnsignedLong(), 16u);
    EXPECT_TRUE(turn(-2, ZENTMouseEvent::modifierCtrl));
    EXPECT_EQ(stored(CS::indexZoomSideSampleLength).getUnsignedLong(), 18u);
    // Each of the three turns published the zoom record once, however many steps it carried.
    EXPECT_EQ(m_reader.records.size(), 3u);
    // Far beyond nothing the side stays at nothing rather than wrapping.
    EXPECT_TRUE(turn(100, ZENTMouseEvent::modifierCtrl));
    // The side is unsigned, so 18 - 100 would otherwise become a huge number.
    EXPECT_EQ(stored(CS::indexZoomSideSampleLength).getUnsignedLong(), 0u);
    // With Ctrl held the wheel leaves the image's own zoom alone.
    EXPECT_EQ(storedIn(indexZoom, unitFactor), 1.0);
}

TEST_F(ZENTVQCScanSphereViewInput, APlainWheelStepZoomsAboutThePointerOnTheImageOnly)
{
    EXPECT_FALSE(turn(1, 0, false));
    EXPECT_EQ(storedIn(indexZoom, unitFactor), 1.0);
    // Zoomed, and still the view's to use.
    EXPECT_FALSE(turn(1, 0));
    // One step multiplies the zoom by 1.1. The tolerance allows for storing it in steps of
    // 1/65536, about 0.000015.
    EXPECT_NEAR(storedIn(indexZoom, unitFactor), 1.1, 1e-4);
    // About sample 40 of 1 mm from the view's first sample.
    EXPECT_NEAR(storedIn(indexPanU, unitMillimetres), 40.0 * (1.0 - 1.0 / 1.1), 1e-3);
}

} // namespace

} // namespace WINVQ_TEST_FILE
