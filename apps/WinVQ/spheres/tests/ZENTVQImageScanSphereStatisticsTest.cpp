// The image-scan sphere's statistics inside a shape on a painted C-scan:
// the amplitude and time-of-flight limits, the smallest amplitude, the
// sample at the limit, the imperial domain, the spread limit, a shape partly
// outside the image, the commit and UpdateDefectStats; what the evaluation
// dialog's Info page and note box get for a finished and a deleted shape.
#include "DefectBlockTestSupport.h"

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectBlockTest;

constexpr std::int32_t indexReferenceAmplitude = 70457;
constexpr std::int32_t indexDeltaAmplitude = 70458;
constexpr std::int32_t indexReferenceTimeOfFlight = 70459;
constexpr std::int32_t indexDeltaTimeOfFlight = 70460;
constexpr std::int32_t indexSNRMultipier = 70463;
constexpr std::int32_t indexUpdateDefectStats = 3262;
constexpr std::int32_t indexVerbose = 3244;

class ZENTVQImageScanSphereStatistics : public DefectBlockFixture {
protected:
    void SetUp() override
    {
        DefectBlockFixture::SetUp();
        makeRecordedSphere();
        ASSERT_TRUE(commit(indexPitchU, 8, 0.5));
        ASSERT_TRUE(commit(indexPitchV, 8, 0.5));
    }
    void TearDown() override
    {
        ZENTVQSetting::setUnitDomain(0);
        DefectBlockFixture::TearDown();
    }
    // An Evaluation setting, stored in its own unit.
    void evaluation(std::int32_t index, std::int32_t unit, double value)
    {
        const std::int32_t storedUnit = stored(index).getUnit();
        m_evaluationState->setSetting(ZENTVQSetting(instance, index, unit, value).convert(storedUnit, false));
    }
    // Every sample of the image `value`, with the fraction bits and metric.
    void paint(std::int32_t value, std::uint32_t bits, std::int32_t metric)
    {
        ZENTCScan& image = m_sphere->m_image;
        image.setNumberOfFractionBits(bits);
        image.getCScanParameter().setMetric(metric);
        for (std::uint32_t v = 0; v < image.getNumberOfVSamples(); ++v) {
            for (std::uint32_t u = 0; u < image.getNumberOfUSamples(); ++u) {
                image.setSample(u, v, value);
            }
        }
    }
    // A rectangle from (u0, v0) to (u1, v1), made and committed in view 0.
    void rectangle(int u0, int v0, int u1, int v1)
    {
        create(ZENTVQImageScanSphere::toolRectangle, at(u0, 0, v0, 0));
        const std::int32_t made = std::int32_t(m_sphere->getNumberOfDefectPrimitives()) - 1;
        m_sphere->selectPrimitive(made, 0);
        m_sphere->setActiveValueIndices(8, 10);
        m_sphere->dragHandle(at(u1, 0, v1, 0));
        ASSERT_TRUE(m_sphere->commitSelectedPrimitive(0));
    }
    // The cells of primitive i that lie in the image.
    std::uint32_t cellsInImage(std::uint32_t i)
    {
        const ZENTRect2 bounds = primitive(i).getBoundingRect();
        std::uint32_t n = 0;
        for (int v = bounds.getPoint().getY(); v < bounds.getPoint().getY() + bounds.getdY(); ++v) {
            for (int u = bounds.getPoint().getX(); u < bounds.getPoint().getX() + bounds.getdX(); ++u) {
                const bool inImage = u >= 0 && v >= 0 && u < 400 && v < 100;
                n += inImage && primitive(i).getIsInside(ZENTPoint2(u, v)) ? 1u : 0u;
            }
        }
        return n;
    }
    void statistics(std::uint32_t i, std::string& mean, std::string& spread)
    {
        ZENTString meanText;
        ZENTString spreadText;
        m_sphere->computeDefectStatistics(i, 0, meanText, spreadText);
        mean = toStd(meanText);
        spread = toStd(spreadText);
    }
    static std::string area(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%4.2f", value);
        return text;
    }
};

TEST_F(ZENTVQImageScanSphereStatistics, AnAmplitudeOfZeroCountsAsTheSmallestPercentage)
{
    paint(0, 8, 0);
    rectangle(10, 10, 20, 20);
    std::string mean;
    std::string spread;
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "Mean: 0.01%. Max.: 0.01. Min.: 0.01.");
    const std::string cells = area(cellsInImage(0) * 0.25);
    EXPECT_EQ(spread, "S.D.: 0.00%. S.D.: 0.00dB. Limit.: 0.000dB.\nArea +: 0.00sq.mm. -: " + cells + ".");
}

TEST_F(ZENTVQImageScanSphereStatistics, MinusSixDecibelsIsAFiftyPercentLimit)
{
    evaluation(indexReferenceAmplitude, 10, -6.0);
    evaluation(indexDeltaAmplitude, 10, 0.0);
    evaluation(indexSNRMultipier, 1, 2.0);
    struct Case {
        std::int32_t sample; // of 256
        bool above;
    };
    // 50.12 %: 128 (50.00 %) lies below, 129 (50.39 %) above.
    const Case cases[] = { { 128, false }, { 129, true } };
    for (const Case& c : cases) {
        paint(c.sample, 8, 0);
        rectangle(10, 10, 20, 20);
        const std::uint32_t i = m_sphere->getNumberOfDefectPrimitives() - 1;
        std::string mean;
        std::string spread;
        statistics(i, mean, spread);
        const std::string cells = area(cellsInImage(i) * 0.25);
        EXPECT_EQ(spread,
            "S.D.: 0.00%. S.D.: 0.00dB. Limit.: 0.000dB.\nArea +: " + (c.above ? cells : std::string("0.00"))
                + "sq.mm. -: " + (c.above ? std::string("0.00") : cells) + ".");
    }
}

TEST_F(ZENTVQImageScanSphereStatistics, TheSpreadLimitIsTheMultiplierTimesTheSpreadInDecibels)
{
    // Columns of 10 % and 100 %: a spread of 10 dB.
    paint(256, 8, 0);
    for (std::uint32_t v = 0; v < 100; ++v) {
        for (std::uint32_t u = 0; u < 400; u += 2) {
            m_sphere->m_image.setSample(u, v, 25600 / 1000);
        }
    }
    rectangle(10, 10, 20, 20);
    struct Case {
        double multiplier;
        const char* limit;
    };
    const Case cases[] = { { 0.0, "Limit.: 0.000dB." }, { 2.0, "Limit.: " } };
    for (const Case& c : cases) {
        evaluation(indexSNRMultipier, 1, c.multiplier);
        std::string mean;
        std::string spread;
        statistics(0, mean, spread);
        EXPECT_NE(spread.find(c.limit), std::string::npos) << spread;
        if (c.multiplier != 0.0) {
            EXPECT_EQ(spread.find("Limit.: 0.000dB."), std::string::npos) << spread;
        }
    }
}

TEST_F(ZENTVQImageScanSphereStatistics, ASampleAtTheLimitCountsBelowIt)
{
    // Time of flight: 1 at 3 fraction bits is 125 mm, the limit 100 + 25.
    evaluation(indexReferenceTimeOfFlight, 8, 100.0);
    evaluation(indexDeltaTimeOfFlight, 8, 25.0);
    paint(1, 3, 1);
    rectangle(10, 10, 20, 20);
    std::string mean;
    std::string spread;
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "Mean: 125.00mm. Max.: 125.00. Min.: 125.00.");
    EXPECT_EQ(spread, "S.D.: 0.00mm. Limit: 0.000.\nArea +: 0.00sq.mm. -: " + area(cellsInImage(0) * 0.25) + ".");
}

TEST_F(ZENTVQImageScanSphereStatistics, TheImperialDomainShowsInchesButKeepsPercentages)
{
    ZENTVQSetting::setUnitDomain(1);
    // 13 at 9 fraction bits: 25.39 mm of time of flight.
    paint(13, 9, 1);
    rectangle(10, 10, 20, 20);
    std::string mean;
    std::string spread;
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "Mean: 1.00in. Max.: 1.00. Min.: 1.00.");
    const double squareInches = cellsInImage(0) * (0.5 / 25.4) * (0.5 / 25.4);
    EXPECT_NE(spread.find("Area +: " + area(squareInches) + "sq.in. -: 0.00."), std::string::npos) << spread;

    paint(128, 8, 0);
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "Mean: 50.00%. Max.: 50.00. Min.: 50.00.");
}

TEST_F(ZENTVQImageScanSphereStatistics, AShapePartlyOutsideTheImageCountsOnlyItsSamplesInside)
{
    paint(128, 8, 0);
    ZENTCScan& image = m_sphere->m_image;
    image.setSample(399, 15, ZENTImageScan::reservedValue);
    rectangle(390, 10, 410, 20);
    const std::uint32_t inside = cellsInImage(0);
    ASSERT_GT(inside, 0u);
    std::string mean;
    std::string spread;
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "Mean: 50.00%. Max.: 50.00. Min.: 50.00.");
    // The empty sample counts in neither area.
    const bool emptyInside = primitive(0).getIsInside(ZENTPoint2(399, 15));
    EXPECT_NE(spread.find("-: " + area((inside - (emptyInside ? 1 : 0)) * 0.25) + "."), std::string::npos) << spread;
}

TEST_F(ZENTVQImageScanSphereStatistics, ACommitRefreshesTheTextsAndUpdateDefectStatsTheShownShape)
{
    paint(128, 8, 0);
    // No shape shown: nothing.
    commit(indexUpdateDefectStats, 1, true);
    EXPECT_EQ(m_recorder.count(indexVerbose), 0u);

    rectangle(10, 10, 20, 20);
    EXPECT_EQ(toStd(primitive(0).getStatisticsText()), "Mean: 50.00%. Max.: 50.00. Min.: 50.00.");
    paint(64, 8, 0);
    m_recorder.committed.clear();
    commit(indexUpdateDefectStats, 1, false);
    EXPECT_EQ(toStd(primitive(0).getStatisticsText()), "Mean: 25.00%. Max.: 25.00. Min.: 25.00.");
    EXPECT_EQ(m_recorder.count(indexVerbose), 2u);
    EXPECT_EQ(stored(indexVerbose).getText(), nullptr);
}

// What the evaluation dialog's Info page and note box are given: the
// description, the note and the histogram records, in order.
class DialogFeed : public ZENTObject, public ZENTVQStateRecipient {
public:
    struct Histogram {
        const ZENTVQDefectPrimitive* primitive;
        const ZENTImageScan* image;
    };
    void accept(const ZENTVQSetting& setting) override
    {
        const std::int32_t index = setting.getSettingIndex();
        if ((index == indexVerbose || index == indexAnnotation) && setting.getText() != nullptr) {
            (index == indexVerbose ? descriptions : notes).push_back(toStd(*setting.getText()));
        } else if (index == indexHistogram) {
            if (const auto* record = setting.getKind8()) {
                histograms.push_back({ record->primitive, record->image });
            }
        }
    }
    std::vector<std::string> descriptions;
    std::vector<std::string> notes;
    std::vector<Histogram> histograms;
};

class ZENTVQImageScanSphereInfoPage : public ZENTVQImageScanSphereStatistics {
protected:
    void SetUp() override
    {
        ZENTVQImageScanSphereStatistics::SetUp();
        m_sphere->getNegotiator()->addRecipient(&m_feed);
        m_sphere->setConfirmDeleteAll(false);
        // Half the cells 50 %, half 100 %, the limit at 75 %.
        paint(256, 8, 0);
        for (std::uint32_t v = 0; v < 100; ++v) {
            for (std::uint32_t u = 0; u < 400; u += 2) {
                m_sphere->m_image.setSample(u, v, 128);
            }
        }
        evaluation(indexReferenceAmplitude, 20, 75.0);
        evaluation(indexDeltaAmplitude, 10, 0.0);
    }
    void TearDown() override
    {
        if (m_sphere && m_sphere->getNegotiator() != nullptr) {
            m_sphere->getNegotiator()->removeRecipient(&m_feed);
        }
        ZENTVQImageScanSphereStatistics::TearDown();
    }
    DialogFeed m_feed;
};

// The page asks with UpdateDefectStats as it opens, after the shape was
// drawn on the tools page: the description lists every figure, and the
// histogram gets the shape's cells at once.
TEST_F(ZENTVQImageScanSphereInfoPage, AFinishedShapeGivesEveryFigureAndItsHistogramWhenThePageAsks)
{
    rectangle(10, 10, 20, 20);
    ASSERT_FALSE(m_feed.histograms.empty());
    EXPECT_EQ(m_feed.histograms.back().primitive, &primitive(0));
    m_feed = DialogFeed();

    ASSERT_TRUE(commit(indexUpdateDefectStats, 1, true));
    ASSERT_EQ(m_feed.descriptions.size(), 1u);
    const std::string& text = m_feed.descriptions[0];
    std::string mean;
    std::string spread;
    statistics(0, mean, spread);
    ASSERT_NE(spread.find("S.D.: "), std::string::npos);
    // The name and measures, then the mean line, then the spread and areas.
    EXPECT_EQ(text.substr(text.size() - (mean.size() + 1 + spread.size())), mean + "\n" + spread) << text;
    // The cells of the odd columns lie above the limit.
    const ZENTRect2 bounds = primitive(0).getBoundingRect();
    std::uint32_t above = 0;
    for (int v = bounds.getPoint().getY(); v < bounds.getPoint().getY() + bounds.getdY(); ++v) {
        for (int u = bounds.getPoint().getX(); u < bounds.getPoint().getX() + bounds.getdX(); ++u) {
            above += u % 2 == 1 && primitive(0).getIsInside(ZENTPoint2(u, v)) ? 1u : 0u;
        }
    }
    ASSERT_GT(above, 0u);
    EXPECT_NE(text.find("Area +: " + area(above * 0.25) + "sq.mm. -: " + area((cellsInImage(0) - above) * 0.25)),
        std::string::npos)
        << text;
    ASSERT_EQ(m_feed.histograms.size(), 1u);
    EXPECT_EQ(m_feed.histograms[0].primitive, &primitive(0));
    EXPECT_EQ(m_feed.histograms[0].image, &m_sphere->m_image);
}

// Deleting the shown shape, alone or with all others, leaves no
// description, note or histogram of it.
TEST_F(ZENTVQImageScanSphereInfoPage, ADeletedShapeLeavesNoDescriptionNoteOrHistogram)
{
    for (const bool all : { false, true }) {
        SCOPED_TRACE(all ? "delete all" : "delete the shape");
        rectangle(10, 10, 20, 20);
        commit(indexUpdateDefectStats, 1, true);
        ASSERT_FALSE(m_feed.descriptions.back().empty());
        m_feed = DialogFeed();
        if (all) {
            m_sphere->deleteAllPrimitives();
        } else {
            m_sphere->selectPrimitive(0, 0);
            m_sphere->deleteSelectedPrimitive();
        }
        ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
        EXPECT_EQ(m_feed.descriptions, std::vector<std::string> { "" });
        EXPECT_EQ(m_feed.notes, std::vector<std::string> { "" });
        ASSERT_FALSE(m_feed.histograms.empty());
        EXPECT_EQ(m_feed.histograms.back().primitive, nullptr);
        // Nothing is shown any more: the page's next question finds nothing.
        m_feed = DialogFeed();
        commit(indexUpdateDefectStats, 1, true);
        EXPECT_TRUE(m_feed.descriptions.empty());
        EXPECT_TRUE(m_feed.histograms.empty());
    }
}

TEST_F(ZENTVQImageScanSphereStatistics, AShapeOverNoValidSampleGivesEmptyTexts)
{
    paint(ZENTImageScan::reservedValue + 1, 8, 0);
    rectangle(10, 10, 20, 20);
    std::string mean = "x";
    std::string spread = "x";
    statistics(0, mean, spread);
    EXPECT_EQ(mean, "");
    EXPECT_EQ(spread, "");
}

} // namespace

} // namespace WINVQ_TEST_FILE
