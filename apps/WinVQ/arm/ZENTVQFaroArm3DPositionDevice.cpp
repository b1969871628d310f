/*
 * Opens and closes the arm library, identifies the arm and switches it between polled and streamed
 * reading. The library, its entry point, the measurement record and the arm's details live in the
 * one block that getFaroArmBlock returns, while the device itself keeps the connection flag, the
 * mode and the lock. connect fills the block in a fixed order: library, entry point, open arm,
 * record, identifier and configuration path, and then the psi delta, which is looked up with the
 * last two. Apart from the final close, commands go through send, which answers 0 when there is no
 * entry point.
 */
#include "ZENTVQFaroArm3DPositionDevice.h"

#include "ZENTVQFaroArmDeviceInternal.h"

#include "IniFileSection.h"
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQWizardUtilities.h"

#include <cctype>
#include <cstring>
#include <exception>

namespace {

std::atomic<std::int32_t> g_recordEventTimeout { ZENTVQFaroArm3DPositionDevice::defaultRecordEventTimeout };

const char* const initialising = "Initialising arm...\n";
const char* const initialisationFailure = "Arm initialisation failure.\n";
const char* const psiWarning = "\nWARNING! Uninitialised psi zero-degree.\nPlease use ArmConfig option "
                               "\"Calculate psi zero degree\".\n";

std::string toStdString(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The model is told from the first letter of the arm's information text, in either case; an empty
// text arrives here as a zero character and gives the "other" model.
ZENTFaroArmModel modelOf(char first)
{
    switch (first) {
    case 'C':
    case 'c':
        return ZENTFaroArmAdvantage;
    case 'N':
    case 'n':
        return ZENTFaroArmTitanium;
    case 'P':
    case 'p':
        return ZENTFaroArmPlatinum;
    default:
        return ZENTFaroArmOther;
    }
}

const char* detectedText(ZENTFaroArmModel model)
{
    switch (model) {
    case ZENTFaroArmAdvantage:
        return "Advantage arm detected.\n";
    case ZENTFaroArmTitanium:
        return "Titanium arm detected.\n";
    case ZENTFaroArmPlatinum:
        return "Platinum arm detected.\n";
    default:
        return "Unknown arm detected.\n";
    }
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

namespace ZENTVQFaroArmDeviceInternal {
// The lock onArmReading takes on the library's thread. That callback has no device argument, so it
// finds the lock here, and it drops the reading when this is null.
std::atomic<ZENTMutex*> deviceLock { nullptr };
} // namespace ZENTVQFaroArmDeviceInternal

void ignoreMessage(const std::string&) { }

ZENTVQFaroArm3DPositionDevice::ZENTVQFaroArm3DPositionDevice()
    : m_messageCallback(&ignoreMessage)
    , m_lock(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
    getFaroArmBlock().clear();
    ZENTVQFaroArmDeviceInternal::deviceLock.store(m_lock);
}

ZENTVQFaroArm3DPositionDevice::~ZENTVQFaroArm3DPositionDevice()
{
    ZENTMutex* mine = m_lock;
    // Withdraws the lock only if it is still this device's own; another device may have published
    // its lock since, and that one must stay.
    ZENTVQFaroArmDeviceInternal::deviceLock.compare_exchange_strong(mine, nullptr);
    delete m_lock;
}

std::int32_t ZENTVQFaroArm3DPositionDevice::getRecordEventTimeout()
{
    return g_recordEventTimeout.load();
}

void ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(std::int32_t milliseconds)
{
    // A negative value such as -1 selects the default of 5000 ms, so no setting can make a wait
    // endless; 0 is kept as given.
    g_recordEventTimeout.store(milliseconds < 0 ? defaultRecordEventTimeout : milliseconds);
}

// On a device that is already connected, this only replaces the callback and reads the psi delta
// again. The result tells whether the arm is open; a missing psi delta gives a warning but no
// failure.
bool ZENTVQFaroArm3DPositionDevice::connect(MessageCallback callback)
{
    std::lock_guard connection(m_connection);
    ZENTMutexLock lock(m_lock, -1);
    // Set before opening, because openArmLibrary already reports its progress through it.
    m_messageCallback = callback != nullptr ? callback : &ignoreMessage;
    if (!m_connected) {
        // The device that opens the arm is the one its readings reach.
        ZENTVQFaroArmDeviceInternal::deviceLock.store(m_lock);
        m_connected = openArmLibrary();
    }
    // Must follow openArmLibrary, which sets the identifier and the file path used for the lookup.
    loadPsiDelta();
    return m_connected;
}

bool ZENTVQFaroArm3DPositionDevice::disconnect()
{
    // Held until the close has finished, even while closeArmLibrary gives up the device lock, so
    // that no connect can open the library halfway through.
    std::lock_guard connection(m_connection);
    ZENTMutexLock lock(m_lock, -1);
    if (m_connected) {
        closeArmLibrary(lock);
    }
    return true;
}

void ZENTVQFaroArm3DPositionDevice::setMessageCallback(MessageCallback callback)
{
    ZENTMutexLock lock(m_lock, -1);
    m_messageCallback = callback;
}

void ZENTVQFaroArm3DPositionDevice::message(const char* text)
{
    if (m_messageCallback != nullptr) {
        m_messageCallback(text);
    }
}

bool ZENTVQFaroArm3DPositionDevice::openArmLibrary()
{
    ZENTMutexLock lock(m_lock, -1);
    ZENTFaroArmBlock& block = getFaroArmBlock();
    message(initialising);

    // A library left loaded by a failed open is used again: loading it anew
    // would unload it under the arm's running thread.
    if (!block.library || !block.library->isLoaded()) {
        auto library = std::make_unique<outside::win::Module>();
        if (library->load(getArmLibraryPath()) != 0) {
            message(initialisationFailure);
            return false;
        }
        // The block takes the module over only once it has loaded, so a failed load leaves the
        // block's library as it was.
        block.library = std::move(library);
    }
    block.entryPoint
        = reinterpret_cast<ZENTFaroArmEntryPoint>(block.library->getProcAddress(ZENTFaroArmEntryPointName));
    if (block.entryPoint == nullptr) {
        message(initialisationFailure);
        return false;
    }

    ZENTFaroArmOpenCommand open {};
    open.code = ZENTFaroArmCommand::open;
    if (send(&open) == 0) {
        message(initialisationFailure);
        return false;
    }
    // Clearing leaves the callback null, so no reading is streamed until setMachineMode(2) hands
    // over a record with onArmReading in it.
    std::memset(&block.record, 0, sizeof block.record);
    block.record.code = ZENTFaroArmCommand::positionUpdate;
    block.record.marker = ZENTFaroArmMarker;
    sendCode(ZENTFaroArmCommand::prepareUpdates);
    if (send(&block.record) == 0) {
        message(initialisationFailure);
        return false;
    }

    ZENTFaroArmInformationCommand information {};
    information.code = ZENTFaroArmCommand::information;
    send(&information);
    // The reply ends at its zero, and never beyond the record.
    const std::size_t length = strnlen(information.text, sizeof information.text);
    block.model = modelOf(length > 0 ? information.text[0] : '\0');
    message(detectedText(block.model));
    block.armIdentifier.clear();
    // Keeps letters and digits only, since the identifier serves as a key in the INI file: "N-12
    // 34" becomes "N1234".
    for (std::size_t i = 0; i < length; ++i) {
        if (isAsciiLetterOrDigit(information.text[i])) {
            block.armIdentifier += information.text[i];
        }
    }

    const std::string fileName = ZENTVQWizardUtilities::getArmConfigINIFileName();
    block.armConfigurationFilePath = getAllUsersDataFolder() + "\\" + fileName;
    // The program folder's copy is only a starting point; copying it over an existing file would
    // lose the psi deltas stored there.
    if (!ZENTVQWizardUtilities::getDoesFileExist(block.armConfigurationFilePath)) {
        ZENTVQWizardUtilities::copyFile(getProgramFolder() + "\\" + fileName, block.armConfigurationFilePath);
    }
    return true;
}

// Expects the caller to hold the device lock through this one lock object only. The lock is
// re-entrant, so a second hold on the same thread would survive the unlock below and keep the
// reading callback waiting.
void ZENTVQFaroArm3DPositionDevice::closeArmLibrary(ZENTMutexLock& lock)
{
    ZENTFaroArmBlock& block = getFaroArmBlock();
    sendCode(ZENTFaroArmCommand::stopUpdates);
    const ZENTFaroArmEntryPoint entryPoint = block.entryPoint;
    std::unique_ptr<outside::win::Module> library = std::move(block.library);
    // From here on send does nothing and the polling waits find the device disconnected, so other
    // threads that get the lock during the close leave the arm alone. The close itself uses the
    // local copy of the entry point.
    block.entryPoint = nullptr;
    m_connected = false;

    // The close command waits for the arm's thread, whose last reading
    // callback may be waiting for the device lock: let it have it.
    lock.unlock();
    if (entryPoint != nullptr) {
        std::int32_t close = ZENTFaroArmCommand::close;
        entryPoint(&close);
    }
    // Released only after the close command has returned, because the arm's thread runs code from
    // this module.
    library.reset();
}

void ZENTVQFaroArm3DPositionDevice::loadPsiDelta()
{
    ZENTMutexLock lock(m_lock, -1);
    ZENTFaroArmBlock& block = getFaroArmBlock();
    block.psiDelta = 0.0;
    // The INI classes throw pointers, which the handlers must delete. Whichever exception comes,
    // the delta ends as 0 and the user is warned.
    try {
        IniFileSection section(block.armConfigurationFilePath, "ArmPsiDeltas", false);
        block.psiDelta = section.getDouble(block.armIdentifier.c_str());
        return;
    } catch (IniFileSection::IniFileException* exception) {
        delete exception;
    } catch (ZENTException* exception) {
        delete exception;
    } catch (const std::exception&) {
    }
    block.psiDelta = 0.0;
    message(psiWarning);
}

std::string ZENTVQFaroArm3DPositionDevice::getAllUsersDataFolder()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    return toStdString(info->getDataFolder());
}

std::string ZENTVQFaroArm3DPositionDevice::getProgramFolder()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    return toStdString(info->getProgramFolder());
}

std::string ZENTVQFaroArm3DPositionDevice::getArmLibraryPath()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // A non-empty WINVQ_PCI_SDK_DIR takes precedence over the program folder.
    const std::string testFolder = toStdString(info->getEnvironmentVariable(ZENTString("WINVQ_PCI_SDK_DIR")));
    if (!testFolder.empty()) {
        // Must be absolute; the loader refuses anything else.
        return testFolder + "/" + ZENTFaroArmLibraryFileName;
    }
    return toStdString(info->getProgramFolder()) + "\\" + ZENTFaroArmLibraryFileName;
}

std::int32_t ZENTVQFaroArm3DPositionDevice::send(void* command)
{
    const ZENTFaroArmEntryPoint entryPoint = getFaroArmBlock().entryPoint;
    return entryPoint != nullptr ? entryPoint(command) : 0;
}

// Passes the address of its own parameter, so it suits only commands that consist of a bare code.
std::int32_t ZENTVQFaroArm3DPositionDevice::sendCode(std::int32_t code)
{
    return send(&code);
}

bool ZENTVQFaroArm3DPositionDevice::sendRecord(ZENTFaroArmReadingCallback callback)
{
    ZENTFaroArmRecord& record = getFaroArmBlock().record;
    // This also wipes the event pointer, and waitForRecordEvent reports no reading while that is
    // null. The fields must therefore be filled in after the clearing.
    std::memset(&record, 0, sizeof record);
    record.code = ZENTFaroArmCommand::positionUpdate;
    record.marker = ZENTFaroArmMarker;
    record.callback = callback;
    return send(&record) != 0;
}

// Modes 1 and 2 halt the arm, select the library's mode and hand over a fresh record; any other
// value, such as 0, only halts it. The new mode is stored last, once each checked command has
// succeeded.
bool ZENTVQFaroArm3DPositionDevice::setMachineMode(std::int32_t mode)
{
    ZENTMutexLock lock(m_lock, -1);
    if (mode == m_machineMode) {
        return true;
    }
    if (!m_connected) {
        return false;
    }
    // getNextPosition takes from the same pipe in both modes, so readings queued under the old
    // mode are dropped first.
    flushQueue();
    if (sendCode(ZENTFaroArmCommand::halt) == 0) {
        return false;
    }
    if (mode == 1 || mode == 2) {
        sendCode(ZENTFaroArmCommand::stopUpdates);
        ZENTFaroArmModeCommand setMode { ZENTFaroArmCommand::setMode,
            mode == 1 ? ZENTFaroArmPolledMode : ZENTFaroArmStreamedMode };
        if (send(&setMode) == 0) {
            return false;
        }
        // Only streamed mode passes a callback; in polled mode the device reads the record itself.
        if (!sendRecord(mode == 2 ? &onArmReading : nullptr)) {
            return false;
        }
    }
    m_machineMode = mode;
    return true;
}

std::int32_t ZENTVQFaroArm3DPositionDevice::getMachineMode()
{
    ZENTMutexLock lock(m_lock, -1);
    return m_machineMode;
}

bool ZENTVQFaroArm3DPositionDevice::getIsConnected()
{
    // Reads the atomic flag without the device lock, so the caller is not held up by a wait in
    // progress; the answer may be out of date at once.
    return m_connected;
}

std::string ZENTVQFaroArm3DPositionDevice::getArmIdentifier()
{
    // Copied under the lock: connect writes it on another thread.
    ZENTMutexLock lock(m_lock, -1);
    return getFaroArmBlock().armIdentifier;
}

// Called with the device lock held, so the time-out also limits how long other threads are kept
// out. No connection, no event and a time-out all give false.
bool ZENTVQFaroArm3DPositionDevice::waitForRecordEvent()
{
    outside::win::Event* event = getFaroArmBlock().record.event;
    return m_connected && event != nullptr
        && event->wait(g_recordEventTimeout.load()) == outside::win::WaitResult::Signalled;
}
