// The T-scan view's frame over the real universal and generic data stores:
// the composite at one pixel per sample, sources clipped or turned with
// their centre mark, the set names and their dodging of the mouse, the
// hovered group's outline and corner coordinates, the selection rectangle,
// and frames without a table or without data.
#include "TScanViewTestSupport.h"

#include "UniversalStoreTestSupport.h"
#include "ZENTSysLogTest.h"
#include "ZENTVQTScanControlSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace S = ZENTVQTScanControlSettings;

namespace {

constexpr std::int32_t metres = 7;
constexpr std::int32_t mm = 8;
constexpr std::int32_t radians = 22;
// 0.25 mm samples on the test screens' 0.25 mm pixels: one pixel per sample.
constexpr double pitchMetres = 0.00025;
constexpr std::int32_t compositeU = 200;
constexpr std::int32_t compositeV = 100;
const ZENTSize2 viewSize(480, 300);
constexpr double quarterTurn = 3.14159265358979323846 / 2.0;

std::int32_t compositeValue(std::uint32_t x, std::uint32_t y)
{
    return std::int32_t(100 + x * 5 + y * 3);
}

std::int32_t sourceValue(std::uint32_t, std::uint32_t x, std::uint32_t y)
{
    return std::int32_t(1500 + x * 11 + y * 7);
}

class ZENTVQTScanControlDraw : public TScanViewFixture {
protected:
    void SetUp() override
    {
        TScanViewFixture::SetUp();
        m_store.setRequestedTScanWidth(compositeU);
        m_store.setRequestedTScanHeight(compositeV);
        m_store.reset();
        ZENTTScan* composite = nullptr;
        m_store.getTScanForWriting(ZENTCScanParameter(0, 0, 0, 0), &composite);
        composite->setNumberOfFractionBits(11);
        for (std::uint32_t y = 0; y < std::uint32_t(compositeV); ++y) {
            for (std::uint32_t x = 0; x < std::uint32_t(compositeU); ++x) {
                composite->setSample(x, y, compositeValue(x, y));
            }
        }
        storeSetting(S::pitchU, mm, 0.25);
        storeSetting(S::pitchV, mm, 0.25);
        storeSwitch(S::evaluationVerboseEnabled, true);
        storeUnsigned(S::hoverCScanSetIndex, 0xFFFFFFFFu);
    }

    // A created view with the grey table over the whole sample range, the
    // store as its T-scan source.
    TestTScanView* setUpView(bool withTable = true)
    {
        TestTScanView* view = addTScanView(viewSize);
        view->setTScanDataSource(&m_store);
        if (withTable) {
            // The table spreads over the composite's 11 fraction bits.
            view->getTScan().setNumberOfFractionBits(11);
            storeScheme(24132, greyMap);
            storeThresholds(24132, 20, 0.0, 100.0);
            view->rebuildColourLUT();
        }
        m_surface = surfaceOf(viewSize);
        return view;
    }

    // Set k's record, in samples and radians.
    void storeSet(std::uint32_t k, std::int32_t u, std::int32_t v, std::int32_t spanU, std::int32_t spanV,
        double theta = 0.0, std::int32_t centreU = 0, std::int32_t centreV = 0)
    {
        const std::int32_t first = ::ZENTVQTScanControl::firstSetSetting + 8 * std::int32_t(k);
        storeSetting(first + 0, metres, spanU * pitchMetres);
        storeSetting(first + 1, metres, spanV * pitchMetres);
        storeSetting(first + 2, metres, centreU * pitchMetres);
        storeSetting(first + 3, metres, centreV * pitchMetres);
        storeSetting(first + 4, metres, u * pitchMetres);
        storeSetting(first + 5, metres, v * pitchMetres);
        storeSetting(first + 6, radians, theta);
    }

    // A C-scan source of u x v samples for set k, drawn by the view.
    void addSource(std::uint32_t k, std::uint32_t u, std::uint32_t v)
    {
        m_sources.push_back(std::make_unique<ZENTVQGenericDataStore>());
        fillScan(*m_sources.back(), u, v, { ZENTCScanParameter(0, 0, 0, 0) }, sourceValue);
        m_setNumbers.push_back(k);
    }

    void handSources(TestTScanView& view)
    {
        ZENTSequence<ZENTCScanDataSource*> sources(std::uint32_t(m_sources.size()));
        ZENTSequence<std::uint32_t> numbers(std::uint32_t(m_sources.size()));
        for (std::uint32_t i = 0; i < m_sources.size(); ++i) {
            sources[i] = m_sources[i].get();
            numbers[i] = m_setNumbers[i];
        }
        view.setDataSources(sources, numbers, std::uint32_t(m_sources.size()));
    }

    void frame(TestTScanView& view)
    {
        takeTexts();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), viewSize), m_surface);
    }

    ZENTPoint2 compositeCorner(TestTScanView& view) const
    {
        return ZENTPoint2(view.getLeftMargin(), view.getVerticalMargin());
    }

    std::uint32_t colourOf(TestTScanView& view, std::int32_t value)
    {
        return view.getColourLUT()->getColourForValue(value) | 0xFF000000u;
    }

    static std::vector<DrawnText> textsWithBox(const std::vector<DrawnText>& texts, std::uint32_t justification)
    {
        std::vector<DrawnText> out;
        std::copy_if(texts.begin(), texts.end(), std::back_inserter(out),
            [&](const DrawnText& t) { return t.justification == justification && t.clipped; });
        return out;
    }

    ZENTVQUniversalDataStore m_store;
    std::vector<std::unique_ptr<ZENTVQGenericDataStore>> m_sources;
    std::vector<std::uint32_t> m_setNumbers;
    ZENTRenderSurface* m_surface = nullptr;
};

TEST_F(ZENTVQTScanControlDraw, TheCompositeIsDrawnAtOnePixelPerSampleAndRecorded)
{
    TestTScanView* view = setUpView();
    frame(*view);
    const ZENTVQImageViewport& v = view->getImageViewport(0);
    EXPECT_EQ(v.screenCorner, compositeCorner(*view));
    EXPECT_EQ(v.screenSize, ZENTSize2(compositeU, compositeV));
    EXPECT_EQ(v.dataSize, ZENTSize2(compositeU, compositeV));
    EXPECT_EQ(view->getCurrentImage(0).image, &view->getTScan());
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_surface);
    const ZENTPoint2 c = compositeCorner(*view);
    EXPECT_EQ(picture.at(c.getX(), c.getY()) | 0xFF000000u, colourOf(*view, compositeValue(0, 0)));
    EXPECT_EQ(picture.at(c.getX() + 150, c.getY() + 70) | 0xFF000000u, colourOf(*view, compositeValue(150, 70)));
}

// The focus gate settings name places in the sphere's list of offered gates:
// with only gates 3 and 5 offered, place 0 draws gate 3's composite, and
// relative place 2 refers to gate 5, while the colour maps stay keyed by
// the places.
TEST_F(ZENTVQTScanControlDraw, TheFocusGatePlacesNameTheSpheresOfferedGates)
{
    ZENTTScan* gate3 = nullptr;
    m_store.getTScanForWriting(ZENTCScanParameter(3, 0, 0, 0), &gate3);
    gate3->setNumberOfFractionBits(11);
    const auto gate3Value = [](std::uint32_t x, std::uint32_t y) { return std::int32_t(1800 - x * 4 - y); };
    for (std::uint32_t y = 0; y < std::uint32_t(compositeV); ++y) {
        for (std::uint32_t x = 0; x < std::uint32_t(compositeU); ++x) {
            gate3->setSample(x, y, gate3Value(x, y));
        }
    }
    TestTScanView* view = setUpView();
    m_tScanSphere.m_offeredGates = { 3, 5 };
    storeUnsigned(S::focusGateIndex, 0);
    storeUnsigned(S::focusGateRelativeIndex, 0);
    EXPECT_EQ(view->getFocusParameter().getGate(), 3);
    EXPECT_EQ(view->getColourMapParameter().getGate(), 0);
    frame(*view);
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_surface);
    const ZENTPoint2 c = compositeCorner(*view);
    for (const ZENTPoint2& p : { ZENTPoint2(0, 0), ZENTPoint2(150, 70), ZENTPoint2(20, 90) }) {
        EXPECT_EQ(picture.at(c.getX() + p.getX(), c.getY() + p.getY()) | 0xFF000000u,
            colourOf(*view, gate3Value(std::uint32_t(p.getX()), std::uint32_t(p.getY()))))
            << p.getX() << ", " << p.getY();
    }
    storeUnsigned(S::focusGateRelativeIndex, 2);
    const ZENTCScanParameter relative = view->getFocusParameter();
    EXPECT_EQ(relative.getIsRelative(), 1);
    EXPECT_EQ(relative.getReferenceGate(), 5);
    EXPECT_EQ(view->getColourMapParameter().getReferenceGate(), 1);
    // Without a list the places are the gates.
    m_tScanSphere.m_offeredGates.clear();
    EXPECT_EQ(view->getFocusParameter().getGate(), 0);
    EXPECT_EQ(view->getFocusParameter().getReferenceGate(), 1);
}

TEST_F(ZENTVQTScanControlDraw, APictureOfAClippedSourceAndATurnedOneWithItsCentreMark)
{
    TestTScanView* view = setUpView();
    // Set 0 unturned at (-10, 0), set 1 at (20, 10), set 2 a quarter turn
    // about its first corner at (150, 40).
    storeSet(0, -10, 0, 40, 20);
    storeSet(1, 20, 30, 30, 20);
    storeSet(2, 150, 40, 20, 10, quarterTurn);
    addSource(0, 40, 20);
    addSource(1, 30, 20);
    addSource(2, 20, 10);
    handSources(*view);
    frame(*view);
    const outside::bmp::Image picture = saveAndReadSurface(*m_surface, "tscan-sources.bmp");
    const ZENTPoint2 c = compositeCorner(*view);
    // Set 0 loses its first 10 columns: the composite's left edge shows its
    // column 10.
    EXPECT_EQ(picture.at(c.getX(), c.getY()), colourOf(*view, sourceValue(0, 10, 0)));
    EXPECT_EQ(picture.at(c.getX() + 29, c.getY() + 19), colourOf(*view, sourceValue(0, 39, 19)));
    // Set 1's corner samples at their pixels.
    EXPECT_EQ(picture.at(c.getX() + 20, c.getY() + 30), colourOf(*view, sourceValue(0, 0, 0)));
    EXPECT_EQ(picture.at(c.getX() + 49, c.getY() + 49), colourOf(*view, sourceValue(0, 29, 19)));
    // Set 2 turned: its far corner sample (19, 0) lies below the pivot.
    EXPECT_EQ(picture.at(c.getX() + 150 - 1, c.getY() + 40 + 19), colourOf(*view, sourceValue(0, 19, 0)));
    // The green centre mark on the pivot, and its arms.
    EXPECT_EQ(picture.at(c.getX() + 150, c.getY() + 40), 0xFF00FF00u);
    EXPECT_EQ(picture.at(c.getX() + 150 + 8, c.getY() + 40), 0xFF00FF00u);
    EXPECT_EQ(picture.at(c.getX() + 150, c.getY() + 40 - 8), 0xFF00FF00u);
    // The unturned sources have no mark.
    EXPECT_NE(picture.at(c.getX() + 20, c.getY() + 30 - 5), 0xFF00FF00u);
}

TEST_F(ZENTVQTScanControlDraw, NamesOutlinesAndCornersFollowTheVerboseLevel)
{
    TestTScanView* view = setUpView();
    storeSet(4, 100, 50, 200, 40);
    m_tScanSphere.m_groups = { { 4 } };
    storeUnsigned(S::hoverCScanSetIndex, 0);
    storeUnsigned(S::cScanNamePosition, 1);
    frame(*view);
    std::vector<DrawnText> texts = takeTexts();
    const std::vector<DrawnText> names = textsWithBox(texts, 1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, "4: Set 4");
    EXPECT_EQ(names[0].boxColour, ::ZENTVQImageScanControl::toolTipPalette[0]);
    const auto raise = std::int32_t(view->getToolTipFont()->getHeight() >> 1);
    const ZENTPoint2 c = compositeCorner(*view);
    EXPECT_EQ(names[0].point, ZENTPoint2(c.getX() + 120, c.getY() + 70 - raise));
    // Four corner coordinates in millimetres.
    std::vector<DrawnText> corners;
    for (const DrawnText& t : texts) {
        if (t.text.find("mm.") != std::string::npos) {
            corners.push_back(t);
        }
    }
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].text, "25.00, 12.50mm.");
    EXPECT_EQ(corners[0].justification, 0u);
    // The second corner lies past the composite's right edge: right-justified.
    EXPECT_EQ(corners[1].text, "75.00, 12.50mm.");
    EXPECT_EQ(corners[1].justification, 2u);

    // Not verbose (level 5): neither names nor corners.
    storeSwitch(S::evaluationVerboseEnabled, false);
    frame(*view);
    EXPECT_TRUE(takeTexts().empty());

    // Verbose but no hovered group, or the evaluation sphere selected: the
    // names only.
    storeSwitch(S::evaluationVerboseEnabled, true);
    storeUnsigned(S::hoverCScanSetIndex, 0xFFFFFFFFu);
    frame(*view);
    texts = takeTexts();
    EXPECT_EQ(texts.size(), 1u);
    storeUnsigned(S::hoverCScanSetIndex, 0);
    storeSwitch(S::selectEvaluationSphere, true);
    frame(*view);
    EXPECT_EQ(takeTexts().size(), 1u);
}

TEST_F(ZENTVQTScanControlDraw, ANameNearTheMouseIsPushedToASixteenthOfTheScreenWidth)
{
    TestTScanView* view = setUpView();
    ASSERT_EQ(ZENTGizmo::getScreenSize().getdX(), 1024);
    storeSet(0, 150, 40, 20, 20);
    m_tScanSphere.m_groups = { { 0 } };
    storeUnsigned(S::cScanNamePosition, 0);
    const ZENTPoint2 c = compositeCorner(*view);
    const ZENTPoint2 anchor(c.getX() + 160, c.getY() + 50);
    const auto raise = std::int32_t(view->getToolTipFont()->getHeight() >> 1);
    const auto nameAt = [&](ZENTPoint2 mouse) {
        view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, mouse, 0, false));
        frame(*view);
        const std::vector<DrawnText> names = textsWithBox(takeTexts(), 1);
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? ZENTPoint2(-1, -1) : ZENTPoint2(names[0].point.getX(), names[0].point.getY() + raise);
    };
    frame(*view); // records the composite, so the mouse maps onto it
    // Resting on the anchor the first time: no direction yet, it stays.
    EXPECT_EQ(nameAt(anchor), anchor);
    // 30 pixels to the left: pushed out to 64 along that line.
    EXPECT_EQ(
        nameAt(ZENTPoint2(anchor.getX() - 30, anchor.getY())), ZENTPoint2(anchor.getX() - 30 + 64, anchor.getY()));
    // 64 away: it stays.
    EXPECT_EQ(nameAt(ZENTPoint2(anchor.getX() - 64, anchor.getY())), anchor);
    // Back on the anchor: pushed by the last direction saved.
    EXPECT_EQ(nameAt(anchor), ZENTPoint2(anchor.getX() + 30, anchor.getY()));
}

TEST_F(ZENTVQTScanControlDraw, TheSelectionRectangleOnlyWithValidPoints)
{
    TestTScanView* view = setUpView();
    storeUnsigned(S::groupPointAU, 10);
    storeUnsigned(S::groupPointAV, 10);
    storeUnsigned(S::groupPointBU, 60);
    storeUnsigned(S::groupPointBV, 40);
    const ZENTPoint2 c = compositeCorner(*view);
    storeSwitch(S::groupArePointsValid, false);
    frame(*view);
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_surface).at(c.getX() + 30, c.getY() + 10) | 0xFF000000u,
        colourOf(*view, compositeValue(30, 10)));
    storeSwitch(S::groupArePointsValid, true);
    frame(*view);
    const std::uint32_t onLine = WinVQRenderTest::readPixels(*m_surface).at(c.getX() + 30, c.getY() + 10);
    // Red, softened by the line profile, over the grey composite.
    EXPECT_GT((onLine >> 16) & 0xFFu, ((onLine >> 8) & 0xFFu) + 0x40u) << std::hex << onLine;
    EXPECT_EQ((onLine >> 8) & 0xFFu, onLine & 0xFFu) << std::hex << onLine;
}

TEST_F(ZENTVQTScanControlDraw, WithoutATableOrDataOnlyTheOverlaysAreDrawn)
{
    TestTScanView* view = setUpView(false);
    storeSet(0, 10, 10, 20, 20);
    addSource(0, 20, 20);
    handSources(*view);
    m_tScanSphere.m_groups = { { 0 } };
    // No table and no composite drawn yet: no image, and the names need a
    // recorded layout with data.
    frame(*view);
    EXPECT_TRUE(takeTexts().empty());
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_surface).at(100, 100), background);

    // A layout recorded earlier: names over it, still no image.
    ZENTVQImageViewport earlier;
    earlier.screenCorner = compositeCorner(*view);
    earlier.screenSize = ZENTSize2(compositeU, compositeV);
    earlier.dataSize = ZENTSize2(compositeU, compositeV);
    view->setImageViewport(0, earlier);
    frame(*view);
    EXPECT_EQ(textsWithBox(takeTexts(), 1).size(), 1u);
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_surface).at(100, 100), background);

    // A table but a layout without data (a pan past the image): no sources,
    // no division by zero.
    storeScheme(24132, greyMap);
    storeThresholds(24132, 20, 0.0, 100.0);
    view->rebuildColourLUT();
    storeSetting(S::panU, metres, 0.2);
    frame(*view);
    EXPECT_EQ(view->getImageViewport(0).dataSize.getdX(), 0);
    EXPECT_TRUE(takeTexts().empty());
}

TEST_F(ZENTVQTScanControlDraw, AFrameWithoutATScanSourceIsSkippedNotThrown)
{
    TestTScanView* view = setUpView();
    view->setTScanDataSource(nullptr);
    // The arbitrator would skip a view whose frame throws for good.
    EXPECT_NO_THROW(frame(*view));
    EXPECT_NO_THROW(frame(*view));
    EXPECT_EQ(view->getImageViewport(0).dataSize, ZENTSize2(0, 0));
}

// The system log's file, read as the log tests read it.
struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

TEST_F(ZENTVQTScanControlDraw, AFailingFrameIsLoggedOnceUntilAFrameSucceedsAgain)
{
    TestTScanView* view = setUpView();
    const auto skipped = [] {
        const std::string log = SysLogFile::readLog();
        std::int32_t count = 0;
        for (std::size_t at = log.find("ZENTVQTScanControl: frame skipped"); at != std::string::npos;
             at = log.find("ZENTVQTScanControl: frame skipped", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::int32_t before = skipped();
    view->setTScanDataSource(nullptr);
    frame(*view);
    frame(*view);
    frame(*view);
    EXPECT_EQ(skipped(), before + 1);

    // A good frame in between: the next failure is news again.
    view->setTScanDataSource(&m_store);
    frame(*view);
    EXPECT_EQ(view->getImageViewport(0).dataSize, ZENTSize2(compositeU, compositeV));
    EXPECT_EQ(skipped(), before + 1);
    view->setTScanDataSource(nullptr);
    frame(*view);
    frame(*view);
    EXPECT_EQ(skipped(), before + 2);
}

} // namespace

} // namespace WINVQ_TEST_FILE
