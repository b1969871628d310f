/*
 * Lets tests drive the real ZENTVQImageScanControl while its questions are answered from public
 * fields. A test sets fields on a TestImageView, runs a draw, key or export operation, then checks
 * the counters, the recorded calls or the pixels. The fixture joins the test image, the distinct
 * colour table and a surface into a viewport, which record draws through the view; overlay runs
 * the overlay pass on the same kind of surface. A view needs the C-scan state before use, and both
 * helpers that make views set it.
 */
#pragma once

// What the image view tests share: an image view of the C-scan state whose
// concrete operations answer from fields (and count the questions the
// overlay pass asks), a 16 x 8 C-scan of distinct samples, a colour table
// that gives every sample its own colour, and a fixture with surfaces made
// through the class factory whose pixels are read back from bitmap files
// saved in the test's folder.

#include "ColourMappedViewTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTKeyEvent.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTSequence.h"
#include "ZENTTestTimers.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQImageScanControl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WinVQViewsTest {

// At this size the samples run from 1 to 128, inside the table's distinct raw values and inside
// the 0 to 1000 that getDataRange reports.
inline constexpr std::uint32_t imageColumns = 16;
inline constexpr std::uint32_t imageRows = 8;
inline constexpr std::uint32_t background = 0xFF203040u;

// Settings of the C-scan state the mask reads.
inline constexpr std::int32_t maskReferenceAmplitude = 3255;
// TestImageView hands these indices out through its mask getters; they are not one unbroken run,
// so don't derive one from another.
inline constexpr std::int32_t maskDeltaAmplitude = 3256;
inline constexpr std::int32_t maskReferenceTimeOfFlight = 3257;
inline constexpr std::int32_t maskDeltaTimeOfFlight = 3258;
inline constexpr std::int32_t maskStatus = 3260;
inline constexpr std::int32_t maskColour = 3261;

// Sample (u, v) of the test image.
inline std::int32_t sampleAt(std::uint32_t u, std::uint32_t v)
{
    // Sample (3, 2) is 1 + 3 + 32 = 36. The row step is always imageColumns, so values stay
    // distinct only up to 16 columns: in a wider image (16, 0) and (0, 1) would both be 17.
    return static_cast<std::int32_t>(1 + u + imageColumns * v);
}

// A C-scan of the size whose sample (u, v) is 1 + u + 16 v.
inline std::unique_ptr<ZENTCScan> makeImage(std::uint32_t columns = imageColumns, std::uint32_t rows = imageRows)
{
    auto image = std::make_unique<ZENTCScan>(columns, rows, ZENTCScanParameter());
    image->setNumberOfUSamples(columns);
    image->setNumberOfVSamples(rows);
    for (std::uint32_t v = 0; v < rows; ++v) {
        for (std::uint32_t u = 0; u < columns; ++u) {
            image->setSample(u, v, sampleAt(u, v));
        }
    }
    return image;
}

// A table whose raw values 1 to 2000 all have colours of their own.
inline std::unique_ptr<ZENTVQBoundedColourLUT> makeDistinctTable()
{
    auto table = std::make_unique<ZENTVQBoundedColourLUT>();
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        // The multiplier is odd, so modulo 2^24 no two source indices below 2^24 share a colour.
        // Index 2 gives 0x02060E; index 256 gives 0x01030700, which the mask cuts to 0x030700. The
        // alpha byte is set afterwards and stays opaque.
        table->setColour(k, 0xFF000000u | (k * 0x00010307u & 0x00FFFFFFu));
    }
    // Runs after the loop so that the entries are built with every source colour in place.
    table->buildEntries();
    return table;
}

// The ask counters only grow and nothing here resets them, so a test that draws more than once
// should compare against the count before the draw. Fields may be changed between draws, as the
// getters read them afresh on each call.
class TestImageView : public ZENTVQImageScanControl {
public:
    TestImageView()
    {
        // The global class factory must be able to make a ZENTMutex before a view is constructed.
        // Each view has three mutexes of its own, so two views do not block each other through
        // them.
        m_first.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_second.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_primitivesMutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        setColourMapSettingBase(cScanBlockBase);
        setViewPointerSettingIndex(cScanViewPointer);
    }

    using ZENTVQImageScanControl::setIsMouseOverImageFlag;
    using ZENTVQImageScanControl::setIsToolTipFadingFlag;
    using ZENTVQImageScanControl::setIsToolTipShownFlag;

    // Scan view.
    bool getAreRulersShown() override { return m_rulers; }
    // Both axes answer with the one m_cell, so changing it rescales them together.
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_cell; }
    const ZENTVQSetting& getVerticalAxisSetting() override { return m_cell; }
    ZENTString getViewName() override { return ZENTString("CScan0"); }
    ZENTMutex* getFirstMutex() override { return m_first.get(); }
    ZENTMutex* getSecondMutex() override { return m_second.get(); }

    // Colour-mapped view.
    std::int32_t getSphereViewPosition() override { return 1; }
    std::int32_t getSampleBitDepth() override { return m_bits; }
    ZENTCScanParameter getColourMapParameter() override { return m_parameter; }
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool) override
    {
        minimum = 0;
        maximum = 1000;
    }
    ZENTVQHistogram* updateHistogram() override { return nullptr; }

    // Image view: a C-scan-like view.
    std::uint32_t getColourMapScanType() override { return 1; }
    // A set m_value replaces the whole answer, metric included. Otherwise the value is computed by
    // sampleAt and not read from an image, so a test that draws another image must set m_value to
    // match. Coordinates are not range checked: (-1, 0) wraps round to 0.
    void getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample) override
    {
        if (m_value) {
            out = *m_value;
            return;
        }
        out.metric = ZENTVQImageScanSampleValue::metricAmplitude;
        out.value = sampleAt(std::uint32_t(sample.getX()), std::uint32_t(sample.getY()));
    }
    // Independent of the image in the viewport: a test that draws an image of another size sets
    // m_imageSize as well.
    void getImageSize(ZENTSize2& out) override { out = m_imageSize; }
    bool getIsToolTipEnabled() override
    {
        ++m_toolTipAsks;
        return m_toolTip;
    }
    bool getAreDefectPrimitivesShown() override
    {
        ++m_primitiveAsks;
        return m_primitivesShown;
    }
    bool getIsToolTipFloating() override { return m_floating; }
    std::int32_t getReferenceAmplitudeSettingIndex() override { return m_referenceIndex; }
    bool getIsCrossHairEnabled() override
    {
        ++m_crossHairAsks;
        return m_crossHair;
    }
    bool getAreSideRulersShown() override { return true; }
    // The focus sample and the region centre share m_focus, so they cannot be set apart.
    void getFocusSample(ZENTPoint2& out) override { out = m_focus; }
    void getRegionCentre(ZENTPoint2& out) override { out = m_focus; }
    ZENTPoint2 getRegionOrigin() override { return ZENTPoint2(0, 0); }
    void getFocusSampleText(ZENTString& out) override { out = ZENTString(); }
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override { return &m_primitives; }
    std::uint32_t getNumberOfDefectPrimitives() override { return m_primitives.getSize(); }
    void getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second) override
    {
        // Counts requests for the colours, not primitives: a pass over several primitives that
        // asks once adds one.
        ++m_primitiveDraws;
        first = 0xFFFF0000u;
        second = 0xFF00FF00u;
    }
    bool getIsVerbose() override { return m_verbose; }
    void applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose) override
    {
        // The values are kept for the test first, then passed on to ZENTVQDefectPrimitive. Those
        // are class-wide, so the last call holds for all primitives and outlasts this view.
        m_classValues.push_back({ normal, selected, verbose ? 1u : 0u });
        ZENTVQDefectPrimitive::setColours(normal, selected);
        ZENTVQDefectPrimitive::setIsVerbose(verbose);
    }
    ZENTMutex* getDefectPrimitivesMutex() override { return m_primitivesMutex.get(); }
    bool getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter) override
    {
        // Counted even when there is no marker. In that case the screen point is left untouched
        // and m_markerAdapter keeps its old value, 99 until a marker has been given out.
        ++m_markerAsks;
        if (m_marker) {
            screen = *m_marker;
            m_markerAdapter = adapter;
        }
        return m_marker.has_value();
    }
    // Without a mask only the status index turns into -1; the other mask getters go on giving
    // their indices.
    std::int32_t getMaskStatusSettingIndex() override { return m_hasMask ? maskStatus : -1; }
    std::int32_t getMaskColourSettingIndex() override { return maskColour; }
    std::int32_t getMaskReferenceAmplitudeSettingIndex() override { return maskReferenceAmplitude; }
    std::int32_t getMaskDeltaAmplitudeSettingIndex() override { return maskDeltaAmplitude; }
    std::int32_t getMaskReferenceTimeOfFlightSettingIndex() override { return maskReferenceTimeOfFlight; }
    std::int32_t getMaskDeltaTimeOfFlightSettingIndex() override { return maskDeltaTimeOfFlight; }

    // Which rotated operation ran.
    void drawRotatedImageRightAngle(
        const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend) override
    {
        // Noted before the base operation draws, so m_rotations lists the operations in the order
        // they were entered.
        m_rotations.push_back("right angle");
        ZENTVQImageScanControl::drawRotatedImageRightAngle(v, angle, pivot, blend);
    }
    void drawRotatedImageAnyAngle(
        const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend) override
    {
        m_rotations.push_back("any angle");
        ZENTVQImageScanControl::drawRotatedImageAnyAngle(v, angle, pivot, blend);
    }

    // The export operations the keys reach: counted, and run as well when
    // m_realExports.
    void print(const ZENTPrinterEvent& event) override
    {
        m_prints.push_back(
            { event.getFirstFlag(), event.getSecondFlag(), event.getThirdFlag(), event.getFourthFlag() });
        if (m_realExports) {
            ZENTVQImageScanControl::print(event);
        }
    }
    void saveImageToChosenFile() override
    {
        ++m_chosenSaves;
        if (m_realExports) {
            ZENTVQImageScanControl::saveImageToChosenFile();
        }
    }

    std::unique_ptr<ZENTMutex> m_first;
    std::unique_ptr<ZENTMutex> m_second;
    std::unique_ptr<ZENTMutex> m_primitivesMutex;
    ZENTVQSetting m_cell { 0, 0, millimetres, 1.0 };
    bool m_rulers = false;
    // Eleven bits give 2048 raw values, ample for the 128 samples of the test image.
    std::int32_t m_bits = 11;
    ZENTCScanParameter m_parameter = amplitudeParameter;
    ZENTSize2 m_imageSize { std::int32_t(imageColumns), std::int32_t(imageRows) };
    bool m_toolTip = true;
    bool m_primitivesShown = true;
    bool m_crossHair = true;
    bool m_hasMask = true;
    bool m_floating = false;
    bool m_realExports = false;
    std::int32_t m_referenceIndex = -1;
    std::optional<ZENTVQImageScanSampleValue> m_value;
    bool m_verbose = false;
    std::vector<std::array<std::uint32_t, 3>> m_classValues;
    ZENTPoint2 m_focus { 0, 0 };
    std::optional<ZENTPoint2> m_marker;
    std::uint32_t m_markerAdapter = 99;
    ZENTSequence<ZENTVQDefectPrimitive*> m_primitives;

    int m_toolTipAsks = 0;
    int m_primitiveAsks = 0;
    int m_crossHairAsks = 0;
    int m_primitiveDraws = 0;
    int m_markerAsks = 0;
    int m_chosenSaves = 0;
    std::vector<std::string> m_rotations;
    std::vector<std::array<bool, 4>> m_prints;
};

class ImageScanViewFixture : public ColourMappedViewFixture {
protected:
    void TearDown() override
    {
        // Views go before the surfaces they were drawn on, and both before the base fixture takes
        // down what they were made with.
        m_imageViews.clear();
        m_surfaces.clear();
        ColourMappedViewFixture::TearDown();
    }

    // A view of the instance's C-scan state, constructed only.
    TestImageView* makeImageView()
    {
        // Held by pointer, so the returned address stays good while the vector grows, until
        // TearDown clears it.
        m_imageViews.push_back(std::make_unique<TestImageView>());
        TestImageView* view = m_imageViews.back().get();
        view->setState(&m_rig->state(Sphere::cScan));
        // The arbitrator starts locked and views draw only once that lock is given up; after the
        // first time this call does nothing.
        unlockRenderThread();
        return view;
    }

    // A created view on the root of the size, of the C-scan state.
    TestImageView* addImageView(const ZENTSize2& size)
    {
        // Not entered in m_imageViews, so the clearing in TearDown here does not delete it. The
        // state is set only after addControl returns.
        TestImageView* view = addControl<TestImageView>(size);
        view->setState(&m_rig->state(Sphere::cScan));
        return view;
    }

    // An off-screen surface of the size, filled with the background.
    ZENTRenderSurface* surfaceOf(const ZENTSize2& size, std::uint32_t domain = ZENTRenderSurface::domainOffscreen)
    {
        m_surfaces.push_back(makeSurface(domain, size, ZENTRenderSurface::placementSystem));
        // A known fill lets a test tell untouched pixels from drawn ones.
        m_surfaces.back()->clear(background);
        return m_surfaces.back().get();
    }

    // Saves the surface as a bitmap file in the test's folder and reads it
    // back.
    outside::bmp::Image saveAndReadSurface(ZENTRenderSurface& surface, const std::string& name)
    {
        surface.saveBitmap(ZENTString(drivePath(name).c_str()));
        // The same file under its two names, one for the view code and one for the host. A failed
        // read marks the test failed but does not stop it: the caller gets an empty image.
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }

    // Records a layout of the test image on the surface (drawn as well).
    void record(TestImageView& view, ZENTRenderSurface* surface, ZENTPoint2 corner, ZENTSize2 size,
        ZENTSize2 cells = ZENTSize2(16, 8))
    {
        // The lock is held for the whole draw and released on return. With the default cells the
        // full image is shown, so a size of 160 x 80 gives each sample 10 x 10 pixels.
        ZENTRenderSurfaceLock lock(surface);
        view.drawImage(viewport(corner, size, ZENTPoint2(0, 0), cells, surface), false, false);
    }

    static void overlay(TestImageView& view, ZENTRenderSurface* surface)
    {
        view.drawOverlay(ZENTPaintEvent(false, false, false), ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    static std::uint32_t pixelAt(ZENTRenderSurface& surface, std::int32_t x, std::int32_t y)
    {
        ZENTRenderSurfaceLock lock(&surface);
        // The pitch is in bytes and a pixel takes four: with a pitch of 256, pixel (3, 2) is
        // element 2 x 64 + 3 = 131. Nothing checks the bounds, so x and y must lie on the surface.
        return surface.getPixels()[y * (surface.getPitch() / 4) + x];
    }

    // The view's table from the grey map over 0 to 100 %.
    void giveTable(TestImageView& view)
    {
        storeScheme(amplitudeBlock, greyMap);
        storeThresholds(amplitudeBlock, 20, 0.0, 100.0);
        // The scheme and thresholds must be stored first, since the rebuild works from them.
        view.rebuildColourLUT();
        // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for a
        // fatal failure.
        ASSERT_NE(view.getColourLUT(), nullptr);
    }

    static void key(TestImageView& view, std::uint16_t code, std::uint32_t modifiers)
    {
        // Goes straight to the view's handler, so no keyboard focus is needed.
        view.keyDown(ZENTKeyEvent(&view, ZENTKeyEvent::kindDown, code, modifiers, false));
    }

    static void setClockMs(std::int64_t ms) { WinVQTest::setTestTimeMicroseconds(ms * 1000); }

    // A viewport of the test image and table onto the surface.
    ZENTVQImageViewport viewport(ZENTPoint2 corner, ZENTSize2 size, ZENTPoint2 origin, ZENTSize2 cells,
        ZENTRenderSurface* surface, ZENTImageScan* image = nullptr)
    {
        // The colours come from the fixture's m_table, not from the table giveTable builds in the
        // view. A null image means m_image; another image stays the caller's and must live as long
        // as the viewport is used.
        return ZENTVQImageViewport(ZENTVQScanViewport(corner, size, origin, cells),
            image != nullptr ? image : m_image.get(), surface, m_table.get());
    }

    // Image and table are built with the fixture, before SetUp, and freed after TearDown, so they
    // outlast the views and surfaces cleared there.
    std::unique_ptr<ZENTCScan> m_image = makeImage();
    std::unique_ptr<ZENTVQBoundedColourLUT> m_table = makeDistinctTable();
    std::vector<std::unique_ptr<TestImageView>> m_imageViews;
    std::vector<std::unique_ptr<ZENTRenderSurface>> m_surfaces;
};

} // namespace WinVQViewsTest
