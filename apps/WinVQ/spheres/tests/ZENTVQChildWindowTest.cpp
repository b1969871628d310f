// The sphere child window's two-part title and its placement from the
// system INI file, stretched on screens wider than 4:3.
#include "ZENTGizmoTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTVQChildWindow.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQToolkitTest;

// Turns a ZENTString into a std::string so that a failed comparison prints readable text.
std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

class ZENTVQChildWindowTest : public GizmoFixture { };

TEST_F(ZENTVQChildWindowTest, TheTitleIsTheNameAColonTwoBlanksAndTheTitleAlsoWhenAPartIsEmpty)
{
    screenOf(1024, 768);
    ZENTVQChildWindow window;
    window.setName(ZENTString("AScan"));
    // The colon and both blanks stand even before a title has been set.
    EXPECT_EQ(toStd(window.getTitle()), "AScan:  ");
    window.setTitle(ZENTString("scan7.cscan.tif"));
    EXPECT_EQ(toStd(window.getTitle()), "AScan:  scan7.cscan.tif");
    window.setName(ZENTString(""));
    EXPECT_EQ(toStd(window.getTitle()), ":  scan7.cscan.tif");
    // getTitleText gives the second part as it was set, without name or separator.
    EXPECT_EQ(toStd(window.getTitleText()), "scan7.cscan.tif");
}

TEST_F(ZENTVQChildWindowTest, ALocationIsStretchedOnlyOnScreensWiderThanFourToThree)
{
    // The stretch is the screen's ratio over 4:3, applied to X and width alone. For 1920 x 1080 it
    // is 1.7778 / 1.3333 = 1.3333, so a width of 800 gives 1066.67, cut to 1066. For 1280 x 1024
    // it would be 0.9375, and a factor below 1 is not applied.
    const struct {
        int width;
        int height;
        const char* value;
        ZENTPoint2 location;
        ZENTSize2 size;
    } cases[] = {
        { 1024, 768, "10,20,300,200", ZENTPoint2(10, 20), ZENTSize2(300, 200) },
        { 1920, 1080, "0,0,800,600", ZENTPoint2(0, 0), ZENTSize2(1066, 600) },
        { 1920, 1080, "30,5,90,7", ZENTPoint2(40, 5), ZENTSize2(120, 7) },
        { 1280, 1024, "100,50,640,480", ZENTPoint2(100, 50), ZENTSize2(640, 480) }, // 5:4: left alone
        { 1920, 1080, "-30, 5, 90,7", ZENTPoint2(-40, 5), ZENTSize2(120, 7) }, // truncated toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " on " + std::to_string(c.width) + " x " + std::to_string(c.height));
        ZENTPoint2 location;
        ZENTSize2 size;
        // No window is needed here: the screen size is passed in, and the section and key matter
        // only for the error text.
        ZENTVQChildWindow::computeLocation(
            ZENTString(c.value), ZENTSize2(c.width, c.height), ZENTString("S"), ZENTString("K"), location, size);
        EXPECT_EQ(location.getX(), c.location.getX());
        EXPECT_EQ(location.getY(), c.location.getY());
        EXPECT_EQ(size.getdX(), c.size.getdX());
        EXPECT_EQ(size.getdY(), c.size.getdY());
    }
}

TEST_F(ZENTVQChildWindowTest, AValueWithoutFourNumbersThrowsNamingTheSectionAndKey)
{
    // The values cover three numbers, no text, letters, a wrong separator and a blank before a
    // comma. A blank after a comma is accepted, as the case with negative X above shows.
    for (const char* value : { "10,20,300", "", "a,b,c,d", "10;20;300;200", "10,20,300 ,200" }) {
        SCOPED_TRACE(value);
        ZENTPoint2 location;
        ZENTSize2 size;
        try {
            ZENTVQChildWindow::computeLocation(ZENTString(value), ZENTSize2(1024, 768),
                ZENTString("FixedWindowLayouts"), ZENTString("TScanLayoutTScan"), location, size);
            // Reached only if the call returned normally, which is the failure looked for.
            ADD_FAILURE() << "no exception";
        } catch (ZENTException* e) {
            EXPECT_EQ(toStd(ZENTString(e->getText())),
                "Invalid window location coordinates in [FixedWindowLayouts] TScanLayoutTScan");
            // The exception is thrown as a pointer, so the handler that catches it has to delete
            // it.
            delete e;
        }
    }
}

TEST_F(ZENTVQChildWindowTest, APlacementFromTheSystemINIFileMovesAndSizesTheWindow)
{
    // On a 4:3 screen nothing is stretched, so the window must take the four numbers unchanged.
    screenOf(1024, 768);
    // setLocationFromINI gets just a section and a key; it finds the values because they are put
    // into this shared instance first.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setString(ZENTString("TestLayouts"), ZENTString("AScanView"), ZENTString("10,20,300,200"));
    ini->setString(ZENTString("TestLayouts"), ZENTString("Short"), ZENTString("10,20,300"));
    ZENTVQChildWindow window;
    window.setLocationFromINI(ZENTString("TestLayouts"), ZENTString("AScanView"));
    EXPECT_EQ(window.getLocation().getX(), 10);
    EXPECT_EQ(window.getLocation().getY(), 20);
    EXPECT_EQ(window.getWindowSize().getdX(), 300);
    EXPECT_EQ(window.getWindowSize().getdY(), 200);
    // The value is refused before the window is touched.
    EXPECT_ZENT_THROW(window.setLocationFromINI(ZENTString("TestLayouts"), ZENTString("Short")), ZENTException);
    // The window stays where it was.
    EXPECT_EQ(window.getLocation().getX(), 10);
}

} // namespace

} // namespace WINVQ_TEST_FILE
