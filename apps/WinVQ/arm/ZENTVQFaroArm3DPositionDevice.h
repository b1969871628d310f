#pragma once

// The arm position device over the measuring-arm library, loaded at run time
// from the program folder (libZENTFaroArm.so; for tests, from the folder
// WINVQ_PCI_SDK_DIR names instead) and driven through its one entry point
// with command records (ZENTFaroArm.h).
//
// Readings: in streamed mode (2) the library calls onArmReading on its own
// thread for every reading, which queues it in the packet pipe for
// getNextPosition; in polled mode (1) the device waits for the library's
// reading event and reads the shared record itself, which the button and
// point waits do every 100 ms. Orientations are Rz(first) Rx(second)
// Rz(third + psi delta) of the arm's three Euler angles; the psi delta of
// the arm comes from the [ArmPsiDeltas] section of WinVQArmConfig.ini in the
// product's all-users data folder and is read again on every connect.
//
// Threads: any thread may call any operation. One re-entrant device lock
// guards the device, the arm block and every use of the pipe; it is always
// taken before the pipe's own lock. Every wait on the reading event is
// bounded (getRecordEventTimeout), so a silent arm makes the waits fail
// instead of holding the device lock for ever. Disconnecting sends the
// library's close command after releasing the device lock, so that a
// reading callback waiting for that lock can finish and the library can
// stop its thread.
//
// Made through ZENTVQFaroArm3DPositionDeviceSingleton; the program keeps one
// device for its whole run.

#include "ZENTFaroArm.h"
#include "ZENTVQ3DPositionDevice.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ZENTMutex;
class ZENTMutexLock;
struct ZENTFaroArmPacket;
struct ZENTFaroArmRecord;

class ZENTVQFaroArm3DPositionDevice : public ZENTVQ3DPositionDevice {
public:
    ZENTVQFaroArm3DPositionDevice();
    ~ZENTVQFaroArm3DPositionDevice() override;

    ZENTVQFaroArm3DPositionDevice(const ZENTVQFaroArm3DPositionDevice&) = delete;
    ZENTVQFaroArm3DPositionDevice& operator=(const ZENTVQFaroArm3DPositionDevice&) = delete;

    bool connect(MessageCallback callback) override;
    bool disconnect() override;
    void setMessageCallback(MessageCallback callback) override;
    bool setMachineMode(std::int32_t mode) override;
    std::int32_t getMachineMode() override;
    bool waitForPosition(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::LinearMap& orientation, AbortQuery abort) override;
    bool waitForPositionAndAngles(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::Vector& angles, bool addPsiDelta, AbortQuery abort) override;
    bool getNextPosition(ZENT::Geometry::ThreeDimensional::Point& tip,
        ZENT::Geometry::ThreeDimensional::LinearMap& orientation, ZENTVQ3DPositionDevicePacketID& id) override;
    bool getIsConnected() override;
    std::uint32_t getNumberOfQueuedPositions() override;
    void flushQueue() override;
    std::int32_t getButtonState() override;
    bool waitForButtonPress(std::int32_t button, AbortQuery abort) override;
    void showArmDialog() override;
    std::string getArmIdentifier() override;

    // The longest wait for the arm's reading event, in milliseconds; a wait
    // that runs out counts as "no reading". For tests.
    static constexpr std::int32_t defaultRecordEventTimeout = 5000;
    static std::int32_t getRecordEventTimeout();
    static void setRecordEventTimeout(std::int32_t milliseconds);

private:
    bool openArmLibrary();
    void closeArmLibrary(ZENTMutexLock& lock);
    void loadPsiDelta();
    std::string getAllUsersDataFolder();
    std::string getProgramFolder();
    std::string getArmLibraryPath();

    void message(const char* text);
    // The entry point's result; 0 when no library is loaded.
    std::int32_t send(void* command);
    std::int32_t sendCode(std::int32_t code);
    // Clears the measurement record, marks it and hands it over.
    bool sendRecord(ZENTFaroArmReadingCallback callback);
    // True when the reading event is signalled within the time-out.
    bool waitForRecordEvent();
    // One phase of waitForButtonPress; false when the device stopped
    // polling (disconnected or no longer polled).
    bool runButtonPhase(std::int32_t wanted, AbortQuery abort, bool& met);

    MessageCallback m_messageCallback;
    std::atomic<bool> m_connected { false };
    std::int32_t m_machineMode = 0;
    ZENTMutex* m_lock; // owned
    // Serialises connect and disconnect; taken before the device lock.
    std::mutex m_connection;
};

// The library's reading callback (streamed mode), on the library's thread.
void onArmReading();
// The message callback that discards every text.
void ignoreMessage(const std::string& text);
