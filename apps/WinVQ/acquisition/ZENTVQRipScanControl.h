#pragma once

// The scan protocol with the robot controller of position-capture device 3,
// over the robot link. For each numbered route the scanner asks for the
// route's geometry (RTQ, answered by RTI), sends the robot to the route's
// start (INI), waits for RDY, runs the route (RUN), may pause (PAU) and
// continue (CNT) it, and learns from FIN that the route is complete; the
// conversation ends with the unframed termination text.
//
// States: 0 not connected, 1 connected with no route under way, 2 route
// initialised (travelling to its start), 3 waiting at the start, 4 running,
// 5 paused.
//
// Owned by the robot position map, which drives it one step per raw scan
// record on the board's data path; one call at a time, no lock. Owns the
// link and the reply stop-watch. Destroying it sends the termination text
// (errors ignored).

#include "ZENTObject.h"
#include "ZENTString.h"
#include "ZENTVQRipLowLevel.h"

#include <array>
#include <cstdint>

class ZENTTimer;

class ZENTVQRipScanControl : public ZENTObject {
public:
    enum State : std::int32_t {
        stateNotConnected = 0,
        stateConnected = 1,
        stateInitialised = 2,
        stateWaitingAtStart = 3,
        stateRunning = 4,
        statePaused = 5,
    };

    // How long initRoute waits for the route information, in milliseconds.
    static constexpr std::int32_t routeInformationTimeout = 5000;
    // The bytes of the route information that are read.
    static constexpr std::uint32_t routeInformationBufferSize = 1000;
    static constexpr std::size_t routeInformationCount = 13;
    using RouteInformation = std::array<double, routeInformationCount>;

    ZENTVQRipScanControl();
    ~ZENTVQRipScanControl() override;
    ZENTVQRipScanControl(const ZENTVQRipScanControl&) = delete;
    ZENTVQRipScanControl& operator=(const ZENTVQRipScanControl&) = delete;

    // Connects the link; state 1.
    void connect(const ZENTString& address, int port);
    // Queries route `route` and sends the robot to its start (state 2).
    // An error reply to the query ends the conversation (termination sent,
    // state 0) and returns false. Throws "RIP timeout waiting for RTI",
    // "RIP Robot did not reply to RTQ with RTI" and "RIP Robot RTI did not
    // contain enough numbers" (13 finite numbers are needed); the link's
    // exceptions pass on; the state stays as it was.
    bool initRoute(std::int32_t route);
    // Runs the route; state 4.
    void run();
    // Pauses a running route (state 5) or continues a paused one (state 4);
    // anything else does nothing.
    void setPaused(bool paused);
    // In states 2 and 4, takes at most one controller message: RDY gives
    // state 3, FIN state 1, others are ignored.
    void poll();
    // Sends the termination text (errors ignored) and closes; state 0.
    void terminate();
    void setIsLogging(bool logging);

    double getAngle() const { return m_angle; }
    double getStartX() const { return m_startX; }
    double getStartY() const { return m_startY; }
    std::int32_t getState() const { return m_state; }
    std::int32_t getRoute() const { return m_route; }

    // Reads the route information pattern "RTI %lf %lf,%lf,...,%lf" (13
    // numbers, the last twelve separated by commas with optional white
    // space before each number) from at most routeInformationBufferSize - 1
    // bytes of the message's UTF-8 form, in the C locale. Returns how many
    // numbers were read, in order, up to the first that is missing or not
    // finite; the message is good only when that is all 13.
    static std::size_t readRouteInformation(const ZENTString& message, RouteInformation& numbers);

private:
    void sendRouteCommand(const char16_t* word);
    void log(const ZENTString& text) const;

    ZENTVQRipLowLevel m_link;
    std::int32_t m_state = stateNotConnected;
    ZENTTimer* m_stopWatch = nullptr; // owned
    bool m_logging = false;
    double m_angle = 0.0; // radians
    double m_startX = -1.0; // metres
    double m_startY = -1.0; // metres
    std::int32_t m_route = -1;
};
