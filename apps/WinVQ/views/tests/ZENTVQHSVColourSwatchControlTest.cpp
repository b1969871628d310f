// The HSV colour swatch: its areas, the colours its presses fire, the value
// bar, the transform cycle, zoom, pan and parameter drags, the escape-time
// transforms, strongly panned exponential transforms, and the picture.
#include "ColourControlTestSupport.h"

#include "ZENTVQHSVColourSwatchControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using Swatch = ::ZENTVQHSVColourSwatchControl;
using C = ::ZENTFixedPointComplex;

namespace {

// A wheel of 200 x 200, a value bar of 60 x 200 at x 200, a swatch of
// 60 x 200 at x 260.
const ZENTSize2 swatchSize(320, 200);
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;
// The corner (0, 0) lies at (-1024, -1024) from the wheel's centre, up and to the left; with hue
// growing clockwise from the right that is 225 degrees, or 225 x 1024 = 230400.
constexpr std::uint32_t hue225Top = 230400; // 225 degrees << 10

// Hue in degrees and saturation and value in 0 to 1, to 8-bit channels by
// the textbook formula in floating point.
std::uint32_t referenceHsv(double hue, double saturation, double value)
{
    // For hue 225 at full saturation and value, c is 1, h is 3.75 and x is 1 - |1.75 - 1| = 0.25.
    // Sector 3 then gives green 0.25 and blue 1, in 8 bits 64 and 255.
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    // Sector 5, 300 up to 360 degrees. A hue of exactly 360 has already been wrapped to sector 0
    // by fmod; a negative hue is not wrapped, so the caller must bring it into range first.
    default:
        r = c, b = x;
        break;
    }
    // The same amount is added to all three channels so that the largest one equals the value: at
    // saturation 0.5 and value 1, m is 0.5 and pure red becomes 255, 128, 128. The result carries
    // no alpha, so it is compared with rgb() values.
    const double m = value - c;
    const auto channel = [m](double v) { return static_cast<std::uint32_t>(std::lround((v + m) * 255.0)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Gives the left and top edge followed by width and height, not four corner points. A vector lets
// one EXPECT_EQ compare all four numbers and print them on a mismatch.
std::vector<std::int32_t> corners(const ZENTRect2& rect)
{
    return { rect.getPoint().getX(), rect.getPoint().getY(), rect.getdX(), rect.getdY() };
}

// Compares the three colour channels one by one and ignores the alpha bits. The channels are cast
// to int before subtracting, because an unsigned difference below zero would wrap to a huge
// number.
bool channelsNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : { 0, 8, 16 }) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

// The fixture bears the name of the class under test and hides it inside this namespace, so the
// tests reach the real class through the alias Swatch. One control is set up for each test, with
// m_clicks recording the colours its presses fire.
class ZENTVQHSVColourSwatchControl : public ColourControlFixture {
protected:
    void SetUp() override
    {
        ColourControlFixture::SetUp();
        m_swatch = addControl<Swatch>(swatchSize);
        // Each colour the control fires is appended to m_clicks.m_colours in order, so tests can
        // check both the colours and how many presses picked one.
        m_clicks.listenTo(m_swatch->getColourSignal());
    }

    void press(std::int32_t x, std::int32_t y)
    {
        mouse(*m_swatch, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, x, y);
    }
    // Takes the control as an argument so that tests with a second swatch can use it too. The
    // buttons are those held during the move: left pans, right sets the parameter, none just
    // hovers.
    static void move(Swatch& swatch, std::int32_t x, std::int32_t y, std::uint32_t buttons = 0)
    {
        swatch.mouseMoved(ZENTMouseEvent(&swatch, ZENTMouseEvent::actionMove, buttons, 0, ZENTPoint2(x, y), 0, false));
    }
    void move(std::int32_t x, std::int32_t y, std::uint32_t buttons = 0) { move(*m_swatch, x, y, buttons); }
    // The event carries the position of the last move, so a test has to move the mouse to the
    // place it wants before turning the wheel. Negative steps raise the zoom, positive ones lower
    // it.
    void wheel(std::int32_t steps)
    {
        m_swatch->mouseWheel(ZENTMouseEvent(
            m_swatch, ZENTMouseEvent::actionWheel, 0, 0, m_swatch->getView().hoverPosition, steps, false));
    }
    // The position is fixed at (10, 10), a point on the wheel, since the tests using this helper
    // look at the change of transform and not at the place.
    void doubleClick(std::uint32_t button = ZENTMouseEvent::buttonLeft)
    {
        mouse(*m_swatch, ZENTMouseEvent::actionDoubleClick, button, 10, 10);
    }

    // What the control says a wheel point should look like: its hue and saturation under the
    // current zoom, pan and transform, at full value 1023. Comparing it with drawn pixels ties the
    // picture to the mapping used for picking.
    std::uint32_t colourAt(Swatch& swatch, std::int32_t x, std::int32_t y)
    {
        std::int32_t hue = 0;
        std::int32_t saturation = 0;
        swatch.pointToHueSaturation(ZENTPoint2(x, y), hue, saturation);
        return Swatch::hsvToArgb(static_cast<std::uint32_t>(hue), saturation, 1023, 10);
    }

    Swatch* m_swatch = nullptr;
    ColourRecorder m_clicks;
};

TEST_F(ZENTVQHSVColourSwatchControl, AreasAndHitTest)
{
    EXPECT_FALSE(m_swatch->getIsTabStop());
    EXPECT_EQ(corners(m_swatch->getWheelRect()), (std::vector<std::int32_t> { 0, 0, 200, 200 }));
    EXPECT_EQ(corners(m_swatch->getValueRect()), (std::vector<std::int32_t> { 200, 0, 60, 200 }));
    EXPECT_EQ(corners(m_swatch->getSwatchRect()), (std::vector<std::int32_t> { 260, 0, 60, 200 }));
    // Regions are 0 wheel, 1 value bar, 2 swatch and 3 outside. The pairs straddle the borders:
    // column 199 is still wheel while 200 is already bar, and column 320 and row 200 lie just
    // outside.
    const struct {
        std::int32_t x, y, region;
    } cases[] = { { 0, 0, 0 }, { 199, 199, 0 }, { 200, 0, 1 }, { 259, 199, 1 }, { 260, 0, 2 }, { 319, 199, 2 },
        { 320, 0, 3 }, { 0, 200, 3 }, { -1, 0, 3 }, { 0, -1, 3 } };
    for (const auto& c : cases) {
        EXPECT_EQ(m_swatch->hitTest(ZENTPoint2(c.x, c.y)), c.region) << c.x << ", " << c.y;
    }
    // The starting view is the identity: a zoom of 65536 is a scale of one, and the parameter
    // (1024, 0) is the real number one with ten fraction bits. With no mouse move yet, the hover
    // region is outside.
    const Swatch::View view = m_swatch->getView();
    EXPECT_EQ(view.zoom, 65536);
    EXPECT_EQ(view.transformMode, 0);
    EXPECT_EQ(view.parameter, C(1024, 0));
    EXPECT_EQ(view.hoverRegion, 3);
    EXPECT_EQ(m_swatch->getNumberOfTransforms(), 16);
}

TEST_F(ZENTVQHSVColourSwatchControl, AWheelPressFiresTheColourThereAtFullValue)
{
    // The centre has saturation 0 and gives white. (150, 100) is half a radius to the right,
    // saturation 50 x 1024 / 100 = 512, which leaves green and blue at about half of 1023: 511, or
    // 0x7F in 8 bits.
    press(100, 100);
    press(150, 100);
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { white, 0xFFFF7F7Fu }));
    EXPECT_EQ(m_swatch->getView().pickedPosition, ZENTPoint2(150, 100));
    std::int32_t hue = -1;
    std::int32_t saturation = -1;
    m_swatch->pointToHueSaturation(ZENTPoint2(150, 100), hue, saturation);
    EXPECT_EQ(hue, 0);
    EXPECT_EQ(saturation, 512);
    // Straight down is 90 degrees: hue grows clockwise on the screen.
    m_swatch->pointToHueSaturation(ZENTPoint2(100, 150), hue, saturation);
    // Screen rows grow downward, so a point below the centre has a positive imaginary part.
    EXPECT_EQ(hue, 90 * 1024);

    // Presses on the swatch or outside pick nothing; other buttons neither.
    m_clicks.m_colours.clear();
    press(300, 100);
    press(400, 100);
    mouse(*m_swatch, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonRight, 100, 100);
    EXPECT_TRUE(m_clicks.m_colours.empty());
    // The last left press was the one at (400, 100), outside all areas. The right press on the
    // wheel must not change that to region 0.
    EXPECT_EQ(m_swatch->getPressRegion(), 3);
}

TEST_F(ZENTVQHSVColourSwatchControl, TheValueBarUsesThePickedHueAndSaturation)
{
    // Before any pick: the wheel's top-left corner, 225 degrees, saturated.
    std::int32_t hue = 0;
    std::int32_t saturation = 0;
    // The corner's distance from the centre is about 1448, beyond the rim, so the saturation is
    // held at 1023.
    m_swatch->pointToHueSaturation(ZENTPoint2(0, 0), hue, saturation);
    EXPECT_EQ(hue, static_cast<std::int32_t>(hue225Top));
    EXPECT_EQ(saturation, 1023);

    // A press on the bar picks only when the last move was over it.
    press(210, 199);
    EXPECT_TRUE(m_clicks.m_colours.empty());
    // Each press on the bar is preceded by a move to the same place. Row 0 gives value 0, which is
    // black but still opaque.
    move(210, 0);
    press(210, 0);
    move(210, 199);
    press(210, 199);
    // 1024 x 199 / 200 = 1018: blue 254 with a quarter green.
    ASSERT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { opaqueBlack, 0xFF003FFEu }));
    EXPECT_EQ(m_clicks.m_colours[1], Swatch::hsvToArgb(hue225Top, 1023, 1024 * 199 / 200, 10));
    // Presses on the bar leave the picked position alone; if they moved it, the bar would change
    // its own hue while in use.
    EXPECT_EQ(m_swatch->getView().pickedPosition, ZENTPoint2(0, 0));

    // After a pick the bar follows it.
    press(150, 100);
    move(210, 100);
    m_clicks.m_colours.clear();
    press(210, 100);
    // Row 100 of 200 is value 512, so red is 512 / 4 = 128 or 0x80. Half saturation halves that
    // for green and blue: 0x40.
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { Swatch::hsvToArgb(0, 512, 512, 10) }));
    EXPECT_EQ(m_clicks.m_colours[0], 0xFF804040u);
}

// The hue is passed in degrees with ten fraction bits, and the last argument, 10, is the number of
// fraction bits of saturation and value. The cases are the six sector borders, where one or two
// channels are full and the others empty.
TEST_F(ZENTVQHSVColourSwatchControl, HsvToArgbFollowsTheSixSectors)
{
    const struct {
        std::uint32_t hueDegrees;
        std::uint32_t expected;
    } cases[] = { { 0, 0xFFFF0000u }, { 60, 0xFFFFFF00u }, { 120, 0xFF00FF00u }, { 180, 0xFF00FFFFu },
        { 240, 0xFF0000FFu }, { 300, 0xFFFF00FFu } };
    for (const auto& c : cases) {
        // Saturation one exactly, so that p is 0.
        EXPECT_EQ(Swatch::hsvToArgb(c.hueDegrees << 10, 1024, 1023, 10), c.expected) << c.hueDegrees;
    }
    // With saturation 0 the hue has no influence, so an arbitrary one must give pure grey: 512
    // becomes 128 in all three channels.
    EXPECT_EQ(Swatch::hsvToArgb(12345, 0, 1023, 10), white);
    EXPECT_EQ(Swatch::hsvToArgb(12345, 0, 512, 10), 0xFF808080u);
    // A value or saturation out of range does not spill into another channel.
    EXPECT_EQ(Swatch::hsvToArgb(0, 1024, 1024, 10), 0xFFFF0000u);
    EXPECT_EQ(Swatch::hsvToArgb(0, 2000, -5, 10), opaqueBlack);
}

TEST_F(ZENTVQHSVColourSwatchControl, DoubleClicksCycleTheSixteenTransforms)
{
    doubleClick();
    EXPECT_EQ(m_swatch->getView().transformMode, 1);
    doubleClick(ZENTMouseEvent::buttonRight);
    EXPECT_EQ(m_swatch->getView().transformMode, 1);
    // One double click has already been made, so fifteen more complete the sixteen and wrap the
    // mode from 15 to 0. The right double click in between does not count.
    for (int i = 0; i < 15; ++i) {
        doubleClick();
    }
    EXPECT_EQ(m_swatch->getView().transformMode, 0);
    // Drops whatever was recorded during the double clicks, so that the comparison below sees this
    // one press alone.
    m_clicks.m_colours.clear();
    press(150, 100);
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { 0xFFFF7F7Fu }));
}

TEST_F(ZENTVQHSVColourSwatchControl, TransformsFollowTheirFormulas)
{
    // In these numbers 1024 stands for one: c is 1, z is 0.5 + 0.25i and k is 0.5 + 0.5i. Mode 3,
    // for example, gives (-0.5 + 0.25i)(0.5 + 0.25i) = -0.3125, stored as (-320, 0).
    const C c(1024, 0);
    const C z(512, 256);
    const C k(512, 512);
    // The expected values are built with the same fixed-point operators in the same order as the
    // formulas, so the comparisons can be exact. Regrouping a formula could change its rounding
    // and break the equality.
    EXPECT_EQ(Swatch::transform(z, 0, c), z);
    EXPECT_EQ(Swatch::transform(z, 1, c), (z - c) / (z + c));
    EXPECT_EQ(Swatch::transform(z, 3, c), (z - c) * z);
    EXPECT_EQ(Swatch::transform(z, 6, c), z + c / z);
    EXPECT_EQ(Swatch::transform(z, 12, c), exp(z - c) / z);
    // Modes 11 and 4 share this intermediate value; mode 4 is c divided by the whole result of
    // mode 11.
    const C w = exp(z - k) / z;
    EXPECT_EQ(Swatch::transform(z, 11, c), w * w + c / w);
    EXPECT_EQ(Swatch::transform(z, 4, c), c / (w * w + c / w));
    // A mode outside the sixteen behaves like mode 0 and returns the point unchanged.
    EXPECT_EQ(Swatch::transform(z, 99, c), z);
    // Failed norm tests leave (0, 0): at z = 0 nothing divides.
    for (const std::int32_t mode : { 4, 5, 6, 8, 9, 11, 12, 13 }) {
        EXPECT_EQ(Swatch::transform(C(0, 0), mode, c), C(0, 0)) << mode;
    }
    // Here z is -c, so the denominator z + c of mode 1 is zero although z itself is not.
    EXPECT_EQ(Swatch::transform(C(-1024, 0), 1, c), C(0, 0));
}

TEST_F(ZENTVQHSVColourSwatchControl, WheelStepsZoomAboutTheMouseWithinTheirBounds)
{
    // Over the value bar the wheel does nothing.
    move(210, 100);
    wheel(-1);
    EXPECT_EQ(m_swatch->getView().zoom, 65536);

    move(150, 100);
    wheel(-1);
    // One step is 4096, a sixteenth of the starting zoom. The point under the mouse becomes the
    // focus, which stays in place while the rest scales around it.
    EXPECT_EQ(m_swatch->getView().zoom, 65536 + 4096);
    EXPECT_EQ(m_swatch->getView().zoomFocus, ZENTPoint2(150, 100));
    // Without a bound this would reach 69632 + 819200 = 888832; the zoom stops at 524287, just
    // under eight times the starting zoom.
    wheel(-200);
    EXPECT_EQ(m_swatch->getView().zoom, 524287);
    wheel(1);
    EXPECT_EQ(m_swatch->getView().zoom, 524287 - 4096);
    // 200 steps are worth 819200, more than the 520191 left, so the zoom runs into its lower bound
    // and must stay at 0 and not go negative.
    for (int i = 0; i < 200; ++i) {
        wheel(1);
    }
    EXPECT_EQ(m_swatch->getView().zoom, 0);

    // At zoom 0 every wheel pixel shows the colour at the focus.
    drawControl(*m_swatch);
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_swatch->getRenderSurface());
    for (std::int32_t y = 0; y < 200; y += 7) {
        for (std::int32_t x = 0; x < 200; x += 7) {
            ASSERT_EQ(rgb(picture.at(x, y)), rgb(0xFFFF7F7Fu)) << x << ", " << y;
        }
    }
}

TEST_F(ZENTVQHSVColourSwatchControl, ALeftDragPansOnlyWhileOverTheWheel)
{
    // Sets the starting point without a button. The pan grows by the distance from the previous
    // move, so a drag needs a known last position.
    move(100, 100);
    move(110, 100, ZENTMouseEvent::buttonLeft);
    // (65536 x 10) / (320 / 2) >> 6, in the control's size.
    EXPECT_EQ(m_swatch->getView().panOffset, ZENTPoint2(64, 0));
    move(110, 90, ZENTMouseEvent::buttonLeft);
    // (65536 x -10) / 100 >> 6 floors.
    EXPECT_EQ(m_swatch->getView().panOffset, ZENTPoint2(64, -103));
    // The mouse is now over the value bar and then over the swatch. With the left button still
    // held the pan stays as it was, while the hover region goes on following the mouse.
    move(250, 90, ZENTMouseEvent::buttonLeft);
    move(280, 50, ZENTMouseEvent::buttonLeft);
    EXPECT_EQ(m_swatch->getView().panOffset, ZENTPoint2(64, -103));
    EXPECT_EQ(m_swatch->getView().hoverRegion, 2);

    // The panned plane: the centre now shows -pan.
    std::int32_t hue = 0;
    std::int32_t saturation = 0;
    m_swatch->pointToHueSaturation(ZENTPoint2(100, 100), hue, saturation);
    // The centre maps to (-64, 103), whose length is about 121.3; the control truncates it to 121.
    EXPECT_EQ(saturation, static_cast<std::int32_t>(std::sqrt(64.0 * 64 + 103.0 * 103)));
    // Down and to the left: about 121.85 degrees.
    const double angle = std::atan2(103.0, -64.0);
    EXPECT_EQ(hue, static_cast<std::int32_t>(angle * 1024 * 360.0 / (2 * std::numbers::pi)));
}

TEST_F(ZENTVQHSVColourSwatchControl, ARightDragSetsTheParameter)
{
    // From a quarter of the wheel (50, 50), in halves of 100 pixels.
    move(150, 50, ZENTMouseEvent::buttonRight);
    EXPECT_EQ(m_swatch->getView().parameter, C(1024, 0));
    move(50, 100, ZENTMouseEvent::buttonRight);
    EXPECT_EQ(m_swatch->getView().parameter, C(0, 512));
    // The zoom scales it.
    move(150, 100);
    // Sixteen steps of 4096 take the zoom from 65536 to exactly 0 and eight steps back make it
    // 32768, one half. The drag to (0, 0) is then -0.5 x 0.5 = -0.25 on each axis, or -256.
    wheel(16);
    EXPECT_EQ(m_swatch->getView().zoom, 0);
    wheel(-8);
    move(0, 0, ZENTMouseEvent::buttonRight);
    EXPECT_EQ(m_swatch->getView().parameter, C(-256, -256));
    // Left and right together do neither.
    move(150, 150, ZENTMouseEvent::buttonLeft | ZENTMouseEvent::buttonRight);
    EXPECT_EQ(m_swatch->getView().parameter, C(-256, -256));
    EXPECT_EQ(m_swatch->getView().panOffset, ZENTPoint2(0, 0));
}

TEST_F(ZENTVQHSVColourSwatchControl, EscapeTimeModesShowSaturatedHuesWhereTheyEscape)
{
    for (const std::int32_t mode : { 14, 15 }) {
        SCOPED_TRACE(mode);
        // Each double click advances the mode by one through a cycle of sixteen, so the loop
        // reaches any mode from any other.
        while (m_swatch->getView().transformMode != mode) {
            doubleClick();
        }
        std::int32_t hue = 0;
        std::int32_t saturation = 0;
        // The corners escape.
        for (const ZENTPoint2& corner : { ZENTPoint2(0, 0), ZENTPoint2(199, 0), ZENTPoint2(0, 199) }) {
            m_swatch->pointToHueSaturation(corner, hue, saturation);
            EXPECT_EQ(saturation, 1023);
        }
        // The centre stays bounded, near 0.
        m_swatch->pointToHueSaturation(ZENTPoint2(100, 100), hue, saturation);
        EXPECT_LT(saturation, 64);
        drawControl(*m_swatch);
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_swatch->getRenderSurface());
        // The drawn pixel must equal the colour picking would give at the same point, alpha
        // included.
        EXPECT_EQ(picture.at(0, 0), colourAt(*m_swatch, 0, 0));
        // Fully saturated: one channel full, one empty.
        const std::uint32_t corner = rgb(picture.at(0, 0));
        const std::uint32_t channels[] = { corner >> 16, (corner >> 8) & 0xFF, corner & 0xFF };
        EXPECT_EQ(*std::max_element(std::begin(channels), std::end(channels)), 0xFFu);
        // A saturation of 1023 is one short of full, yet the lowest channel still comes out as 0:
        // 1023 x 1 / 1024 truncates to nothing.
        EXPECT_EQ(*std::min_element(std::begin(channels), std::end(channels)), 0u);
        EXPECT_EQ(picture.at(100, 100), colourAt(*m_swatch, 100, 100));
    }
}

TEST_F(ZENTVQHSVColourSwatchControl, StronglyPannedTransformsKeepHueAndSaturationInRange)
{
    // A small wheel of 20 x 20, panned by moves far from the last position
    // (the 32-bit pan step wraps), in every mode.
    Swatch* small = addControl<Swatch>(ZENTSize2(30, 20));
    for (const std::int32_t from : { -2000, -100000, 50000, 3000000 }) {
        // The first move places the mouse far outside, the second brings it back onto the wheel
        // with the left button down, so the whole distance becomes one pan step. From -100000 that
        // is 100019 x 65536, far beyond 32 bits.
        move(*small, from, 10);
        move(*small, 19, 10, ZENTMouseEvent::buttonLeft);
        for (std::int32_t mode = 0; mode < 16; ++mode) {
            for (std::int32_t y = 0; y < 20; ++y) {
                for (std::int32_t x = 0; x < 20; ++x) {
                    std::int32_t hue = -1;
                    std::int32_t saturation = -1;
                    small->pointToHueSaturation(ZENTPoint2(x, y), hue, saturation);
                    ASSERT_TRUE(saturation >= 0 && saturation <= 1023) << mode << ": " << saturation;
                    ASSERT_TRUE(hue >= 0 && hue < 360 * 1024) << mode << ": " << hue;
                }
            }
            drawControl(*small);
            // Moves on to the next mode. Sixteen of these bring the control back to mode 0 before
            // the next starting position, while the pan keeps adding up.
            small->mouseButton(ZENTMouseEvent(
                small, ZENTMouseEvent::actionDoubleClick, ZENTMouseEvent::buttonLeft, 0, ZENTPoint2(1, 1), 0, false));
        }
    }
    // Makes sure the moves did pan the plane; otherwise the loops above would have checked just
    // the unpanned one.
    EXPECT_NE(small->getView().panOffset, ZENTPoint2(0, 0));
}

TEST_F(ZENTVQHSVColourSwatchControl, TinyWheelsAndShrunkSurfacesDrawSafely)
{
    // A wheel of one pixel is not drawn (its mapping would divide by 0).
    Swatch* tiny = addControl<Swatch>(ZENTSize2(3, 1));
    // A marker colour, so that the check after drawing can tell that the pixel was overwritten.
    tiny->getRenderSurface()->clear(0xFF123456u);
    drawControl(*tiny);
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*tiny->getRenderSurface());
    EXPECT_NE(rgb(picture.at(0, 0)), 0x123456u); // cleared, not coloured
    EXPECT_EQ(picture.at(0, 0), WinVQRenderTest::readPixels(*tiny->getRenderSurface()).at(0, 0));
    m_clicks.listenTo(tiny->getColourSignal());
    m_clicks.m_colours.clear();
    mouse(*tiny, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, 0);
    EXPECT_EQ(m_clicks.m_colours, (std::vector<std::uint32_t> { white }));

    // The areas keep their size after the surface shrinks; drawing stays
    // inside the surface.
    m_swatch->sizeChanged(ZENTSize2(120, 50));
    ASSERT_EQ(m_swatch->getRenderSurface()->getSize(), ZENTSize2(120, 50));
    EXPECT_EQ(m_swatch->getWheelRect().getdX(), 200);
    drawControl(*m_swatch);
    const WinVQRenderTest::Picture shrunk = WinVQRenderTest::readPixels(*m_swatch->getRenderSurface());
    EXPECT_EQ(shrunk.at(119, 49), colourAt(*m_swatch, 119, 49));
}

TEST_F(ZENTVQHSVColourSwatchControl, TheSwatchShowsTheColourUnderTheMouse)
{
    drawControl(*m_swatch);
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(300, 100), white);
    move(150, 100);
    move(150, 100);
    drawControl(*m_swatch);
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(300, 100), 0xFFFF7F7Fu);
    // Row 100 of the bar stands for value 512. Nothing has been pressed, so hovering over the
    // wheel before has not changed the hue and saturation the bar works with.
    move(210, 100);
    drawControl(*m_swatch);
    // The picked hue and saturation (none yet: the corner) at half value.
    EXPECT_EQ(WinVQRenderTest::readPixels(*m_swatch->getRenderSurface()).at(300, 100),
        Swatch::hsvToArgb(hue225Top, 1023, 512, 10));
}

TEST_F(ZENTVQHSVColourSwatchControl, ThePictureOfTheWheelInModeZero)
{
    drawControl(*m_swatch);
    const outside::bmp::Image image = saveAndReadControl(*m_swatch, "hsv-swatch.bmp");
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(rgb(image.at(100, 100)), rgb(white));
    // The press comes after the picture was saved, so the colour it fires is compared with pixels
    // drawn before any pick.
    press(150, 100);
    ASSERT_EQ(m_clicks.m_colours.size(), 1u);
    EXPECT_EQ(rgb(image.at(150, 100)), rgb(m_clicks.m_colours[0]));

    // Near the rim at 0, 120 and 240 degrees (clockwise on the screen),
    // against the textbook formulas.
    for (const double degrees : { 0.0, 120.0, 240.0 }) {
        SCOPED_TRACE(degrees);
        const double radians = degrees * std::numbers::pi / 180.0;
        const auto x = static_cast<std::int32_t>(std::lround(100 + 97 * std::cos(radians)));
        const auto y = static_cast<std::int32_t>(std::lround(100 + 97 * std::sin(radians)));
        // Both divisions are done in integers, cutting off fractions in the same way as a
        // fixed-point mapping. At 0 degrees x is 197, so re is 97 x 1024 / 100 = 993 and the
        // saturation is about 0.97, just inside the rim.
        const double re = (x - 100) * 1024 / 100;
        const double im = (y - 100) * 1024 / 100;
        double hue = std::atan2(im, re) * 180.0 / std::numbers::pi;
        // atan2 answers from -180 to 180 degrees, so the point at 240 comes back near -120 and is
        // shifted by a full turn for referenceHsv.
        hue = hue < 0 ? hue + 360.0 : hue;
        const double saturation = std::min(std::sqrt(re * re + im * im), 1023.0) / 1024.0;
        const std::uint32_t expected = referenceHsv(hue, saturation, 1023.0 / 1024.0);
        EXPECT_TRUE(channelsNear(rgb(image.at(x, y)), expected, 3))
            << std::hex << rgb(image.at(x, y)) << " against " << expected;
        // The bit position of the channel that should be full: red at 0 degrees, green at 120,
        // blue at 240.
        const std::uint32_t dominant = degrees == 0.0 ? 16 : degrees == 120.0 ? 8 : 0;
        EXPECT_GE((rgb(image.at(x, y)) >> dominant) & 0xFF, 0xFEu);
    }
    // The value bar: black at the top, the corner's hue toward the bottom.
    EXPECT_EQ(rgb(image.at(230, 0)), 0u);
    // The picture was drawn before the press above, so the bar still uses the hue of the corner
    // (0, 0).
    EXPECT_EQ(rgb(image.at(230, 199)), rgb(Swatch::hsvToArgb(hue225Top, 1023, 1024 * 199 / 200, 10)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
