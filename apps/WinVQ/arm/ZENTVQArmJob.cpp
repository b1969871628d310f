/*
 * Passes report lines to one process-wide callback held in an atomic, and sends the closing
 * calibration status when the guard is destroyed.
 */
#include "ZENTVQArmJob.h"

#include <atomic>

namespace {

std::atomic<ArmMessageCallback> g_forwardedMessage { nullptr };

} // namespace

void forwardArmMessage(const ZENTString& text)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // stores a new one in between.
    if (const ArmMessageCallback callback = g_forwardedMessage.load()) {
        callback(text, false);
    }
}

void discardArmMessage(const ZENTString&) { }

void setForwardedArmMessageCallback(ArmMessageCallback callback)
{
    g_forwardedMessage.store(callback);
}

ArmCalibrationGuard::~ArmCalibrationGuard()
{
    if (m_status == nullptr) {
        return;
    }
    ArmCalibrationStatus status;
    status.finished = true;
    status.succeeded = m_succeeded;
    // A destructor never throws: a failing callback loses the report only.
    try {
        m_status(status);
    } catch (...) {
    }
}
