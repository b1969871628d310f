// The defect detection from the evaluation sphere to the image-scan
// sphere, on a painted C-scan: the text without an image, mask status 2,
// the hand-out largest first, the limit of 100 and its message, the new
// mask and the records the rectangles fill.
#include "EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace EvaluationTest;
using ZENTVQEvaluationSphereGeneration = EvaluationFixture;

TEST_F(ZENTVQEvaluationSphereGeneration, WithoutAnImageOnlyTheTextIsPulsed)
{
    create(ZENTVQImageScanSphere::toolLine, at(5, 0, 5, 0));
    blob(10, 10, 5);
    generate();
    EXPECT_EQ(m_texts.texts, (std::vector<std::string> { "No scan selected. Please click on a scan.", "(none)" }));
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(m_evaluation->getDefectMask(), nullptr);
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQEvaluationSphereGeneration, MaskStatusTwoFindsNoRegionAndChangesNothing)
{
    create(ZENTVQImageScanSphere::toolLine, at(5, 0, 5, 0));
    blob(10, 10, 5);
    selectImage();
    ASSERT_TRUE(evaluate(indexMaskStatus, 1, 2u));
    generate();
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(primitive(0).getKind(), 0u);
    EXPECT_EQ(m_evaluation->getDefectMask(), nullptr);
    EXPECT_TRUE(m_evaluation->getDefectRecords().empty());
    EXPECT_TRUE(m_texts.texts.empty());
}

TEST_F(ZENTVQEvaluationSphereGeneration, TheLargestRectangleComesFirstLabelledOne)
{
    create(ZENTVQImageScanSphere::toolLine, at(5, 0, 5, 0));
    blob(10, 10, 3);
    blob(40, 10, 6);
    blob(80, 10, 4);
    m_sphere->m_image.setSample(399, 99, ZENTImageScan::reservedValue + 1);
    selectImage();
    ASSERT_TRUE(evaluate(indexMaskStatus, 1, 0u));
    generate();

    // The line went with the delete-all; the rectangles in label order.
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 3u);
    const double widths[] = { 6.0, 4.0, 3.0 };
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(primitive(i).getKind(), 1u);
        EXPECT_EQ(toStd(primitive(i).getName()), std::to_string(i + 1));
        EXPECT_NEAR(widthOf(i), widths[i], 0.01) << "rectangle " << i + 1;
    }
    EXPECT_EQ(primitive(0).getValue(0), 40);
    EXPECT_EQ(primitive(0).getValue(2), 10);

    ASSERT_NE(m_evaluation->getDefectMask(), nullptr);
    EXPECT_EQ(m_evaluation->getDefectMask()->getWidth(), 400);
    EXPECT_EQ(m_evaluation->getDefectMask()->getHeight(), 100);
    EXPECT_EQ(m_evaluation->getValidSampleCount(), 400u * 100u - 1u);
    // Each rectangle was painted into the mask and measured into its record.
    EXPECT_EQ(m_evaluation->getMarkedPixelCount(), 6u * 6u + 4u * 4u + 3u * 3u);
    ASSERT_EQ(m_evaluation->getDefectRecords().size(), 3u);
    const ZENTVQDefectRecord& largest = m_evaluation->getDefectRecords()[0];
    EXPECT_NEAR(largest.length, 6 * 0.8, 0.01);
    EXPECT_NEAR(largest.width, 6 * 0.8, 0.01);
    EXPECT_NEAR(largest.area, 6 * 0.8 * 6 * 0.8, 0.05);
    EXPECT_NEAR(m_evaluation->getDefectRecords()[2].area, 3 * 0.8 * 3 * 0.8, 0.05);
    EXPECT_EQ(m_evaluation->getCurrentRecordIndex(), 3u);
    EXPECT_FALSE(m_evaluation->getIsGeneratingRectangles());
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(stored(indexCScanGenRect).getKind13(), nullptr);
}

// The text left after Find defects describes the last rectangle with its
// own cells marked: all of it defective, and the marked share of the image
// counting every rectangle.
TEST_F(ZENTVQEvaluationSphereGeneration, TheTextAfterGenerationCountsTheRectanglesOwnCells)
{
    blob(40, 10, 6);
    blob(80, 10, 4);
    selectImage();
    ASSERT_TRUE(evaluate(indexMaskStatus, 1, 0u));
    generate();
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 2u);
    std::string last;
    for (auto text = m_texts.texts.rbegin(); text != m_texts.texts.rend() && last.empty(); ++text) {
        last = text->find("Defective:") != std::string::npos ? *text : "";
    }
    const std::size_t at = last.find("Defective:");
    ASSERT_NE(at, std::string::npos);
    char expected[96];
    std::snprintf(expected, sizeof expected, "Defective: 100.00%%. Max.: 0.00%%. Total: %4.2f%%.",
        100.0 * (6 * 6 + 4 * 4) / double(m_evaluation->getValidSampleCount()));
    EXPECT_EQ(last.substr(at), expected);
    // The records hold the whole rectangles all the same.
    ASSERT_EQ(m_evaluation->getDefectRecords().size(), 2u);
    EXPECT_NEAR(m_evaluation->getDefectRecords()[1].area, 4 * 0.8 * 4 * 0.8, 0.05);
}

TEST_F(ZENTVQEvaluationSphereGeneration, AHundredQualifyingGroupsShowTheMessageAndAreAllMade)
{
    expectLimitWith(0);
}

TEST_F(ZENTVQEvaluationSphereGeneration, AHundredAndOneQualifyingGroupsGiveTheHundredLargest)
{
    expectLimitWith(1);
}

} // namespace

} // namespace WINVQ_TEST_FILE
