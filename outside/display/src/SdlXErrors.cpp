// The X server's errors, reported instead of ending the program.
#include "DisplayProblems.h"

#include <cstdio>

// Xlib last: its macros would spoil the headers above.
#include "SdlXErrors.h"

namespace outside::display::sdl {

std::string describeXError(::Display* display, const XErrorEvent& error)
{
    // Both start empty and stay so without a display; an empty name also drops its parentheses
    // from the text below.
    char code[160] = "";
    char request[160] = "";
    if (display != nullptr) {
        XGetErrorText(display, error.error_code, code, sizeof code);
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(error.request_code));
        // The database is keyed by the request's decimal number; the empty default leaves the name
        // out when there is no entry.
        XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
    }
    char text[512];
    // Without names this reads, for example, "X error 3 in request 12.0 on resource 0x1a (serial
    // 7); ignored".
    std::snprintf(text, sizeof text, "X error %d%s%s%s in request %d.%d%s%s%s on resource 0x%lx (serial %lu); ignored",
        static_cast<int>(error.error_code), *code != '\0' ? " (" : "", code, *code != '\0' ? ")" : "",
        static_cast<int>(error.request_code), static_cast<int>(error.minor_code), *request != '\0' ? " (" : "", request,
        *request != '\0' ? ")" : "", static_cast<unsigned long>(error.resourceid), error.serial);
    return text;
}

int reportXError(::Display* display, XErrorEvent* error)
{
    if (error != nullptr) {
        reportProblem(describeXError(display, *error));
    }
    return 0;
}

void installXErrorHandler()
{
    // Xlib keeps one handler per process, so this replaces the current one.
    XSetErrorHandler(reportXError);
}

} // namespace outside::display::sdl
