/*
 * Carries on a conversation of short text commands with a robot controller and keeps the state
 * that decides which step may come next. initRoute sends the query, waits for the reply, has
 * readRouteInformation parse its numbers, and orders the move to the route's start. After that
 * poll turns the controller's messages into state changes, while run and setPaused send commands
 * carrying the route number that initRoute stored, so a successful initRoute has to come first.
 * Refusals show as return values and states, broken replies as thrown ZENTException pointers.
 */
#include "ZENTVQRipScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTimer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::int32_t stopWatchMilliseconds = 0;

// The numbers of the route information the scan uses (0-based).
constexpr std::size_t startXNumber = 1;
constexpr std::size_t startYNumber = 2;
constexpr std::size_t angleNumber = 6;
constexpr std::size_t secondXNumber = 7;
constexpr std::size_t secondYNumber = 8;

// Spelt out because std::isspace follows the process's locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One number as "%lf" reads it: white space, then a sign and a decimal or
// hexadecimal number (or inf and nan), in the C locale whatever the
// process's locale is.
bool readNumber(const char*& p, const char* end, double& value)
{
    while (p < end && isSpace(*p)) {
        ++p;
    }
    // Sign and prefix are consumed on start, not on p, so a failed read leaves the caller's p
    // moved past white space only.
    const char* start = p;
    bool negative = false;
    // std::from_chars accepts neither a leading '+' nor a "0x" prefix, so both are taken off by
    // hand.
    if (start < end && (*start == '+' || *start == '-')) {
        negative = *start == '-';
        ++start;
    }
    // Hexadecimal numbers ("0x1.8p3") as well as decimal ones.
    std::chars_format format = std::chars_format::general;
    // A hexadecimal digit must follow the prefix: "0x1.8p3" gives 12, while "0xg" is read as the
    // decimal 0 and stops at the 'x'.
    if (end - start > 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(start[2]))) {
        format = std::chars_format::hex;
        start += 2;
    }
    // One sign is already gone, and std::from_chars would accept a '-' of its own, so without this
    // test "+-5" would pass as -5.
    if (start == end || *start == '+' || *start == '-') {
        return false;
    }
    const std::from_chars_result result = std::from_chars(start, end, value, format);
    if (result.ec == std::errc::invalid_argument || result.ptr == start) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    // Out of range is still a number read; it is refused as not finite.
    if (result.ec == std::errc::result_out_of_range) {
        // std::from_chars leaves value untouched on a range error, so the caller's starting 0.0
        // would otherwise pass as a good number.
        value = HUGE_VAL;
    }
    p = result.ptr;
    return true;
}

} // namespace

ZENTVQRipScanControl::ZENTVQRipScanControl()
    : m_stopWatch(createFromClassFactory<ZENTTimer>(globalClassFactory))
{
    m_stopWatch->unit = stopWatchMilliseconds;
}

ZENTVQRipScanControl::~ZENTVQRipScanControl()
{
    try {
        terminate();
    } catch (ZENTException* exception) {
        // Exceptions are thrown as pointers, so the catcher frees them; one leaving a destructor
        // would end the program.
        delete exception;
    } catch (...) {
    }
    delete m_stopWatch;
}

void ZENTVQRipScanControl::connect(const ZENTString& address, int port)
{
    m_link.connect(address, port);
    m_state = stateConnected;
}

bool ZENTVQRipScanControl::initRoute(std::int32_t route)
{
    ZENTString command;
    command.format(u"RTQ %d", route);
    if (m_link.sendCommand(command) != 0) {
        if (m_logging) {
            log(ZENTString(u"RIP: RTQ returned error - end of scan"));
        }
        m_link.sendTerminate();
        m_state = stateNotConnected;
        return false;
    }
    // Restarted after the query has gone out, so the limit covers the wait for the reply alone.
    // The caller is held here meanwhile.
    m_stopWatch->reset();
    ZENTString message;
    while (!m_link.receiveMessage(message)) {
        if (m_stopWatch->hasElapsed(routeInformationTimeout)) {
            throw new ZENTException("RIP timeout waiting for RTI");
        }
    }
    // The first message to arrive has to be the reply; a different word is not skipped but ends
    // the attempt.
    if (message.left(3) != u"RTI") {
        throw new ZENTException("RIP Robot did not reply to RTQ with RTI");
    }
    RouteInformation numbers {};
    const std::size_t count = readRouteInformation(message, numbers);
    // The numbers read go straight into the route, as far as they came.
    if (count > startXNumber) {
        m_startX = numbers[startXNumber];
    }
    if (count > startYNumber) {
        m_startY = numbers[startYNumber];
    }
    if (count > angleNumber) {
        m_angle = numbers[angleNumber];
    }
    // A reply with five numbers has by now replaced the start point but not the angle, and m_route
    // still names the previous route.
    if (count != routeInformationCount) {
        throw new ZENTException("RIP Robot RTI did not contain enough numbers");
    }
    if (m_logging) {
        double dx = numbers[secondXNumber] - m_startX;
        const double dy = numbers[secondYNumber] - m_startY;
        // Keeps the division below away from zero: dx 0 and dy 2 give atan(2000000), about 1.5708.
        // The result is only logged; m_angle comes from the reply.
        if (-0.000001 < dx && dx < 0.000001) {
            dx = 0.000001;
        }
        ZENTString text;
        text.format(u"RIP: Moving to start of route %d, start(%lf,%lf)  RTQ angle %lf Calc angle %lf\n", route,
            m_startX, m_startY, m_angle, std::atan(dy / dx));
        log(text);
    }
    command.format(u"INI %d", route);
    // Not sent through sendRouteCommand, which would use m_route before it is set below.
    m_link.sendCommand(command);
    m_state = stateInitialised;
    m_route = route;
    return true;
}

void ZENTVQRipScanControl::run()
{
    sendRouteCommand(u"RUN %d");
    m_state = stateRunning;
}

void ZENTVQRipScanControl::setPaused(bool paused)
{
    // Repeating the same request sends nothing, because the first one has already changed the
    // state.
    if (m_state == stateRunning && paused) {
        sendRouteCommand(u"PAU %d");
        m_state = statePaused;
    } else if (m_state == statePaused && !paused) {
        sendRouteCommand(u"CNT %d");
        m_state = stateRunning;
    }
}

void ZENTVQRipScanControl::poll()
{
    if (m_state != stateInitialised && m_state != stateRunning) {
        return;
    }
    ZENTString message;
    if (!m_link.receiveMessage(message)) {
        return;
    }
    // Three characters decide, so text after the word has no effect.
    const ZENTString word = message.left(3);
    if (word == u"RDY") {
        m_state = stateWaitingAtStart;
        if (m_logging) {
            log(ZENTString(u"RIP: Waiting at start of route\n"));
        }
    } else if (word == u"FIN") {
        m_state = stateConnected;
        if (m_logging) {
            log(ZENTString(u"RIP: Route complete\n"));
        }
    } else if (m_logging) {
        log(ZENTString(u"RIP: ignoring command ") + message + ZENTString(u"\n"));
    }
}

void ZENTVQRipScanControl::terminate()
{
    m_link.sendTerminate();
    m_state = stateNotConnected;
}

void ZENTVQRipScanControl::setIsLogging(bool logging)
{
    m_logging = logging;
    m_link.setIsLogging(logging);
}

std::size_t ZENTVQRipScanControl::readRouteInformation(const ZENTString& message, RouteInformation& numbers)
{
    // The message's UTF-8 form, cut to what the buffer holds.
    std::string text;
    message.toStdString(text);
    if (text.size() > routeInformationBufferSize - 1) {
        text.resize(routeInformationBufferSize - 1);
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    if (text.size() < 3 || std::memcmp(p, "RTI", 3) != 0) {
        return 0;
    }
    p += 3;
    std::size_t count = 0;
    while (count < routeInformationCount) {
        // The third number on are each preceded by a comma.
        if (count >= 2) {
            // The comma must follow the number directly, as white space is skipped only in front
            // of numbers. "RTI 5 1.5,2.5,3" returns 4, but "RTI 5 1.5 ,2.5" stops at 2.
            if (p == end || *p != ',') {
                break;
            }
            ++p;
        }
        double value = 0.0;
        if (!readNumber(p, end, value) || !std::isfinite(value)) {
            break;
        }
        numbers[count] = value;
        ++count;
    }
    return count;
}

void ZENTVQRipScanControl::sendRouteCommand(const char16_t* word)
{
    // The result is not looked at: a refused INI, RUN, PAU or CNT changes
    // nothing here.
    ZENTString command;
    // word is a format with one %d: route 5 turns "RUN %d" into "RUN 5".
    command.format(word, m_route);
    m_link.sendCommand(command);
}

void ZENTVQRipScanControl::log(const ZENTString& text) const
{
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, text.getWideString());
}
