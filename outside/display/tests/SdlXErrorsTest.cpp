// The X server's errors while SDL2 runs on X11: reported, and the program
// goes on (Xlib's own handler would end it). Compiled alone: Xlib's macros
// clash with other sources.
#include "DisplayProblems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Xlib last: its macros (None, Bool) would spoil the headers above.
#include "SdlXErrors.h"

#include <X11/Xproto.h>

namespace {

namespace display = outside::display;

TEST(SdlXErrors, AnErrorIsReportedWithItsRequestAndResourceAndXlibGoesOn)
{
    std::vector<std::string> reported;
    display::setProblemReporter([&reported](const std::string& text) { reported.push_back(text); });
    XErrorEvent error {};
    error.error_code = BadWindow;
    error.request_code = X_SendEvent;
    error.resourceid = 0x2a00007;
    error.serial = 4303;
    const int answer = display::sdl::reportXError(nullptr, &error);
    display::setProblemReporter({});
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(reported.size(), 1u);
    const std::string& text = reported.front();
    EXPECT_NE(text.find("X error 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("request 25.0 "), std::string::npos) << text;
    EXPECT_NE(text.find("0x2a00007"), std::string::npos) << text;
}

TEST(SdlXErrors, TheReportingHandlerReplacesXlibsOwn)
{
    const XErrorHandler before = XSetErrorHandler(nullptr);
    display::sdl::installXErrorHandler();
    const XErrorHandler installed = XSetErrorHandler(before);
    EXPECT_EQ(installed, &display::sdl::reportXError);
}

} // namespace
