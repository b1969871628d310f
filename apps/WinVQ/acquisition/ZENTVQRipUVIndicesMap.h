#pragma once

// The position map of position-capture device 3: a robot controller ("RIP")
// carries the probe along straight numbered routes in the plane of the scan
// image. While a scan runs the map drives the robot protocol one step per
// raw scan record: it connects, asks for each route's start and direction,
// zeroes the board's encoder when the probe waits at the start, runs the
// route, and places every A-scan recorded while the robot runs. The encoder
// count gives the distance along the route, the route's start, direction
// and the robot-to-probe-centre offset give the B-scan's cell, and the
// element pitch spreads the B-scan's A-scans across the route. Records taken
// in any other state place nothing.
//
// The scan ends when the controller refuses the next route, when a robot
// step fails (a message "Scan aborted. " and the reason is shown later from
// the main window's timer), or when the board refuses the configured B-scan
// rate; the board sees it through isScanFinished and calls stopScan, which
// ends the conversation.
//
// The controller's address, port and the rest of the set-up come from the
// [RIP] section of the scan configuration settings file. The protocol has no
// peer authentication: whatever answers at that address is trusted.
//
// Threads: setRawScan (with the robot steps) runs on the board's data path
// and settingChanged on its settings path; both talk to the controller, and
// the board never calls them at the same time. No lock of its own.

#include "ZENTString.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQRipScanControl.h"

#include <cstdint>

class ZENTVQRipUVIndicesMap : public ZENTVQBScanUVIndicesMap {
public:
    // Settings the map reads.
    static constexpr std::int32_t calibrationIndex = 5; // EncoderCalibrationForward
    static constexpr std::int32_t encoderInputIndex = 6; // EncoderInputNumber
    static constexpr std::int32_t elementPitchIndex = 10; // ElementPitchAbsolute
    static constexpr std::int32_t reverseIndex = 12; // ReverseScanningDirection
    static constexpr std::int32_t numberOfElementsIndex = 41; // NumberArrayElements
    static constexpr std::int32_t heightIndex = 2972;
    static constexpr std::int32_t crawlerRouteIndex = 2978;
    static constexpr std::int32_t pitchVIndex = 2991;
    static constexpr std::int32_t configurationFileIndex = 3000; // the C-scan mirror of PersistArm
    static constexpr std::uint32_t triggerExternalSync = 3;

    ZENTVQRipUVIndicesMap();
    ~ZENTVQRipUVIndicesMap() override;

    // Reads the robot configuration and the scan's settings, programs
    // external-sync triggering (a refusal throws
    // "ZENTVQRipUVIndicesMap::startScan TN_SetTriggerSelect fail") and the
    // B-scan rate (a refusal shows ".ini file RIP BScanRepRate Is Too high"
    // later and finishes the scan). The robot is not contacted here.
    void startScan() override;
    // Software triggering, not scanning, conversation ended.
    void stopScan() override;
    // Nothing: the settings are read when a scan starts.
    void init() override;
    // Places the record's A-scans while the robot runs a route, then takes
    // one step of the robot protocol. A record without the encoder's value
    // throws "RawScan_ExtractEncoderValue failed".
    void setRawScan(RawScan& record) override;
    // CScanState (Shared) pauses and continues the route; while paused the
    // board fires one B-scan a second.
    void settingChanged(const ZENTVQSetting& setting) override;
    bool isScanFinished() override { return m_finished; }
    std::uint32_t getNumberOfElements() override { return m_numberOfElements; }
    double getBScanRate() override { return double(m_bScanRate); }

    // Reads [RIP] of the scan configuration settings file. A file that is
    // missing throws "File <path> not found"; a missing section or key
    // throws from the INI reader (the keys read before it keep their
    // values).
    void loadRipConfiguration();
    // One step of the robot protocol: poll, then connect, query and map
    // the next route, or zero the encoder and run, as the state asks. Every
    // ZENTException ends the scan with the message "Scan aborted. " and its
    // text.
    void robotStep();
    // The cells per count and per element and the offsets of the route the
    // controller just described. Axes mode 0 keeps the robot's axes, 1
    // swaps and mirrors them; any other throws
    // "Invalid \"RIP\", \"AxesMode\" in .ini file".
    void computeRouteMapping();

    ZENTVQRipScanControl& getScanControl() { return m_scanControl; }
    std::int32_t getRoute() const { return m_route; }
    double getUCellsPerCount() const { return m_uCellsPerCount; }
    double getVCellsPerCount() const { return m_vCellsPerCount; }
    double getUCellsPerElement() const { return m_uCellsPerElement; }
    double getVCellsPerElement() const { return m_vCellsPerElement; }
    std::int32_t getUOffset() const { return m_uOffset; }
    std::int32_t getVOffset() const { return m_vOffset; }
    std::int32_t getEncoderInput() const { return m_encoderInput; }
    const ZENTString& getAddress() const { return m_address; }
    std::int32_t getPort() const { return m_port; }
    bool getIsLinkLogging() const { return m_linkLogging; }
    std::int32_t getAxesMode() const { return m_axesMode; }
    bool getIsScanning() const { return m_scanning; }
    bool getIsRateLowered() const { return m_rateLowered; }

    // A product of the map's arithmetic as a 32-bit cell: truncated towards
    // zero, clamped to the 32-bit range, 0 for a value that is not a number.
    static std::int32_t toCell(double value);

private:
    void abortScan(ZENTException* exception);

    std::int32_t m_route = -1;
    double m_uCellsPerCount = 1.0;
    double m_vCellsPerCount = 1.0;
    double m_uCellsPerElement = 1.0;
    double m_vCellsPerElement = 0.0;
    std::int32_t m_uOffset = 0;
    std::int32_t m_vOffset = 0;
    std::int32_t m_bScanRate = 30; // B-scans per second
    std::uint32_t m_numberOfElements = 1;
    std::int32_t m_encoderInput = 0;
    bool m_reverse = false;
    std::int32_t m_imageWidth = 1; // cells
    std::int32_t m_imageHeight = 1; // cells
    bool m_finished = false;
    bool m_scanning = false;
    ZENTVQRipScanControl m_scanControl;
    ZENTString m_address { "127.0.0.1" };
    std::int32_t m_port = 5000;
    bool m_linkLogging = false;
    double m_probeCentreU = 0.0; // cells
    double m_probeCentreV = 0.0; // cells
    std::int32_t m_scanAreaOriginU = 0;
    std::int32_t m_scanAreaOriginV = 0;
    std::int32_t m_axesMode = 0;
    bool m_rateLowered = false;
};
