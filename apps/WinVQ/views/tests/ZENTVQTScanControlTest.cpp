// The T-scan view: create and its sphere, the data sources and their
// clients, the sample value, data range and histogram of the composite,
// the focus marker, the keys and the mouse.
#include "TScanViewTestSupport.h"

#include "ZENTSysLogSingleton.h"
#include "ZENTTestThrow.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQTScanControlSettings.h"

#include <climits>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace S = ZENTVQTScanControlSettings;

namespace {

// Codes for the unit argument of a stored setting. The tests store positions in metres and expect
// the view to post in millimetres, so the two must stay distinct.
constexpr std::int32_t metres = 7;
constexpr std::int32_t mm = 8;
constexpr std::int32_t radians = 22;
// Lowest sample value that counts as empty: the tests expect no value for a sample of exactly
// this, while one less is still a real measurement.
constexpr std::int32_t firstEmpty = 0x7FFFFFF0;

class ZENTVQTScanControl : public TScanViewFixture {
protected:
    void TearDown() override
    {
        // The macro player outlives a single test, so its recording and playing state would carry
        // over into the next one. releaseInstance hands the object over, and the delete here ends
        // it.
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        TScanViewFixture::TearDown();
    }

    // A 1:1 layout of width x height samples at (0, 0) on adapter 0.
    static ZENTVQImageViewport oneToOne(std::int32_t width, std::int32_t height, ZENTPoint2 corner = ZENTPoint2(0, 0))
    {
        ZENTVQImageViewport v;
        v.screenCorner = corner;
        v.screenSize = ZENTSize2(width, height);
        v.dataSize = ZENTSize2(width, height);
        return v;
    }

    static void press(TestTScanView& view, std::uint16_t key, std::uint32_t modifiers)
    {
        // Calls the handler directly, with no key-up to follow. A held key is therefore imitated
        // by passing modifierAutoRepeat in the modifiers, not by pressing twice.
        view.keyDown(ZENTKeyEvent(&view, ZENTKeyEvent::kindDown, key, modifiers, false));
    }

    // C-scan set k's record in metres and radians.
    void storeSet(std::uint32_t k, double positionU, double positionV, double centreU, double centreV, double theta)
    {
        // Each set owns eight consecutive settings, so set 3 starts at firstSetSetting + 24.
        // Offsets 2 to 6 are written here; 0, 1 and 7 keep what they had.
        const std::int32_t first = ::ZENTVQTScanControl::firstSetSetting + 8 * std::int32_t(k);
        // The centre comes before the position in the settings, the reverse of this helper's
        // parameter order.
        storeSetting(first + 2, metres, centreU);
        storeSetting(first + 3, metres, centreV);
        storeSetting(first + 4, metres, positionU);
        storeSetting(first + 5, metres, positionV);
        storeSetting(first + 6, radians, theta);
    }
};

// Creation is tried once with a state but no sphere, which must throw, and once through the
// fixture, which supplies everything the view needs.
TEST_F(ZENTVQTScanControl, CreateNeedsTheSphereAndGivesEquallyWideMargins)
{
    // Made outside the fixture's helpers, so the test owns it and deletes it. The check below is
    // an EXPECT, not an ASSERT, so a failure still reaches the delete.
    auto* bare = new TestTScanView;
    bare->setState(&m_rig->state(Sphere::tScan));
    EXPECT_ZENT_THROW(bare->create(), ZENTExceptionVQTScanControlMissingSphere);
    delete bare;

    TestTScanView* view = addTScanView(ZENTSize2(400, 300));
    EXPECT_EQ(view->getRightMargin(), view->getLeftMargin());
    EXPECT_EQ(view->getSphere(), &m_tScanSphere);
    EXPECT_EQ(view->getColourMapSettingBase(), 24132);
    EXPECT_EQ(view->getViewPointerSettingIndex(), 24131);
    // The shared objects and the levels of the system INI file.
    EXPECT_NE(view->getFirstMutex(), nullptr);
    // The two mutexes of a view must differ, whereas a second view has to come back with the same
    // second mutex.
    EXPECT_NE(view->getFirstMutex(), view->getSecondMutex());
    EXPECT_EQ(makeTScanView()->getSecondMutex(), view->getSecondMutex());
    ASSERT_NE(::ZENTVQTScanControl::getLineProfile(), nullptr);
    EXPECT_EQ(::ZENTVQTScanControl::getVerboseRenderInfoLevel(), 7);
    EXPECT_EQ(::ZENTVQTScanControl::getNonVerboseRenderInfoLevel(), 5);
    EXPECT_EQ(textOf(view->getViewName()), "TScan");
    EXPECT_EQ(view->getColourMapScanType(), 2u);
}

// Goes from five sources to three and then to none. The sequences keep their length of 5
// throughout, so getNumberOfSources, not getSize, tells how many entries count.
TEST_F(ZENTVQTScanControl, NewSourcesGiveTheOldClientsBackAndTheSequencesNeverShrink)
{
    TestTScanView* view = makeTScanView();
    std::vector<std::unique_ptr<ZENTVQGenericDataStore>> stores;
    ZENTSequence<ZENTCScanDataSource*> sources(5);
    ZENTSequence<std::uint32_t> numbers(5);
    for (std::uint32_t i = 0; i < 5; ++i) {
        stores.push_back(std::make_unique<ZENTVQGenericDataStore>());
        sources[i] = stores.back().get();
        // Set numbers start at 10 so that they can't be mistaken for indices: entry 2 must later
        // read 12.
        numbers[i] = 10 + i;
    }
    view->setDataSources(sources, numbers, 5);
    // Both handles are read while all five sources are set, since they are needed after the next
    // call has dropped the stores they belong to.
    const std::uint32_t fourth = view->getCScanClients().getAt(3);
    const std::uint32_t fifth = view->getCScanClients().getAt(4);
    view->setDataSources(sources, numbers, 3);
    EXPECT_EQ(view->getNumberOfSources(), 3u);
    EXPECT_EQ(view->getCScanSources().getSize(), 5u);
    EXPECT_EQ(view->getCScanSetNumbers().getSize(), 5u);
    EXPECT_EQ(view->getCScanClients().getSize(), 5u);
    EXPECT_EQ(view->getCScanSetNumbers().getAt(2), 12u);
    // The dropped sources hold no client of the view any more.
    EXPECT_ZENT_THROW(static_cast<ZENTCScanDataSource&>(*stores[3]).removeClient(fourth), ZENTException);
    // removeClient throws for a handle the store doesn't hold, so the exception proves that the
    // view has already given this one back.
    EXPECT_ZENT_THROW(static_cast<ZENTCScanDataSource&>(*stores[4]).removeClient(fifth), ZENTException);
    // The kept ones hold exactly the new one.
    const std::uint32_t kept = view->getCScanClients().getAt(0);
    // Clearing returns the handles too, which is why the one saved just before is refused by its
    // store afterwards.
    view->clearDataSources();
    EXPECT_EQ(view->getNumberOfSources(), 0u);
    EXPECT_EQ(view->getCScanSources().getSize(), 5u);
    EXPECT_ZENT_THROW(static_cast<ZENTCScanDataSource&>(*stores[0]).removeClient(kept), ZENTException);
}

// The test plays the part of the rendering: it asks the store for the composite with the view's
// own client handle, and sees from the copy whether that client was still waiting for data.
TEST_F(ZENTVQTScanControl, ANewTScanSourceClientIsServedOnceNotEveryFrame)
{
    TestTScanView* view = makeTScanView();
    ZENTVQUniversalDataStore store;
    store.setRequestedTScanWidth(4);
    store.setRequestedTScanHeight(3);
    store.reset();
    ZENTTScan* composite = nullptr;
    const ZENTCScanParameter parameter(0, 0, 0, 0);
    store.getTScanForWriting(parameter, &composite);
    // A single distinctive value inside the 4 x 3 composite, so that a copy can be told from an
    // untouched scan.
    composite->setSample(1, 1, 99);
    // Set twice: the first client is given back, so the view's new client
    // is the only one to serve.
    view->setTScanDataSource(&store);
    view->setTScanDataSource(&store);
    ZENTTScan out(parameter, 0);
    store.getTScan(view->getTScanClient(), parameter, &out);
    EXPECT_EQ(out.getSample(1, 1), 99);
    // Served: the next frame copies nothing.
    ZENTTScan again(parameter, 0);
    store.getTScan(view->getTScanClient(), parameter, &again);
    // No U samples means that this scan was left as constructed: the first getTScan used up the
    // client's pending update and nothing has been written since.
    EXPECT_EQ(again.getNumberOfUSamples(), 0u);
    // Saved first, because after the source is set to null the test still needs the old handle to
    // show that the store no longer accepts it.
    const std::uint32_t handle = view->getTScanClient();
    view->setTScanDataSource(nullptr);
    EXPECT_ZENT_THROW(store.removeClient(handle), ZENTException);
}

// Walks the edges of a 6 x 4 composite and the border between real and empty samples. Metric 0
// scales a sample by 100 / 256, so 128 gives 50; metric 1 gives 500 for the same sample.
TEST_F(ZENTVQTScanControl, SampleValuesOfTheCompositeByTheFocusMetric)
{
    TestTScanView* view = makeTScanView();
    fillComposite(*view, 6, 4, 128);
    view->getTScan().setSample(1, 0, firstEmpty);
    view->getTScan().setSample(2, 0, firstEmpty - 1);
    struct Case {
        ZENTPoint2 sample;
        std::uint32_t metric;
        // The metric expected in the answer; -1 means that there is no value, and then the value
        // itself isn't compared.
        std::int32_t kind;
        double value;
    };
    for (const Case& c : {
             // Column 6 and row 4 are one past the end and column -1 is one before the start.
             // Sample (1, 0) is empty, and (2, 0) holds the largest value that isn't.
             Case { ZENTPoint2(0, 0), 0, 0, 50.0 },
             Case { ZENTPoint2(0, 0), 1, 1, 500.0 },
             Case { ZENTPoint2(6, 0), 0, -1, 0.0 },
             Case { ZENTPoint2(0, 4), 0, -1, 0.0 },
             Case { ZENTPoint2(-1, 0), 0, -1, 0.0 },
             Case { ZENTPoint2(1, 0), 0, -1, 0.0 },
             Case { ZENTPoint2(2, 0), 0, 0, double(firstEmpty - 1) * 100.0 / 256.0 },
         }) {
        storeUnsigned(S::focusGateMetric, c.metric);
        ZENTVQImageScanSampleValue out;
        view->getSampleValue(out, c.sample);
        EXPECT_EQ(out.metric, c.kind) << c.sample.getX() << "," << c.sample.getY();
        if (c.kind >= 0) {
            EXPECT_DOUBLE_EQ(out.value, c.value);
        }
    }
}

// Three views are used because each keeps its own cached range; asking the first one again would
// return its old answer.
TEST_F(ZENTVQTScanControl, TheDataRangeIsCachedUntilTheParameterChanges)
{
    TestTScanView* view = makeTScanView();
    fillComposite(*view, 3, 2, firstEmpty);
    std::int32_t low = 0;
    std::int32_t high = 0;
    view->getDataRange(low, high, false);
    // With every sample empty, nothing narrows the range, so it stays inverted: low above high.
    // Callers have to expect this.
    EXPECT_EQ(low, INT_MAX);
    EXPECT_EQ(high, INT_MIN);
    // Cached: new data of the same parameter changes nothing.
    fillComposite(*view, 3, 2, 7);
    view->getDataRange(low, high, true);
    EXPECT_EQ(low, INT_MAX);

    // Passing true takes magnitudes: four samples of -40 count as 40, one is 25 and the empty one
    // is skipped, which gives 25 to 40.
    TestTScanView* other = makeTScanView();
    fillComposite(*other, 3, 2, -40);
    other->getTScan().setSample(2, 1, 25);
    other->getTScan().setSample(0, 0, firstEmpty);
    other->getDataRange(low, high, true);
    EXPECT_EQ(low, 25);
    EXPECT_EQ(high, 40);

    TestTScanView* third = makeTScanView();
    fillComposite(*third, 4, 4, 10);
    third->getTScan().setSample(3, 3, 30);
    third->getTScan().setSample(0, 1, firstEmpty);
    ZENTVQHistogram* h = third->updateHistogram();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getMinimum(), 10);
    EXPECT_EQ(h->getMaximum(), 30);
    std::uint32_t counted = 0;
    for (std::uint32_t b = 0; b < h->getNumberOfBuckets(); ++b) {
        counted += h->getBucketValue(b);
    }
    // Of 16 samples one is empty, which leaves 15: fourteen of 10 and one of 30. The maximum must
    // fall into the last bucket rather than beyond it.
    EXPECT_EQ(counted, 15u);
    EXPECT_EQ(h->getBucketValue(h->getNumberOfBuckets() - 1), 1u);
}

// The marker is the focus sample of the focus set, turned by the set's angle, moved by its
// position and then mapped through the adapter's viewport.
TEST_F(ZENTVQTScanControl, TheMarkerFollowsTheFocusSetItsTurnAndOffset)
{
    TestTScanView* view = makeTScanView();
    storeSetting(S::pitchU, mm, 1.0);
    storeSetting(S::pitchV, mm, 1.0);
    view->setImageViewport(0, oneToOne(100, 100));
    // An unlikely starting point, to show that the output is left alone when there is no marker.
    ZENTPoint2 screen(-5, -5);
    storeUnsigned(S::focusCScanSetIndex, 0xFFFFFFFFu);
    EXPECT_FALSE(view->getMarkerPosition(screen, 0));
    EXPECT_EQ(screen, ZENTPoint2(-5, -5));

    // Set 3 at (10, 20) samples, turned a quarter about its corner.
    storeSet(3, 0.010, 0.020, 0.0, 0.0, 3.14159265358979323846 / 2.0);
    // At a pitch of 1 mm, 0.010 m and 0.020 m become samples 10 and 20. A quarter turn is 2048, so
    // a full turn has 8192 steps.
    const ::ZENTVQTScanControl::CScanSetGeometry g = view->getCScanSetGeometry(3);
    EXPECT_EQ(g.positionU, 10);
    EXPECT_EQ(g.positionV, 20);
    EXPECT_EQ(g.theta, 2048u);
    storeUnsigned(S::focusCScanSetIndex, 3);
    // Four samples along the set's own U axis. The quarter turn makes (4, 0) into (0, 4), and
    // adding the position (10, 20) gives (10, 24).
    storeUnsigned(S::focusBScanSetIndex, 4);
    storeUnsigned(S::focusAScanSetIndex, 0);
    ASSERT_TRUE(view->getMarkerPosition(screen, 0));
    // Sample (10, 24), at the middle of its cell at one pixel per sample.
    EXPECT_EQ(screen, ZENTPoint2(10, 24));

    // Through a layout of 4 pixels per sample, and none without data.
    ZENTVQImageViewport v = oneToOne(400, 400, ZENTPoint2(50, 30));
    // 400 pixels for 100 samples is 4 per sample. Sample (10, 24) lands at 50 + 40 + 2 = 92 and 30
    // + 96 + 2 = 128, where the 2 is half a cell.
    v.dataSize = ZENTSize2(100, 100);
    view->setImageViewport(1, v);
    ASSERT_TRUE(view->getMarkerPosition(screen, 1));
    EXPECT_EQ(screen, ZENTPoint2(50 + 40 + 2, 30 + 96 + 2));
    // A layout without data columns has no scale from samples to pixels, so the view must report
    // no marker.
    v.dataSize = ZENTSize2(0, 100);
    view->setImageViewport(1, v);
    EXPECT_FALSE(view->getMarkerPosition(screen, 1));
}

// Covers printing, fitting and panning. The pan targets depend on how much of the composite the
// window can show, computed below from adapter 0's layout.
TEST_F(ZENTVQTScanControl, KeysPrintFitAndPanAndAlwaysReachTheSphere)
{
    TestTScanView* view = addTScanView(ZENTSize2(400, 300));
    storeSetting(S::pitchU, mm, 1.0);
    storeSetting(S::pitchV, mm, 2.0);
    fillComposite(*view, 300, 150, 1);
    // Adapter 0 shows 100 x 50 samples on 200 x 100 pixels; adapter 1 other.
    ZENTVQImageViewport v = oneToOne(200, 100);
    v.dataSize = ZENTSize2(100, 50);
    view->setImageViewport(0, v);
    // A clearly different layout, so that results taken from the wrong adapter would miss the
    // expected numbers.
    view->setImageViewport(1, oneToOne(7, 7));
    pumpMessages();
    // Window width without margins, times 0.5 samples per pixel, times 1 mm per sample. The height
    // works alike with a V pitch of 2 mm.
    const double shownW = double(400 - view->getLeftMargin() - view->getRightMargin()) * 100.0 / 200.0 * 1.0;
    const double shownH = double(300 - 2 * view->getVerticalMargin()) * 50.0 / 100.0 * 2.0;

    press(*view, 'P', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    EXPECT_TRUE(view->m_prints.empty());
    storeSwitch(S::actualSize, true);
    press(*view, 'p', ZENTKeyEvent::modifierCtrl);
    ASSERT_EQ(view->m_prints.size(), 1u);
    EXPECT_EQ(view->m_prints[0], (std::array<bool, 4> { false, true, false, false }));

    // A held F posts nothing, but the sphere hears it.
    m_tScanSphere.m_calls.clear();
    press(*view, 'F', ZENTKeyEvent::modifierAutoRepeat);
    EXPECT_TRUE(postedOf(S::fitViewXY).empty());
    ASSERT_EQ(m_tScanSphere.m_calls.size(), 1u);
    EXPECT_EQ(m_tScanSphere.m_calls[0].key, u'F');
    // Shift doesn't stop the fit keys, unlike the pan keys at the end of this test, and lower case
    // works as well as upper case.
    press(*view, 'f', ZENTKeyEvent::modifierShift);
    ASSERT_EQ(postedOf(S::fitViewXY).size(), 1u);
    press(*view, 'X', 0);
    EXPECT_EQ(postedOf(S::fitViewX).size(), 1u);

    struct Case {
        std::uint16_t key;
        std::int32_t index;
        double value;
    };
    // Stored in metres on purpose: the view has to convert them to 5 mm and 10 mm before it adds a
    // step.
    storeSetting(S::panU, metres, 0.005);
    storeSetting(S::panV, metres, 0.010);
    // L and T go to the start. R and B put the far edge of the 300 x 300 mm composite at the
    // window's edge. The remaining four codes move by a tenth of the shown extent.
    for (const Case& c : { Case { 'L', S::panU, 0.0 }, Case { 'r', S::panU, 300.0 - shownW },
             Case { 'T', S::panV, 0.0 }, Case { 'b', S::panV, 150.0 * 2.0 - shownH },
             Case { 0x82, S::panU, 5.0 + shownW / 10.0 }, Case { 0x80, S::panU, 5.0 - shownW / 10.0 },
             Case { 0x83, S::panV, 10.0 + shownH / 10.0 }, Case { 0x81, S::panV, 10.0 - shownH / 10.0 } }) {
        press(*view, c.key, 0);
        // Each case finds exactly one posting although four share an index, so earlier ones must
        // be gone by then. The stored pan also stays at 5 and 10 mm, as posting doesn't change it
        // here.
        const std::vector<ZENTVQSetting> posted = postedOf(c.index);
        ASSERT_EQ(posted.size(), 1u) << c.key;
        EXPECT_EQ(posted[0].getUnit(), mm);
        EXPECT_NEAR(posted[0].getDouble(), c.value, 1e-9) << c.key;
    }
    // With Shift the pan keys post nothing.
    press(*view, 'L', ZENTKeyEvent::modifierShift);
    EXPECT_TRUE(postedOf(S::panU).empty());
}

// Each event has two destinations, the sphere and the macro log. The image must be drawn first,
// since the view turns mouse points into samples with the layout it last drew.
TEST_F(ZENTVQTScanControl, TheMouseGoesToTheSphereAndIntoTheMacroLogUnlessPlaying)
{
    TestTScanView* view = addTScanView(ZENTSize2(400, 300));
    fillComposite(*view, 100, 50, 1);
    view->setImage(&view->getTScan());
    ZENTRenderSurface* surface = surfaceOf(ZENTSize2(400, 300));
    {
        // The inner block ends the lock on the surface before the mouse events begin.
        ZENTRenderSurfaceLock lock(surface);
        view->drawImage(ZENTVQImageViewport(ZENTVQScanViewport(ZENTPoint2(50, 20), ZENTSize2(200, 100),
                                                ZENTPoint2(0, 0), ZENTSize2(100, 50)),
                            &view->getTScan(), surface, nullptr),
            false, false);
    }
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // Only the text added from here on is searched, so records from earlier in the log don't
    // count.
    const std::size_t start = readLog().size();
    view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(60, 30), 0, false));
    view->mouseButton(ZENTMouseEvent(
        view, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(60, 30), 0, false));
    // Left of and above the image, which starts at (50, 20). The event is still logged and passed
    // on, but as outside.
    view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(5, 5), 0, false));
    std::string log = readLog().substr(start);
    std::size_t records = 0;
    for (std::size_t at = log.find("MouseAction. TScan 0"); at != std::string::npos;
         at = log.find("MouseAction. TScan 0", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 3u) << log;
    ASSERT_EQ(m_tScanSphere.m_calls.size(), 3u);
    EXPECT_EQ(m_tScanSphere.m_calls[0].handler, "move");
    EXPECT_TRUE(m_tScanSphere.m_calls[0].inside);
    // 200 pixels show 100 samples, so (60, 30) is (10 / 2, 10 / 2) = (5, 5).
    EXPECT_EQ(m_tScanSphere.m_calls[0].sample, ZENTPoint2(5, 5));
    EXPECT_EQ(m_tScanSphere.m_calls[1].handler, "button");
    EXPECT_FALSE(m_tScanSphere.m_calls[2].inside);
    // The move outside the image doesn't replace the last point.
    EXPECT_EQ(view->getLastMousePoint(), ZENTPoint2(60, 30));
    EXPECT_FALSE(::ZENTVQImageScanControl::getIsMouseOverImage());

    // Played back: moves are not logged again; the wheel always is.
    player->setPlaying(true);
    const std::size_t played = readLog().size();
    view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(61, 30), 0, false));
    view->mouseWheel(ZENTMouseEvent(view, ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(61, 30), 120, false));
    log = readLog().substr(played);
    // The first and last match being the same means at most one record. Both would also be equal
    // with no match, so the next check rules that out.
    EXPECT_EQ(log.find("MouseAction. TScan 0"), log.rfind("MouseAction. TScan 0")) << log;
    EXPECT_NE(log.find("MouseAction. TScan 0"), std::string::npos) << log;
    EXPECT_EQ(m_tScanSphere.m_calls.back().handler, "wheel");
    player->setPlaying(false);
    player->setRecording(false);
}

// Queries that must still answer sensibly when the view has no data source and, from
// setSphere(nullptr) on, no sphere either.
TEST_F(ZENTVQTScanControl, AnswersWithoutASourceOrSphereAreSafe)
{
    TestTScanView* view = makeTScanView();
    EXPECT_FALSE(view->getIsToolTipEnabled());
    EXPECT_FALSE(view->getIsToolTipFloating());
    view->setSphere(nullptr);
    view->setLabelColourIndex(4);
    // The index is kept by the view itself, so it can be set and read back without a sphere.
    EXPECT_EQ(view->getLabelColourIndex(), 4u);
    EXPECT_EQ(view->getDefectPrimitives(), nullptr);
    EXPECT_EQ(view->getNumberOfDefectPrimitives(), 0u);
    // The focus parameter: relative index 0 is no reference gate.
    storeUnsigned(S::focusGateIndex, 3);
    storeUnsigned(S::focusGateMetric, 1);
    storeUnsigned(S::focusGateRelativeIndex, 0);
    ZENTCScanParameter parameter = view->getColourMapParameter();
    EXPECT_EQ(parameter.getGate(), 3);
    EXPECT_EQ(parameter.getMetric(), 1);
    EXPECT_EQ(parameter.getIsRelative(), 0);
    // The stored relative index counts from one, with 0 for none, so 2 means reference gate 1.
    storeUnsigned(S::focusGateRelativeIndex, 2);
    EXPECT_EQ(view->getColourMapParameter().getReferenceGate(), 1);
    EXPECT_EQ(view->getColourMapParameter().getIsRelative(), 1);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Both colours are filled in together from one index; 6 yields an opaque light grey and an
    // opaque dark grey.
    storeUnsigned(S::evaluationDefectPrimitiveColourIndex, 6);
    view->getDefectPrimitiveColours(first, second);
    EXPECT_EQ(first, 0xFFC0C0C0u);
    EXPECT_EQ(second, 0xFF404040u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
