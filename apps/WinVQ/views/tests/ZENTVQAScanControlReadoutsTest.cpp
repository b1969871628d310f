// The A-scan view's gate readouts (labels, markers, threshold and peak
// lines, the "Freeze" label, the software re-gating of the shown A-scan)
// and its recording of mouse events for the macro player.
#include "AScanViewTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTMouseEvent.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSoftwareGating.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

using View = ::ZENTVQAScanControl;

// The texts drawn, with where and how.
struct DrawnText {
    // Kept as a plain std::string, so tests compare it with literals directly.
    std::string text;
    // The point as the view passed it. What it marks depends on the justification: the left end of
    // a gate label (0), or the right end of "Freeze" and of the amplitude axis' labels (2).
    ZENTPoint2 at;
    std::uint32_t justification;
    // Not owned. Compared by address with the fonts the factory hands out, which is how draw()
    // tells a readout from a ruler label.
    ZENTFont* font;
};

// One list for the whole program, because the renderer is made through the registry and a test
// holds no pointer to it. It outlives each test, so SetUp(), draw() and TearDown() empty it.
std::vector<DrawnText>& drawnTexts()
{
    static std::vector<DrawnText> texts;
    return texts;
}

// Extends the line recorder instead of replacing it, so plainLinesOf() keeps working in the same
// frame, and passes each text on so that it still reaches the picture.
class TextRecordingRenderer : public LineRecordingRenderer {
public:
    void drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        bool drawBackground, bool blendBackground, std::uint32_t backgroundColour, std::uint32_t alpha,
        const ZENTRect2* clip, std::uint32_t tabWidth) override
    {
        drawnTexts().push_back({ plain(text), point, justification, font });
        LineRecordingRenderer::drawText(
            text, point, justification, font, drawBackground, blendBackground, backgroundColour, alpha, clip, tabWidth);
    }
};

// What a gate of the view's scheme shows.
struct GateShown {
    // The threshold is a fraction of full scale, while the peak is a raw sample value: 1024 is
    // about half. Echo and peak are separate options, and leaving one out means "not found", which
    // differs from a found value of 0.
    GateShown(std::int32_t first, std::int32_t last, float level = 0.25f, int sign = 1,
        std::optional<std::int32_t> echo = {}, std::optional<std::int16_t> peak = {})
        : start(first)
        , end(last)
        , threshold(level)
        , polarity(sign)
        , position(echo)
        , amplitude(peak)
    {
    }
    std::int32_t start;
    std::int32_t end;
    float threshold;
    // With 1 the label stands above the threshold, with 2 it hangs below it. The RF test also uses
    // 0.
    int polarity;
    std::optional<std::int32_t> position;
    std::optional<std::int16_t> amplitude;
};

} // namespace

class ZENTVQAScanControlReadouts : public AScanViewFixture {
protected:
    // Runs before SetUp(), so the view is later made against the enlarged rig. The fixture
    // registry is let go before the rig and made again after it, the reverse of the order in which
    // they are built.
    ZENTVQAScanControlReadouts()
    {
        // The instance again, now with the gates state (the end-by links and
        // the software gating's parameters).
        m_fixtureRegistry.reset();
        m_rig.reset();
        m_rig.emplace(instance,
            std::initializer_list<Sphere> {
                Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::tcg });
        m_fixtureRegistry.emplace(&m_registry);
        m_registry.add<ZENTRenderer, TextRecordingRenderer>();
        // The row just added moves ahead of the renderer rows already there, so that the recording
        // renderer is the one picked.
        moveLastRowToFront("ZENTRenderer");
    }

    void SetUp() override
    {
        AScanViewFixture::SetUp();
        drawnTexts().clear();
    }

    void TearDown() override
    {
        // Asking first avoids making a player only to delete it. releaseInstance() hands over the
        // ownership, so the delete is due here; it also keeps recording or playing flags from
        // reaching the next test when an ASSERT ended this one early.
        if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
            delete ZENTVQMacroPlayerSingleton::releaseInstance();
        }
        // The entries hold font pointers, so they go before the base fixture takes its
        // surroundings down.
        drawnTexts().clear();
        AScanViewFixture::TearDown();
    }

    // Gate g of the view's scheme active and showing what is given; no
    // other gate active.
    static void showGates(View& view, const std::vector<std::pair<std::int32_t, GateShown>>& shown)
    {
        // All gates are switched off first, so a gate shown by an earlier call in the same test
        // does not linger. An empty list therefore means no active gate at all.
        for (std::int32_t g = 0; g < View::numberOfGates; ++g) {
            ZENTGate* gate = nullptr;
            // A failed ASSERT leaves only this helper; the calling test goes on with the gates as
            // far as they were set.
            ASSERT_TRUE(view.getGates()->getGate(g, gate));
            gate->setIsValid(false);
        }
        for (const auto& [g, s] : shown) {
            ZENTGate* gate = nullptr;
            ASSERT_TRUE(view.getGates()->getGate(g, gate));
            gate->setIsValid(true);
            gate->setWindowStart(s.start);
            gate->setWindowEnd(s.end);
            gate->setThreshold(s.threshold);
            gate->setPolarity(s.polarity);
            // The 0 for a missing echo or peak is only a filler. The found flags below tell the
            // view whether the value counts, and they take the amplitude first, then the position.
            gate->setDetectedPosition(s.position.value_or(0));
            gate->setAmplitude(s.amplitude.value_or(0));
            gate->setFoundFlags(s.amplitude.has_value(), s.position.has_value());
        }
    }

    // Draws one frame and leaves only its readouts in drawnTexts(). Pointers got from textOf()
    // before the call no longer hold after it, since the list is emptied and filled again.
    void draw(View& view)
    {
        drawnTexts().clear();
        drawAScan(view);
        // Only the readouts: the rulers label their margins in a font of
        // their own.
        std::set<ZENTFont*> readoutFonts { generalFont() };
        for (std::int32_t g = 0; g < View::numberOfGates; ++g) {
            readoutFonts.insert(labelFont(g));
        }
        // Filtering goes by font address, not by wording. A test that needs the ruler's texts must
        // call drawAScan() itself, as the one for crowded full-scale echoes does.
        std::erase_if(drawnTexts(), [&](const DrawnText& text) { return readoutFonts.count(text.font) == 0; });
    }

    // The arguments must match those the view uses for "Freeze", because the factory's pointer is
    // compared with the recorded one. A changed colour or size in the view must be changed here
    // too, or draw() drops the text.
    static ZENTBitmapFont* generalFont()
    {
        return ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString("general"), 1024, 0xFF00FF00u, 0, false, false, 0xFF000001u);
    }

    // In drawing order, so a comparison with a whole vector also checks the order of the gates and
    // that nothing else was written.
    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const DrawnText& text : drawnTexts()) {
            out.push_back(text.text);
        }
        return out;
    }

    // Exact match of the whole text, first hit, or null. "Gate 1" does not find "Gate 1 50.02%",
    // so finding the short form proves that no percentage was drawn. The pointer leads into
    // drawnTexts() and is good until the next frame.
    static const DrawnText* textOf(const std::string& text)
    {
        for (const DrawnText& drawn : drawnTexts()) {
            if (drawn.text == text) {
                return &drawn;
            }
        }
        return nullptr;
    }

    // The font the labels of a gate are drawn in.
    static ZENTBitmapFont* labelFont(std::int32_t g)
    {
        // The gate's colour is part of the request, so each colour has its own font. g must lie in
        // 0 to numberOfGates - 1, as it indexes the colour table unchecked.
        return ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
            ZENTString("general"), 1024, View::gateColours[static_cast<std::size_t>(g)], 0, false, false, 0xFF000001u);
    }

    static std::int32_t textWidth(std::int32_t g, const std::string& text)
    {
        return static_cast<std::int32_t>(labelFont(g)->getTextWidth(ZENTString(text.c_str())));
    }

    void storeEndBy(std::int32_t gate, std::uint32_t endBy)
    {
        // The links of the gates are settings at a fixed distance from each other: gate 2's lies
        // two steps after the first one.
        storeUnsigned(View::firstEndByGateSetting + View::endByGateSettingStep * gate, endBy);
    }
};

TEST_F(ZENTVQAScanControlReadouts, ALabelNamesTheGateWithItsPeakInPercentAndItsLockMarkers)
{
    View* view = addAScanView(500, 300);
    struct Case {
        std::int32_t gate;
        bool hasAmplitude;
        std::int16_t amplitude;
        bool lockGate;
        bool endedByGate;
        const char* label;
    };
    // Positive peaks are scaled by 2047 and negative ones by 2048, so both ends read exactly 100
    // %: 1024 / 2047 gives 50.02, but -1024 / 2048 gives -50.00. A found peak of 0 still shows
    // 0.00%, whereas without a peak the percentage is left out.
    for (const Case& c : {
             Case { 1, true, 2047, false, false, "Gate 1 100.00%" },
             Case { 1, true, -2048, false, false, "Gate 1 -100.00%" },
             Case { 1, true, 1024, false, false, "Gate 1 50.02%" },
             Case { 1, true, 0, false, false, "Gate 1 0.00%" },
             Case { 2, false, 0, true, true, "Gate 2 (sync. var.)" },
             Case { 2, true, 1024, true, true, "Gate 2 50.02% (sync. var.)" },
             Case { 3, false, 0, false, true, "Gate 3 (var.)" },
             Case { 4, false, 0, true, false, "Gate 4 (sync.)" },
             Case { 7, false, 0, false, false, "Gate 7" },
             Case { 0, false, 0, false, false, "Interface gate" },
             Case { 0, true, -1024, false, true, "Interface gate -50.00% (var.)" },
         }) {
        EXPECT_EQ(plain(view->getGateLabel(c.gate, c.hasAmplitude, c.amplitude, c.lockGate, c.endedByGate)), c.label);
    }
}

TEST_F(ZENTVQAScanControlReadouts, TheLockMarkersComeFromTheLockToTriggerGateAndTheEndByLinks)
{
    storeBool(View::lockToTriggerSetting, true);
    storeUnsigned(View::lockToTriggerGateIndexSetting, 2);
    // Gate 2 is both the lock gate and linked, so it carries both markers; gate 3 is only linked,
    // and gate 1 is neither.
    storeEndBy(2, 1);
    storeEndBy(3, 1);
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    showGates(*view, { { 1, { 50, 100 } }, { 2, { 150, 200 } }, { 3, { 250, 300 } } });
    draw(*view);
    EXPECT_EQ(texts(), (std::vector<std::string> { "Gate 1", "Gate 2 (sync. var.)", "Gate 3 (var.)" }));

    // With an amplitude the percentage comes first.
    showGates(*view, { { 2, { 150, 200, 0.25f, 1, 170, 1024 } } });
    draw(*view);
    EXPECT_EQ(texts(), (std::vector<std::string> { "Gate 2 50.02% (sync. var.)" }));

    // Not locked to the trigger: no sync. marker.
    storeBool(View::lockToTriggerSetting, false);
    // The gates are left as set above. Only "sync." may vanish, as "var." comes from the end-by
    // link, which is still stored.
    draw(*view);
    EXPECT_EQ(texts(), (std::vector<std::string> { "Gate 2 50.02% (var.)" }));
}

TEST_F(ZENTVQAScanControlReadouts, MarkersPeakLinesAndLabelsArePlacedByTheGateAndItsEcho)
{
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    // Gate 1 found an echo of half full scale at sample 100; gate 3 found
    // nothing over its threshold of 0.5.
    showGates(*view, { { 1, { 50, 150, 0.25f, 1, 100, 1024 } }, { 3, { 300, 400, 0.5f, 1 } } });
    draw(*view);
    // Read after the frame, which places the waveform. With 500 samples on 500 columns, sample n
    // stands at x0 + n.
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t y0 = mapping.screenOrigin.getY();
    const std::int32_t base = y0 + 300;
    // Half of full scale is half of the 300 rows: 150 above the base line.
    const std::int32_t peak = base - 150;

    const std::vector<DrawnLine> red = plainLinesOf(View::markerColour(0xFFFF0000u));
    // Marker first, then peak line. The threshold line is drawn in the gate's plain colour, not
    // the marker colour, and so is not counted.
    ASSERT_EQ(red.size(), 2u);
    // The marker: span/16 above the peak to span/16 below it.
    EXPECT_EQ(red[0].from, ZENTPoint2(x0 + 100, peak - 300 / 16));
    // Whole-number division: 300 / 16 is 18 and 300 / 8 is 37, so the marker runs from 18 rows
    // above the peak to 19 below it.
    EXPECT_EQ(red[0].to, ZENTPoint2(x0 + 100, peak - 300 / 16 + 300 / 8));
    // The peak line across the gate.
    EXPECT_EQ(red[1].from, ZENTPoint2(x0 + 50, peak));
    EXPECT_EQ(red[1].to, ZENTPoint2(x0 + 150, peak));
    // Gate 3 without amplitude: no marker, no peak line.
    EXPECT_TRUE(plainLinesOf(View::markerColour(View::gateColours[3])).empty());

    const std::int32_t height = static_cast<std::int32_t>(labelFont(1)->getHeight());
    const DrawnText* first = textOf("Gate 1 50.02%");
    ASSERT_NE(first, nullptr);
    // Two columns right of the marker, with the text's lower edge two rows above the peak line.
    EXPECT_EQ(first->at, ZENTPoint2(x0 + 100 + 2, peak - 2 - height));
    EXPECT_EQ(first->justification, 0u);
    EXPECT_EQ(first->font, labelFont(1));
    // Without an echo the label stands at the gate's start, on its threshold.
    const DrawnText* third = textOf("Gate 3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->at, ZENTPoint2(x0 + 300 + 2, base - 150 - 2 - height));
    EXPECT_EQ(third->font, labelFont(3));

    // A negative gate's label hangs below its threshold.
    showGates(*view, { { 3, { 300, 400, 0.1f, 2 } } });
    draw(*view);
    ASSERT_NE(textOf("Gate 3"), nullptr);
    // This is the lowest position at which the whole label still fits: its lower edge rests on the
    // bottom of the 300 rows.
    EXPECT_EQ(textOf("Gate 3")->at, ZENTPoint2(x0 + 302, y0 + 300 - height));
}

TEST_F(ZENTVQAScanControlReadouts, LabelsStayInsideTheWaveformRectangle)
{
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    // An echo at the right end: the label ends at the right edge. A full
    // scale peak would put it above the top: it starts at the top edge.
    showGates(*view, { { 1, { 450, 499, 0.25f, 1, 495, 2047 } } });
    draw(*view);
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t y0 = mapping.screenOrigin.getY();
    const DrawnText* label = textOf("Gate 1 100.00%");
    ASSERT_NE(label, nullptr);
    // Starting two columns after the echo, at x0 + 497, the text would run past the edge, so it is
    // moved left by just as much as it needs.
    EXPECT_EQ(label->at.getX() + textWidth(1, "Gate 1 100.00%"), x0 + 500);
    EXPECT_EQ(label->at.getY(), y0);
}

TEST_F(ZENTVQAScanControlReadouts, FullScaleEchoesCloseTogetherKeepTheirLabelsApartAndOffTheAxisLabels)
{
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t y0 = mapping.screenOrigin.getY();
    // Three full-scale echoes a few samples apart: each label would start
    // at the top edge, over the one before.
    showGates(*view,
        { { 0, { 0, 100, 0.25f, 1, 2, 2047 } }, { 1, { 5, 100, 0.25f, 1, 10, 2047 } },
            { 2, { 5, 100, 0.25f, 1, 20, 2047 } } });
    drawnTexts().clear();
    // Not draw(), which would remove the axis labels checked next.
    drawAScan(*view);
    // The amplitude axis' labels end left of the waveform, in the ruler.
    for (const char* axis : { "100%", "50%", "0%" }) {
        const DrawnText* text = textOf(axis);
        ASSERT_NE(text, nullptr) << axis;
        EXPECT_EQ(text->justification, 2u) << axis;
        EXPECT_LT(text->at.getX(), x0) << axis;
    }
    const std::int32_t height = static_cast<std::int32_t>(labelFont(0)->getHeight());
    struct Box {
        std::string text;
        std::int32_t x, y, width;
    };
    std::vector<Box> boxes;
    for (const auto& [g, text] : std::vector<std::pair<std::int32_t, std::string>> {
             { 0, "Interface gate 100.00%" }, { 1, "Gate 1 100.00%" }, { 2, "Gate 2 100.00%" } }) {
        const DrawnText* label = textOf(text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->justification, 0u) << text;
        boxes.push_back({ text, label->at.getX(), label->at.getY(), textWidth(g, text) });
    }
    // The first stays at the top edge; none meets another, all inside.
    EXPECT_EQ(boxes[0].y, y0);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].y, y0) << boxes[i].text;
        EXPECT_LE(boxes[i].y + height, y0 + 300) << boxes[i].text;
        // Each pair is tested once. Two boxes are apart when one ends at or before the start of
        // the other in x or in y; touching edges are allowed. One height serves for all, as the
        // labels differ only in colour and text.
        for (std::size_t j = 0; j < i; ++j) {
            const bool apart = boxes[i].x >= boxes[j].x + boxes[j].width || boxes[j].x >= boxes[i].x + boxes[i].width
                || boxes[i].y >= boxes[j].y + height || boxes[j].y >= boxes[i].y + height;
            EXPECT_TRUE(apart) << boxes[i].text << " meets " << boxes[j].text;
        }
    }
}

TEST_F(ZENTVQAScanControlReadouts, RFGatesOfEitherPolarityShowTheirThresholdBelowTheZeroLine)
{
    storeUnsigned(View::rectificationSetting, 2);
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    showGates(*view, { { 1, { 100, 200, 0.5f, 0 } }, { 2, { 250, 300, 0.5f, 1 } } });
    draw(*view);
    const std::int32_t x0 = mapping.screenOrigin.getX();
    // In the RF view zero lies in the middle, so full scale spans 150 rows on either side and a
    // threshold of 0.5 lies 75 rows from it.
    const std::int32_t middle = mapping.screenOrigin.getY() + 150;
    const std::vector<DrawnLine> red = plainLinesOf(0xFFFF0000u);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].from, ZENTPoint2(x0 + 100, middle + 75));
    EXPECT_EQ(red[0].to, ZENTPoint2(x0 + 200, middle + 75));
    EXPECT_TRUE(plainLinesOf(0xFF0000FFu).empty());
}

TEST_F(ZENTVQAScanControlReadouts, FreezeIsShownOnlyWithAnActiveGateAndOutsideTheBScanLock)
{
    storeBool(View::freezeSetting, true);
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    showGates(*view, {});
    draw(*view);
    // Holds although the rulers did write their labels: draw() has already removed those.
    EXPECT_TRUE(drawnTexts().empty());

    showGates(*view, { { 1, { 100, 200 } } });
    draw(*view);
    const DrawnText* freeze = textOf("Freeze");
    ASSERT_NE(freeze, nullptr);
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    ZENTBitmapFont* general = generalFont();
    const auto height = static_cast<std::int32_t>(general->getHeight());
    // Right-justified, so the text ends one font height left of the waveform's right edge, and
    // stands one font height below its top.
    EXPECT_EQ(freeze->at, ZENTPoint2(mapping.screenOrigin.getX() + 500 - height, mapping.screenOrigin.getY() + height));
    EXPECT_EQ(freeze->justification, 2u);
    EXPECT_EQ(freeze->font, general);

    // Not while the B-scan holds the A-scan locked to its trigger.
    storeBool(View::lockToTriggerSetting, true);
    storeLong(View::bScanApplicationStateSetting, 1);
    draw(*view);
    EXPECT_EQ(textOf("Freeze"), nullptr);
    // The lock setting stays on. The label's return shows that the lock alone does not hide it;
    // the B-scan state has to be set as well.
    storeLong(View::bScanApplicationStateSetting, 0);
    draw(*view);
    ASSERT_NE(textOf("Freeze"), nullptr);

    storeBool(View::freezeSetting, false);
    draw(*view);
    EXPECT_EQ(textOf("Freeze"), nullptr);
    // Gate 1 is still labelled, so "Freeze" went because of its setting and not because the
    // readouts stopped.
    EXPECT_NE(textOf("Gate 1"), nullptr);
}

TEST_F(ZENTVQAScanControlReadouts, TheSoftwareGatingEvaluatesAFrozenAScanAndReadsNothingPastItsEnd)
{
    // The gates state's defaults: gate 1 positive from sample 136, 128 wide,
    // threshold 0.25 of full scale.
    ZENTVQSoftwareGating gating;
    gating.setInstanceIndex(instance);
    // Turned off before init(), so that no timed evaluation mixes with the frames the test draws.
    gating.disableTimer();
    gating.init();
    // The setting holds the address of a local object, which must outlive the frames that use it.
    // The null stored further down takes it out again.
    m_rig->store(ZENTVQSetting(instance, View::softwareGatingSetting, 1, &gating));
    storeBool(View::freezeSetting, true);
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(1800, 0);
    // Inside the gate's samples from 136 on, and above its threshold: 0.25 of full scale is about
    // 512.
    m_source.m_samples[200] = 1024;
    // All gates start inactive, so a valid gate 1 after the frame can only come from the software
    // gating.
    showGates(*view, {});
    draw(*view);
    ZENTGate* gate = nullptr;
    ASSERT_TRUE(view->getGates()->getGate(1, gate));
    EXPECT_TRUE(gate->getIsValid());
    EXPECT_TRUE(gate->getAmplitudeFound());
    EXPECT_EQ(gate->getAmplitude(), 1024);
    EXPECT_EQ(gate->getDetectedPosition(), 200);
    EXPECT_NE(textOf("Gate 1 50.02%"), nullptr);

    // A shorter A-scan ends before the echo, which stays in the record's
    // memory: the gate finds nothing.
    m_source.m_samples.assign(150, 0);
    // The gate still overlaps samples 136 to 149, all zero. Only a read beyond the 150 samples
    // could meet the old 1024 at 200.
    draw(*view);
    EXPECT_FALSE(gate->getAmplitudeFound());
    EXPECT_NE(textOf("Gate 1"), nullptr);

    // Something the software gating cannot evaluate leaves the scheme.
    m_rig->store(ZENTVQSetting(instance, View::softwareGatingSetting, 1, static_cast<ZENTVQSoftwareGating*>(nullptr)));
    // The values set by hand must survive the frame: 512 / 2047 gives 25.01 %.
    showGates(*view, { { 5, { 10, 20, 0.25f, 1, 15, 512 } } });
    draw(*view);
    EXPECT_NE(textOf("Gate 5 25.01%"), nullptr);
}

TEST_F(ZENTVQAScanControlReadouts, MouseEventsAreRecordedAsAScanUnlessAMacroPlays)
{
    View* view = addAScanView(500, 300);
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->setRecordLevel(ZENTSysLogSingleton::levelError);
    player->setRecording(true);
    // The log keeps growing, so only what is written after this point is searched.
    const std::size_t start = readLog().size();
    view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(40, 50), 0, false));
    view->mouseButton(ZENTMouseEvent(
        view, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(40, 50), 0, false));
    std::string log = readLog().substr(start);
    std::size_t records = 0;
    // Counts the entries, searching on from one character past each hit. Two are due: one for the
    // move, one for the button.
    for (std::size_t at = log.find("MouseAction. AScan 0"); at != std::string::npos;
         at = log.find("MouseAction. AScan 0", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 2u) << log;
    EXPECT_NE(log.find("MacroPlayer instance 61"), std::string::npos) << log;

    // Recording stays on, so it is the playing alone that must keep the event out of the log.
    player->setPlaying(true);
    const std::size_t played = readLog().size();
    view->mouseMoved(ZENTMouseEvent(view, ZENTMouseEvent::actionMove, 0, 0, ZENTPoint2(41, 50), 0, false));
    log = readLog().substr(played);
    EXPECT_EQ(log.find("MouseAction"), std::string::npos) << log;
    player->setPlaying(false);
    player->setRecording(false);
}

// Adds nothing to the fixture; the name of its own puts the picture test in a separate suite that
// can be picked or left out by a test filter.
class ZENTVQAScanControlReadoutsPictures : public ZENTVQAScanControlReadouts { };

TEST_F(ZENTVQAScanControlReadoutsPictures, TwoGatesWithEchoesShowTheirMarkersPeakLinesAndLabels)
{
    View* view = addAScanView(500, 300);
    m_source.m_samples.assign(500, 0);
    m_source.m_samples[120] = 1024;
    m_source.m_samples[320] = 1536;
    showGates(*view, { { 1, { 60, 180, 0.25f, 1, 120, 1024 } }, { 2, { 260, 380, 0.25f, 1, 320, 1536 } } });
    draw(*view);
    const std::string name = "ascan-gate-readouts.bmp";
    // Written through the drive path and read back through the native path, two names for the same
    // file.
    view->getRenderSurface()->saveBitmap(ZENTString(drivePath(name).c_str()));
    const std::optional<outside::bmp::Image> read = outside::bmp::readFile(nativePath(name));
    ASSERT_TRUE(read.has_value());
    const outside::bmp::Image& image = *read;
    const View::SampleMapping& mapping = view->getSampleMapping(0);
    const std::int32_t x0 = mapping.screenOrigin.getX();
    const std::int32_t base = mapping.screenOrigin.getY() + 300;
    struct Expected {
        std::int32_t gate;
        std::int32_t position;
        std::int32_t start;
        std::int32_t end;
        std::int32_t amplitude;
    };
    for (const Expected& e : { Expected { 1, 120, 60, 180, 1024 }, Expected { 2, 320, 260, 380, 1536 } }) {
        SCOPED_TRACE(e.gate);
        const std::uint32_t marker = rgb(View::markerColour(View::gateColours[static_cast<std::size_t>(e.gate)]));
        // About 150 rows above the base for gate 1, and 225 for gate 2, whose 1536 is three
        // quarters of full scale.
        const std::int32_t peak = base - View::pixelHeight(e.amplitude, 300);
        // The marker above the peak row, where only it is drawn.
        EXPECT_EQ(rgb(image.at(x0 + e.position, peak - 300 / 16 + 1)), marker);
        // The peak line across the gate, left of the echo.
        EXPECT_EQ(rgb(image.at(x0 + e.start + 10, peak)), marker);
        EXPECT_EQ(rgb(image.at(x0 + e.end - 1, peak)), marker);
        // Nothing of the gate outside it.
        EXPECT_NE(rgb(image.at(x0 + e.end + 20, peak)), marker);
        // The label, in the gate's colour, above and right of the marker.
        const std::uint32_t colour = rgb(View::gateColours[static_cast<std::size_t>(e.gate)]);
        const std::int32_t height = static_cast<std::int32_t>(labelFont(e.gate)->getHeight());
        bool labelled = false;
        // Glyph shapes are not checked: one pixel in the gate's colour within the label's first 58
        // columns is enough, and ends both loops. The threshold line has the same colour but lies
        // about 75 rows above the base, well below the rows searched.
        for (std::int32_t y = peak - 2 - height; y < peak - 2 && !labelled; ++y) {
            for (std::int32_t x = x0 + e.position + 2; x < x0 + e.position + 60 && !labelled; ++x) {
                labelled = rgb(image.at(x, y)) == colour;
            }
        }
        EXPECT_TRUE(labelled);
    }
}

} // namespace WINVQ_TEST_FILE
