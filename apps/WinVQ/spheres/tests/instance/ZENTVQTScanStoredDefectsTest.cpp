// A T-scan's defect rectangle saved with the T-scan and loaded again in a
// started program, the program's own T-scan and evaluation spheres: a
// turned rectangle, as a generation hands one out, measures the same area
// after the load as before the save, and the loaded scan's evaluation does
// not say that its defect indications are missing; a dropped rectangle shows
// its own text. A new T-scan without shapes still says they are missing.
#include "InstanceSphereTestSupport.h"

#include "ZENTReferenceHandles.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQGeneratedDefectRectangle.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQRectangleDefectPrimitive.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTScanSphere.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t indexGenRect = 33604;
constexpr std::int32_t indexActiveDefectDrop = 33605;
// A generated rectangle's turn in 1/8192 of a turn: an eighth.
constexpr std::int32_t turn = 1024;

// Keeps the statistics texts the evaluation sphere pulses.
class StatisticsTexts : public ZENTObject, public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        if (setting.getSettingIndex() == ZENTVQEvaluationSphere::indexActiveAreaStatsString
            && setting.getText() != nullptr) {
            texts.push_back(toStd(*setting.getText()));
        }
    }
    std::vector<std::string> texts;
};

class ZENTVQTScanStoredDefects : public Fixture {
protected:
    static ::ZENTVQTScanSphere& tScanOf(ZENTVQInstanceSphere& instance)
    {
        auto* sphere = dynamic_cast<::ZENTVQTScanSphere*>(instance.getSphere(Kind::kindTScan, 0));
        if (sphere == nullptr) {
            throw std::runtime_error("no T-scan sphere");
        }
        return *sphere;
    }
    static ZENTVQEvaluationSphere& evaluationOf(ZENTVQInstanceSphere& instance)
    {
        auto* sphere = dynamic_cast<ZENTVQEvaluationSphere*>(instance.getSphere(Kind::kindEvaluation, 0));
        if (sphere == nullptr) {
            throw std::runtime_error("no evaluation sphere");
        }
        return *sphere;
    }
    template <typename T> static void negotiate(::ZENTVQTScanSphere& sphere, std::int32_t index, T value)
    {
        ZENTVQSetting result;
        ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(2, index, unitPlain, value), result)) << index;
    }
    // Rectangle 0 of the sphere's list: its area and the cells inside it.
    struct Measure {
        double area = 0;
        std::int64_t cells = 0;
        double width = 0;
        double height = 0;
        std::int32_t angle = 0;
    };
    static Measure measureOf(::ZENTVQTScanSphere& sphere)
    {
        EXPECT_EQ(1u, sphere.getNumberOfDefectPrimitives());
        if (sphere.getNumberOfDefectPrimitives() == 0) {
            return {};
        }
        ZENTVQDefectPrimitive& rectangle = *(*sphere.getDefectPrimitives())[0];
        double dimensions[5] = {};
        dynamic_cast<ZENTVQRectangleDefectPrimitive&>(rectangle).getDimensions(dimensions);
        return { rectangle.getArea(), rectangle.countCellsInside(), dimensions[0], dimensions[1],
            rectangle.getRotationAngle() };
    }
};

TEST_F(ZENTVQTScanStoredDefects, ASavedTurnedRectangleMeasuresTheSameAfterLoadAndIsNotCalledMissing)
{
    start("", { Kind::kindTScan, Kind::kindEvaluation });
    Measure saved;
    {
        SpyInstance& made = make();
        initOrFail(made);
        made.suppressDefaultSettingsSave();
        ::ZENTVQTScanSphere& sphere = tScanOf(made);
        ZENTVQSetting result;
        for (const std::int32_t index : { ZENTVQTScanSphere::indexPitchU, ZENTVQTScanSphere::indexPitchV }) {
            ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(2, index, unitMillimetres, 0.8), result));
        }
        // Nothing on the image yet: the indications are missing.
        EXPECT_TRUE(evaluationOf(made).getIsSayingIndicationsMissing());

        // A rectangle of 24 cells a side with fractions at its corners,
        // turned by an eighth, as the detection hands one out.
        ZENTVQGeneratedDefectRectangle rectangle;
        rectangle.corners[0] = ZENTPoint2M(30, 77, 20, 200, 8);
        rectangle.corners[1] = ZENTPoint2M(54, 130, 20, 200, 8);
        rectangle.corners[2] = ZENTPoint2M(54, 130, 44, 13, 8);
        rectangle.corners[3] = ZENTPoint2M(30, 77, 44, 13, 8);
        rectangle.angle = turn;
        rectangle.label = ZENTString("1");
        negotiate(sphere, indexGenRect, &rectangle);
        negotiate(sphere, indexGenRect, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr));
        saved = measureOf(sphere);
        ASSERT_EQ(turn, saved.angle);
        // Turned, it covers other cells than unturned.
        ASSERT_NE(24 * 24, saved.cells);
        EXPECT_DOUBLE_EQ(double(saved.cells) * 0.8 * 0.8, saved.area);

        using Content = ZENTVQIFDSerialiserFactory::FileContent;
        made.saveSettingsFile(ZENTString(drive("defects.tscan.tif")), Content::FileContentTScan, false);
        ASSERT_TRUE(std::filesystem::exists(native("defects.tscan.tif")));
        close();
    }

    SpyInstance& loaded = make(drive("defects.tscan.tif"));
    initOrFail(loaded);
    loaded.suppressDefaultSettingsSave();
    ASSERT_EQ(3, loaded.getInstanceMode());
    ::ZENTVQTScanSphere& sphere = tScanOf(loaded);
    const Measure back = measureOf(sphere);
    EXPECT_EQ(saved.angle, back.angle);
    EXPECT_EQ(saved.cells, back.cells);
    // The file keeps the pitches in single precision: the measures agree
    // far beyond the two decimals shown.
    EXPECT_NEAR(saved.area, back.area, 1e-4);
    EXPECT_NEAR(saved.width, back.width, 1e-5);
    EXPECT_NEAR(saved.height, back.height, 1e-5);

    // The loaded rectangle is there: the page does not call the
    // indications missing, also after a drop of it, which shows its text.
    ZENTVQEvaluationSphere& evaluation = evaluationOf(loaded);
    EXPECT_FALSE(evaluation.getIsSayingIndicationsMissing());
    StatisticsTexts texts;
    evaluation.getNegotiator()->addRecipient(&texts);
    ZENTVQDefectPrimitive* shape = (*sphere.getDefectPrimitives())[0];
    negotiate(sphere, indexActiveDefectDrop, shape);
    negotiate(sphere, indexActiveDefectDrop,
        static_cast<ZENTVQDefectPrimitive*>(const_cast<void*>(ZENTReferenceHandles::allOnesPointer())));
    negotiate(sphere, indexActiveDefectDrop, static_cast<ZENTVQDefectPrimitive*>(nullptr));
    evaluation.getNegotiator()->removeRecipient(&texts);
    EXPECT_FALSE(evaluation.getIsSayingIndicationsMissing());
    ASSERT_FALSE(texts.texts.empty());
    EXPECT_EQ(toStd(shape->getInfoText(1)), texts.texts.front());
    for (const std::string& text : texts.texts) {
        EXPECT_EQ(std::string::npos, text.find("Missing defect indications")) << text;
    }
}

// What Close asks about: a loaded T-scan with its rectangle has nothing
// unsaved; its shapes deleted, renamed, moved or drawn it has, until it is
// saved again.
TEST_F(ZENTVQTScanStoredDefects, ALoadedTScansShapesChangedAreUnsavedUntilItIsSavedAgain)
{
    start("", { Kind::kindTScan, Kind::kindEvaluation });
    using Content = ZENTVQIFDSerialiserFactory::FileContent;
    {
        SpyInstance& made = make();
        initOrFail(made);
        made.suppressDefaultSettingsSave();
        ZENTVQGeneratedDefectRectangle rectangle;
        rectangle.corners[0] = ZENTPoint2M(30, 0, 20, 0, 8);
        rectangle.corners[1] = ZENTPoint2M(54, 0, 20, 0, 8);
        rectangle.corners[2] = ZENTPoint2M(54, 0, 44, 0, 8);
        rectangle.corners[3] = ZENTPoint2M(30, 0, 44, 0, 8);
        rectangle.label = ZENTString("1");
        negotiate(tScanOf(made), indexGenRect, &rectangle);
        negotiate(tScanOf(made), indexGenRect, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr));
        ASSERT_TRUE(made.getHasUnsavedData()) << "a found defect";
        made.saveSettingsFile(ZENTString(drive("shapes.tscan.tif")), Content::FileContentTScan, false);
        EXPECT_FALSE(made.getHasUnsavedData());
        close();
    }
    constexpr std::int32_t indexDeleteAll = 33591;
    constexpr std::int32_t indexAnnotation = 33585;
    const ZENTString renamed("Weld toe");
    const struct {
        const char* change;
        std::function<void(::ZENTVQTScanSphere&)> make;
    } changes[] = {
        { "deleted",
            [&](::ZENTVQTScanSphere& sphere) {
                sphere.setConfirmDeleteAll(false);
                ZENTVQSetting result;
                ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(2, indexDeleteAll, 28, true), result));
                EXPECT_EQ(0u, sphere.getNumberOfDefectPrimitives());
            } },
        { "renamed",
            [&](::ZENTVQTScanSphere& sphere) {
                sphere.selectPrimitive(0, 0);
                negotiate(sphere, indexAnnotation, &renamed);
            } },
        { "moved",
            [&](::ZENTVQTScanSphere& sphere) {
                (*sphere.getDefectPrimitives())[0]->moveBy(ZENTSize2M(3, 0, 2, 0, 8));
                ASSERT_TRUE(sphere.commitPrimitive(0, 0));
            } },
        { "drawn",
            [&](::ZENTVQTScanSphere& sphere) {
                ASSERT_TRUE(
                    sphere.createDefectPrimitive(ZENTVQImageScanSphere::toolFreeText, ZENTPoint2M(80, 0, 80, 0, 8)));
            } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        SpyInstance& loaded = make(drive("shapes.tscan.tif"));
        initOrFail(loaded);
        loaded.suppressDefaultSettingsSave();
        ::ZENTVQTScanSphere& sphere = tScanOf(loaded);
        ASSERT_EQ(1u, sphere.getNumberOfDefectPrimitives());
        EXPECT_FALSE(loaded.getHasUnsavedData()) << "as loaded";
        c.make(sphere);
        EXPECT_TRUE(loaded.getHasUnsavedData());
        loaded.saveSettingsFile(ZENTString(drive("again.tscan.tif")), Content::FileContentTScan, false);
        EXPECT_FALSE(loaded.getHasUnsavedData()) << "saved";
        close();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
