// The colour-mapped view base: the automatic range, the colour table built
// from the view's colour-map block, the one rebuild message per burst of
// requests, the stale-table check against the library, the rebuild message
// of a view destroyed meanwhile, and the sphere's notices on every way out
// of a rebuild.
#include "ColourMappedViewTestSupport.h"

#include "ZENTTestThrow.h"

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

constexpr std::int32_t percent = 20;
constexpr std::int32_t mm = 8;

class ZENTVQColourMappedScanControl : public ColourMappedViewFixture {
protected:
    // The view's table after a rebuild from the block as stored.
    const ZENTVQBoundedColourLUT* rebuilt(TestColourMappedView& view)
    {
        view.rebuildColourLUT();
        return view.getColourLUT();
    }
};

struct RangeCase {
    const char* what;
    std::vector<std::int32_t> samples;
    double low;
    double high;
};

TEST_F(ZENTVQColourMappedScanControl, AutomaticRangeRunsFromZeroToTheLargerMagnitude)
{
    const RangeCase cases[] = {
        { "through zero, negative larger", { -300, 17, 200 }, 0.0, 300.0 },
        { "through zero, positive larger", { -100, 200 }, 0.0, 200.0 },
        { "no valid sample", { 0x7FFFFFF1, 0x7FFFFFF0 }, 0.0, 1000.0 },
        { "no sample at all", {}, 0.0, 1000.0 },
        { "one value", { 150, 150, 0x7FFFFFF1 }, 0.0, 1000.0 },
        { "positive range kept", { 20, 80 }, 20.0, 80.0 },
        { "negative range kept", { -80, -20 }, -80.0, -20.0 },
    };
    TestColourMappedView* view = makeView();
    // No fraction bits: raw values are posted unconverted.
    view->m_bits = 0;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        view->m_samples = c.samples;
        view->autoRange();
        const std::vector<ZENTVQApplicationMessage*> messages = pumpMessages();
        const std::vector<ZENTVQSetting> settings = settingsOf(messages);
        ASSERT_EQ(settings.size(), 2u);
        EXPECT_EQ(settings[0].getSettingIndex(), amplitudeBlock + 1);
        EXPECT_EQ(settings[1].getSettingIndex(), amplitudeBlock + 2);
        for (const ZENTVQSetting& setting : settings) {
            EXPECT_EQ(setting.getInstanceIndex(), instance);
            EXPECT_EQ(setting.getUnit(), percent);
        }
        EXPECT_EQ(settings[0].getDouble(), c.low);
        EXPECT_EQ(settings[1].getDouble(), c.high);
        // The thresholds, then a rebuild of the view.
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[2]->getPayloadKind(), ZENTVQApplicationMessage::payloadObject);
        EXPECT_EQ(messages[2]->getObject(), static_cast<void*>(static_cast<::ZENTVQColourMappedScanControl*>(view)));
        storeScheme(amplitudeBlock, greyMap);
        EXPECT_TRUE(::ZENTVQColourMappedScanControl::rebuildColourLUTOfPostedView(messages[2]->getObject()));
        EXPECT_FALSE(view->getIsRebuildPending());
    }
}

TEST_F(ZENTVQColourMappedScanControl, AutomaticRangeConvertsRawValuesIntoTheBlocksUnit)
{
    TestColourMappedView* view = makeView();
    view->m_bits = 11;
    view->m_samples = { 0, 2047 };
    view->autoRange();
    std::vector<ZENTVQSetting> settings = settingsOf(pumpMessages());
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].getUnit(), percent);
    EXPECT_DOUBLE_EQ(settings[1].getDouble(), 100.0); // full scale, 2^11 - 1

    view->m_parameter = timeOfFlightParameter;
    view->autoRange();
    settings = settingsOf(pumpMessages());
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].getSettingIndex(), timeOfFlightBlock + 1);
    EXPECT_EQ(settings[0].getUnit(), mm);
    EXPECT_DOUBLE_EQ(settings[1].getDouble(), 1000.0);
}

TEST_F(ZENTVQColourMappedScanControl, TheTableIsBoundedByTheBlockInRawValues)
{
    TestColourMappedView* view = makeView();
    EXPECT_EQ(view->getColourLUT(), nullptr); // no table before the first rebuild
    EXPECT_FALSE(view->getIsRebuildPending());

    // 11 fraction bits: 0 % to 100 % is 0 to 2049, 0 mm to 10 mm 0 to 20.
    storeScheme(amplitudeBlock, greyMap);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    const ZENTVQBoundedColourLUT* table = rebuilt(*view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getLowerBound(), 0);
    EXPECT_EQ(table->getUpperBound(), 2049);
    EXPECT_FALSE(table->getIsReversed());
    EXPECT_EQ(table->getId(), m_library->getColourMapData(greyMap).changeCounter);
    EXPECT_EQ(std::u16string(view->getColourMapName().getWideString()), u"Grey");
    // The grey ramp runs from black at the lower bound to white at the upper.
    EXPECT_TRUE(isNear(table->getColourForValue(0), 0x000000u));
    EXPECT_TRUE(isNear(table->getColourForValue(2048), 0xFFFFFFu));

    view->m_parameter = timeOfFlightParameter;
    storeScheme(timeOfFlightBlock, greyMap);
    storeThresholds(timeOfFlightBlock, mm, 0.0, 10.0, true);
    table = rebuilt(*view);
    EXPECT_EQ(table->getLowerBound(), 0);
    EXPECT_EQ(table->getUpperBound(), 20);
    EXPECT_TRUE(table->getIsReversed());
    // Reversed: bright at the low end, dark at the high end.
    EXPECT_GT(table->getColourForValue(1) & 0xFFu, 200u);
    EXPECT_LT(table->getColourForValue(19) & 0xFFu, 60u);

    // Each rebuild told the sphere under the render lock, the new table last.
    ASSERT_EQ(m_sphere.m_notices.size(), 4u);
    for (const RecordingSphere::Notice& notice : m_sphere.m_notices) {
        EXPECT_TRUE(notice.underRenderLock);
        EXPECT_EQ(notice.position, 1);
        EXPECT_EQ(notice.view, view);
    }
    EXPECT_EQ(m_sphere.m_notices[3].what, "changed");
    EXPECT_EQ(m_sphere.m_notices[3].table, table);
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
}

TEST_F(ZENTVQColourMappedScanControl, AFixedRangeMapIgnoresTheBlocksThresholdsAndReversal)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, fixedMap);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0, true);
    const ZENTVQBoundedColourLUT* table = rebuilt(*view);
    // The map's own scale, 10 % to 60 %, at 2049 / 100 raw units per percent.
    EXPECT_EQ(table->getLowerBound(), 204);
    EXPECT_EQ(table->getUpperBound(), 1229);
    EXPECT_FALSE(table->getIsReversed());
}

TEST_F(ZENTVQColourMappedScanControl, SeveralChangesOfOneBlockInOneMediationPostOneRebuildMessage)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, greyMap);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    // Changing the low threshold brings the high threshold and the reversal
    // along, in the same mediation.
    m_rig->addStandIn(Sphere::cScan, { amplitudeBlock + 1 }, [this](const ZENTVQSetting&) {
        EXPECT_TRUE(m_rig->propose(Sphere::cScan, ZENTVQSetting(instance, amplitudeBlock + 2, percent, 50.0)));
        EXPECT_TRUE(m_rig->propose(Sphere::cScan, ZENTVQSetting(instance, amplitudeBlock + 4, 1, true)));
        return true;
    });
    ASSERT_TRUE(m_rig->propose(Sphere::cScan, ZENTVQSetting(instance, amplitudeBlock + 1, percent, 10.0)));
    EXPECT_EQ(m_sphere.m_blockChanges, 3);
    EXPECT_TRUE(view->getIsRebuildPending());

    int rebuiltViews = 0;
    EXPECT_EQ(handleRebuildMessages(&rebuiltViews), 1);
    EXPECT_EQ(rebuiltViews, 1);
    EXPECT_FALSE(view->getIsRebuildPending());
    const ZENTVQBoundedColourLUT* table = view->getColourLUT();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getLowerBound(), 204);
    EXPECT_EQ(table->getUpperBound(), 1024);
    EXPECT_TRUE(table->getIsReversed());

    // Once handled, the next change posts again.
    ASSERT_TRUE(m_rig->propose(Sphere::cScan, ZENTVQSetting(instance, amplitudeBlock + 3, 18, 2.0)));
    EXPECT_EQ(handleRebuildMessages(), 1);
}

TEST_F(ZENTVQColourMappedScanControl, AMapEditedInTheLibraryIsDrawnWithTheOldTableOnceMore)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, greyMap);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    const ZENTVQBoundedColourLUT* before = rebuilt(*view);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(view->getColourLUT(), before); // up to date: no request
    EXPECT_EQ(handleRebuildMessages(), 0);

    // The ramp's end colour becomes pure red: blue and green to 0.
    m_library->setBlue(greyMap, 1, false, false, 0);
    m_library->setGreen(greyMap, 1, false, false, 0);
    EXPECT_EQ(view->getColourLUT(), before); // the old table once more ...
    EXPECT_TRUE(isNear(before->getColourForValue(2048), 0xFFFFFFu));
    EXPECT_TRUE(view->getIsRebuildPending());
    EXPECT_EQ(view->getColourLUT(), before); // ... and again until the rebuild ran
    EXPECT_EQ(handleRebuildMessages(), 1);

    const ZENTVQBoundedColourLUT* after = view->getColourLUT();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getId(), m_library->getColourMapData(greyMap).changeCounter);
    EXPECT_TRUE(isNear(after->getColourForValue(2048), 0xFF0000u));
    EXPECT_EQ(handleRebuildMessages(), 0);
}

TEST_F(ZENTVQColourMappedScanControl, AViewDestroyedWithARebuildPendingIsNotTouched)
{
    TestColourMappedView* kept = makeView();
    TestColourMappedView* doomed = makeView();
    storeScheme(amplitudeBlock, greyMap);
    doomed->requestColourLUTRebuild();
    kept->requestColourLUTRebuild();
    const void* doomedAddress = static_cast<::ZENTVQColourMappedScanControl*>(doomed);
    EXPECT_TRUE(::ZENTVQColourMappedScanControl::getIsLiveView(doomedAddress));
    destroyView(doomed);
    EXPECT_FALSE(::ZENTVQColourMappedScanControl::getIsLiveView(doomedAddress));

    int rebuiltViews = 0;
    EXPECT_EQ(handleRebuildMessages(&rebuiltViews), 2);
    EXPECT_EQ(rebuiltViews, 1);
    ASSERT_EQ(m_sphere.m_notices.size(), 2u);
    for (const RecordingSphere::Notice& notice : m_sphere.m_notices) {
        EXPECT_EQ(notice.view, kept);
    }
    EXPECT_NE(kept->getColourLUT(), nullptr);
}

TEST_F(ZENTVQColourMappedScanControl, LowAboveHighEndsWithTheSphereToldChangedWithTheNewTable)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, greyMap);
    storeThresholds(amplitudeBlock, percent, 80.0, 20.0);
    const ZENTVQBoundedColourLUT* table = rebuilt(*view);
    ASSERT_NE(table, nullptr);
    // The table keeps the bounds it was made with.
    EXPECT_EQ(table->getLowerBound(), 1);
    EXPECT_EQ(table->getUpperBound(), 2051);
    ASSERT_EQ(m_sphere.takeWhat(), (std::vector<std::string> { "changing", "changed" }));
}

TEST_F(ZENTVQColourMappedScanControl, AMissingMapThrowsAfterTheSphereIsToldChangedAndKeepsTheOldTable)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, greyMap);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    const ZENTVQBoundedColourLUT* old = rebuilt(*view);
    m_sphere.m_notices.clear();

    storeScheme(amplitudeBlock, 7);
    view->requestColourLUTRebuild();
    EXPECT_TRUE(view->getIsRebuildPending());
    ASSERT_EQ(pumpMessages().size(), 1u);
    EXPECT_ZENT_THROW(view->rebuildColourLUT(), ZENTVQColourMappedScanControlMissingColourMap);
    EXPECT_FALSE(view->getIsRebuildPending());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_EQ(view->getColourLUT(), old);
    ASSERT_EQ(m_sphere.m_notices.size(), 2u);
    EXPECT_EQ(m_sphere.m_notices[0].what, "changing");
    EXPECT_EQ(m_sphere.m_notices[1].what, "changed");
    EXPECT_EQ(m_sphere.m_notices[1].table, old);
}

TEST_F(ZENTVQColourMappedScanControl, AViewWithoutATableWhoseMapIsMissingTakesTheDefaultMap)
{
    TestColourMappedView* view = makeView();
    storeScheme(amplitudeBlock, 7);
    storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    const ZENTVQBoundedColourLUT* table = rebuilt(*view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getId(), m_library->getColourMapData(0).changeCounter);
    EXPECT_EQ(std::u16string(view->getColourMapName().getWideString()),
        std::u16string(m_library->getColourMapName(0).getWideString()));
    // The block's range still bounds the default map's table.
    EXPECT_EQ(table->getLowerBound(), 0);
    EXPECT_EQ(table->getUpperBound(), 2049);
    ASSERT_EQ(m_sphere.takeWhat(), (std::vector<std::string> { "changing", "changed" }));
    // The stored scheme is left as it was.
    EXPECT_EQ(ZENTVQSetting(instance).getCurrentSetting(amplitudeBlock).getUnsignedLong(), 7u);

    // A new range (an automatic range at the end of a scan) reaches the
    // default map's table too.
    storeThresholds(amplitudeBlock, percent, 20.0, 80.0);
    table = rebuilt(*view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getLowerBound(), 409);
    EXPECT_EQ(table->getUpperBound(), 1639);
    EXPECT_EQ(m_sphere.takeWhat(), (std::vector<std::string> { "changing", "changed" }));
}

TEST_F(ZENTVQColourMappedScanControl, FocusChangesReachTheSphere)
{
    TestColourMappedView* view = makeView();
    view->m_position = 3;
    view->setHasFocus(true);
    EXPECT_TRUE(view->getHasFocus());
    view->setHasFocus(false);
    ASSERT_EQ(m_sphere.m_notices.size(), 2u);
    EXPECT_EQ(m_sphere.m_notices[0].what, "focus");
    EXPECT_EQ(m_sphere.m_notices[0].position, 3);
    EXPECT_EQ(m_sphere.m_notices[1].what, "blur");
    EXPECT_FALSE(view->getHasFocus());

    // A view without a sphere tells nobody.
    view->setColourMappedSphere(nullptr);
    view->setHasFocus(true);
    EXPECT_EQ(m_sphere.m_notices.size(), 2u);
}

TEST_F(ZENTVQColourMappedScanControl, ARefusedRequestLeavesNothingPending)
{
    TestColourMappedView* view = makeView();
    // No user-interface thread takes the message.
    m_application.reset();
    drainQueue();
    view->requestColourLUTRebuild();
    EXPECT_FALSE(view->getIsRebuildPending());
}

} // namespace

} // namespace WINVQ_TEST_FILE
