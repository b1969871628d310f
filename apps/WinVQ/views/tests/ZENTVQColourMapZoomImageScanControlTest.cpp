// The colour-map zoom view: its own settings reached through the colour-map
// sphere's mediation, its read-out without a unit in the smaller font, and
// the image view's exports (Ctrl+Shift+I, Ctrl+I) of a zoom view that has
// drawn a window.
#include "ZoomViewTestSupport.h"

#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQColourMapZoomImageScanControl.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace win = outside::win;

namespace {

// Drives the colour-map zoom view by mediated settings, direct suggestions, key events and the
// class factory, and checks the picture, the read-out text and the written files. The fixture
// carries the name of the class under test, so the tests reach the product class through the alias
// View. Settings go in first, then a record naming a sample makes the view draw, and the drawn
// texts are taken afterwards. The export test also needs a colour table, which
// prepareExportsWithTable stores and builds before a key is pressed.
class ZENTVQColourMapZoomImageScanControl : public ZoomExportFixture {
protected:
    using View = ::ZENTVQColourMapZoomImageScanControl;

    View* addView(const ZENTSize2& size) { return addZoomView<View>(size); }

    // What the exports need, and a colour table of the view's own (from
    // the C-scan state's amplitude block), which the program never builds.
    void prepareExportsWithTable(View& view)
    {
        prepareExports(view);
        // The base has to be set before the block index is read, and the scheme and thresholds
        // have to be in that block before the rebuild, which makes the table from them.
        view.setColourMapSettingBase(cScanBlockBase);
        // A zoom view shows no data of its own: its block is the one of the
        // default C-scan parameter.
        const std::int32_t block = view.getColourMapBlockIndex();
        storeScheme(block, greyMap);
        storeThresholds(block, zoomMillimetres, 0.0, 100.0);
        view.rebuildColourLUT();
    }
};

TEST_F(ZENTVQColourMapZoomImageScanControl, ReadsItsOwnSettingsThroughTheColourMapSpheresMediation)
{
    View* view = addView(ZENTSize2(250, 250));
    ZENTVQStateNegotiator& negotiator = m_rig->negotiator(Sphere::colourMap);
    negotiator.addRecipient(view);
    EXPECT_TRUE(m_rig->suggest(Sphere::colourMap, ZENTVQSetting(instance, 68032, 1, std::uint32_t(2))));
    EXPECT_EQ(view->getSideSampleLength(), 2u);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(0, 3));
    EXPECT_TRUE(m_rig->suggest(Sphere::colourMap, ZENTVQSetting(instance, 68031, 1, &parameters)));
    EXPECT_TRUE(m_rig->suggest(Sphere::colourMap,
        ZENTVQSetting(instance, 68031, 1, static_cast<ZENTVQZoomImageScanControlParameters*>(nullptr))));
    negotiator.removeRecipient(view);

    // Side length 2 around sample (0, 3) asks for 5 by 5 samples, columns -2 to 2 and rows 1 to 5.
    // Columns below 0 hold no data, so the image starts at (0, 1) and is 3 wide. Each sample
    // covers 250 / 5 = 50 pixels: x = 50 falls in column -1 and stays black, x = 125 in column 0.
    EXPECT_EQ(view->getCurrentImage(0).dataOrigin, ZENTPoint2(0, 1));
    EXPECT_EQ(view->getCurrentImage(0).dataSize, ZENTSize2(3, 5));
    EXPECT_EQ(pixelAt(*view->getRenderSurface(), 50, 125), opaqueBlack);
    EXPECT_EQ(pixelAt(*view->getRenderSurface(), 125, 110), colourOfSample(0, 3));
    // Three settings were accepted but only one text was drawn, so neither the side length without
    // a record nor the null record produced a read-out.
    EXPECT_EQ(takeTextStrings().size(), 1u);
}

TEST_F(ZENTVQColourMapZoomImageScanControl, IgnoresTheEvaluationViewsSettings)
{
    View* view = addView(ZENTSize2(100, 100));
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(3, 3));
    // Calling accept directly bypasses the negotiator, so the view itself has to turn these
    // indexes down. It derives from the evaluation view, which does answer to 70445.
    view->accept(ZENTVQSetting(instance, 70445, 1, &parameters));
    view->accept(ZENTVQSetting(instance, 70446, 1, std::uint32_t(6)));
    EXPECT_TRUE(takeTextStrings().empty());
    EXPECT_EQ(view->getSideSampleLength(), 1u);
}

TEST_F(ZENTVQColourMapZoomImageScanControl, TheReadoutShowsTheNumberAloneInTheSmallerFont)
{
    View* view = addView(ZENTSize2(200, 200));
    EXPECT_EQ(view->getReadoutFontSize(), 512u);
    EXPECT_FALSE(view->getIsReadoutUnitShown());
    EXPECT_TRUE(view->getIsReadoutShown());
    struct Case {
        std::int32_t sample;
        std::int32_t metric;
        std::int32_t domain;
        const char* text;
    };
    // 1024 / 2^11 is 0.5, shown as 50.0. 167 / 2^16 is about 0.00255, which read as metres is 2.5
    // mm or 0.1 inch.
    const Case cases[] = {
        { 1024, 0, 0, "50.0" }, // half full scale
        { 167, 1, 1, "0.1" }, // 2.54 mm in inches
        { 167, 1, 0, "2.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The unit domain is static and outlives the iteration, so each case sets its own before
        // the view draws.
        ZENTVQSetting::setUnitDomain(c.domain);
        const std::unique_ptr<ZENTCScan> image = singleSample(c.sample, c.metric, c.metric == 0 ? 11 : 16);
        ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(0, 0), 1.0, 1.0, image.get());
        suggest(*view, parameters);
        const std::vector<DrawnText> texts = takeTexts();
        // An assertion rather than an expectation, because texts[0] is read next and must exist.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].font, view->getReadoutFont());
    }
}

TEST_F(ZENTVQColourMapZoomImageScanControl, CtrlShiftIAndCtrlIWriteTheirFilesWithoutAnException)
{
    View* view = addView(ZENTSize2(250, 250));
    prepareExportsWithTable(*view);
    ASSERT_NE(view->getColourLUT(), nullptr);
    setSideLength(*view, 2);
    ZENTVQZoomImageScanControlParameters parameters = record(ZENTPoint2(6, 3));
    suggest(*view, parameters);

    // The file name has to be waiting before the key press, since the export runs inside keyDown
    // and the file is looked for straight afterwards.
    answerWith("image.bmp");
    view->keyDown(ZENTKeyEvent(
        view, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift, false));
    EXPECT_TRUE(std::filesystem::exists(exported("image.bmp")));

    answerWith("report.bmp");
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl, false));
    EXPECT_TRUE(std::filesystem::exists(exported("report.bmp")));
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQColourMapZoomImageScanControl, BothZoomViewsAreMadeFromTheProductTablesRows)
{
    ::ZENTGlobalClassFactoryMFC product;
    // The factory must be installed before the views are created through globalClassFactory. It is
    // declared after product, so it is destroyed first.
    WinVQTest::ScopedRegistry installed(&product);
    const std::unique_ptr<ZENTVQEvaluationZoomImageScanControl> evaluation(
        createFromClassFactory<ZENTVQEvaluationZoomImageScanControl>(globalClassFactory));
    const std::unique_ptr<ZENTVQEvaluationZoomImageScanControl> colourMap(
        createFromClassFactory<View>(globalClassFactory));
    // typeid reports the dynamic type only for an object of a polymorphic class, not for a
    // pointer. Both references have the base type, so the second check holds only if the factory
    // really made a View.
    const ZENTVQEvaluationZoomImageScanControl& evaluationControl = *evaluation;
    const ZENTVQEvaluationZoomImageScanControl& colourMapControl = *colourMap;
    EXPECT_EQ(typeid(evaluationControl), typeid(ZENTVQEvaluationZoomImageScanControl));
    EXPECT_EQ(typeid(colourMapControl), typeid(View));
    EXPECT_EQ(evaluation->getParametersSettingIndex(), 70445);
    EXPECT_EQ(colourMap->getParametersSettingIndex(), 68031);
    EXPECT_EQ(colourMap->getSideLengthSettingIndex(), 68032);
}

} // namespace

} // namespace WINVQ_TEST_FILE
