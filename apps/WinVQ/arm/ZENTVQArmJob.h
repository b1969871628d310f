#pragma once

// What the arm configuration worker (ZENTVQArmConfig) and whoever starts its
// jobs (the 3D sphere) agree on: the job codes, the requests that carry a
// job's device and callbacks, the callbacks themselves, the progress record
// of the part calibration and its scope guard, and the two message sinks.
//
// Every callback is a plain function called on the job's thread; the
// functions take their own locks. The device is never owned by a request.

#include "ZENTString.h"

#include <cstdint>
#include <string>

class ZENTVQ3DPositionDevice;

enum class ArmJob : std::int32_t {
    PartCalibration = 0,
    ArmTest = 1,
    PartTest = 2,
    PsiZeroCalibration = 3,
};

// Progress and end of the part calibration. Indices count from 0. A
// progress report names the point about to be recorded; reset asks for
// point 0 to be shown again; finished ends the job with its result.
struct ArmCalibrationStatus {
    std::uint32_t pointIndex = 0;
    std::uint32_t collectionIndex = 0;
    std::uint32_t armPositionIndex = 0;
    std::uint32_t partPositionIndex = 0;
    bool finished = false;
    bool succeeded = false;
    bool reset = false;
};

// Shows text in the message area; clearFirst empties the area first, so an
// empty text with clearFirst true clears it.
using ArmMessageCallback = void (*)(const ZENTString& text, bool clearFirst);
// Called once when the arm test, the part test or the psi calibration ends.
using ArmFinishedCallback = void (*)();
// True once the operator has asked to cancel.
using ArmAbortQuery = bool (*)();
using ArmStatusCallback = void (*)(const ArmCalibrationStatus& status);
// The one-argument form through which the part calibration's steps report
// lines.
using ArmMessageSink = void (*)(const ZENTString& text);

// Job 0: calibrates every collection of a part.
struct CalibrationRequest {
    ZENTVQ3DPositionDevice* device = nullptr;
    // Mesh pitch of generated stock shapes, in mm.
    double pitch = 0.8;
    std::string partFile;
    std::string toolFile;
    bool isUltrasonicProbe = false;
    // Handed on to the stock-shape generators.
    std::uint32_t memoryAllowance = 0;
    // May be null: the job then shows nothing.
    ArmMessageCallback message = nullptr;
    ArmStatusCallback status = nullptr;
    ArmAbortQuery abortQuery = nullptr;
};

// Jobs 1 (arm test) and 3 (psi calibration); every field is required.
struct ArmJobRequest {
    ZENTVQ3DPositionDevice* device = nullptr;
    ArmMessageCallback message = nullptr;
    ArmFinishedCallback finished = nullptr;
    ArmAbortQuery abortQuery = nullptr;
};

// Job 2 (part test); every field is required.
struct PartTestRequest {
    ZENTVQ3DPositionDevice* device = nullptr;
    ArmMessageCallback message = nullptr;
    ArmFinishedCallback finished = nullptr;
    ArmAbortQuery abortQuery = nullptr;
    // The probe's element count.
    std::uint32_t numberOfElements = 0;
    std::string partFile;
};

// The part calibration's message sinks: forwardArmMessage hands the text,
// with clearFirst false, to the message callback of the running part
// calibration (none: nothing happens); discardArmMessage drops it.
void forwardArmMessage(const ZENTString& text);
void discardArmMessage(const ZENTString& text);
// Set by the part calibration on entry: the callback forwardArmMessage
// uses. One part calibration runs at a time in the process.
void setForwardedArmMessageCallback(ArmMessageCallback callback);

// Held by the part calibration for its whole run, so that every way out of
// the job (a return, an exception) reports finished exactly once: the
// destructor reports {0, 0, 0, 0, finished, succeeded = the flag, no reset}
// when a callback is set. The job sets the flag just before its normal end.
class ArmCalibrationGuard {
public:
    explicit ArmCalibrationGuard(ArmStatusCallback status)
        : m_status(status)
    {
    }
    ~ArmCalibrationGuard();

    ArmCalibrationGuard(const ArmCalibrationGuard&) = delete;
    ArmCalibrationGuard& operator=(const ArmCalibrationGuard&) = delete;

    void setSucceeded(bool succeeded) { m_succeeded = succeeded; }

private:
    ArmStatusCallback m_status;
    bool m_succeeded = false;
};
