/*
 * Drives the arm-to-surface library through its life: init starts it with a mode, a device and a
 * data folder, load hands it a configuration, and most other methods pass scan and queue calls
 * through. Two flags steer the lifetime: one makes a repeated init return at once, the other marks
 * a failed start that must be undone before a retry or on destruction. Failures surface as a
 * thrown ZENTException pointer, a message box or a false result.
 */
#include "ZENTVQProbeUnfoldSingleton.h"

#include "WinErrors.h"
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include <string>

namespace {

// The arm operation modes by their INI value, compared exactly (quotes
// stripped); any other value means 0.
struct OperationMode {
    const char16_t* value;
    std::int32_t mode;
};

constexpr OperationMode operationModes[] = {
    { u"NoEmulation", 0 },
    { u"EmulateWithArm", 1 },
    { u"EmulateWithoutArmWithSync", 2 },
    { u"EmulateWithoutArmNoSync", 3 },
};

// The library's text for a code, read as UTF-8.
ZENTString codeText(std::int32_t code)
{
    return ZENTString(ProbeUnfold_GetCodeString(code, 1));
}

// The library calls checked here report failure as 0, and any other value passes. The exception is
// thrown as a pointer, so a handler must catch ZENTException*.
void throwIfFalse(int result, const char* text)
{
    if (result == 0) {
        throw new ZENTException(text);
    }
}

} // namespace

ZENTVQProbeUnfoldSingleton::~ZENTVQProbeUnfoldSingleton()
{
    // A failed init counts too, because the library still holds what that attempt made.
    if (m_initialised || m_needsUninit) {
        ProbeUnfoldUninit();
    }
}

std::int32_t ZENTVQProbeUnfoldSingleton::readArmOperationMode()
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section(u"CScan");
    const ZENTString key(u"ArmOperationMode");
    // For EmulateWithoutArmNoSync the first three entries do not match and the fourth returns 3.
    for (const OperationMode& candidate : operationModes) {
        // Throws the missing-section or missing-key exception at the first.
        if (ini->getIsValueEqual(section, key, ZENTString(candidate.value))) {
            return candidate.mode;
        }
    }
    return 0;
}

void ZENTVQProbeUnfoldSingleton::init()
{
    if (m_initialised) {
        return;
    }
    // Read before the device is fetched or the library is touched, so an INI exception leaves both
    // flags as they were and a later call starts afresh.
    const std::int32_t mode = readArmOperationMode();

    ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    // Declared outside the block because its characters must outlive the info object, up to the
    // ProbeUnfoldInit call.
    std::string folder;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        info->getDataFolder().toStdString(folder);
    }

    // The library's contract has no second init without an uninit between.
    if (m_needsUninit) {
        ProbeUnfoldUninit();
        m_needsUninit = false;
    }
    if (ProbeUnfoldInit(mode, device, folder.c_str()) == 0) {
        m_needsUninit = true;
        // Both error codes are read before the text is formatted, since further calls could
        // overwrite the Windows value.
        const std::int32_t code = ProbeUnfold_GetLastError();
        const auto lastError = static_cast<std::int32_t>(outside::win::getLastError());
        ZENTString text;
        text.format(u"%s\n, ProbeUnfoldErrorCode %d, Windows GetLastError %d\nProbeUnfoldInit returned false",
            codeText(code), code, lastError);
        throw new ZENTException(text.getWideString());
    }
    m_initialised = true;
}

void ZENTVQProbeUnfoldSingleton::load(const ZENTString& name)
{
    char path[nameBufferSize] = {};
    // A name whose UTF-8 form does not fit is refused as a missing file,
    // never cut short into the name of another one.
    const bool fits = name.toMultiByte(path, nameBufferSize) != 0 || name.getLength() == 0;
    if (fits && ProbeUnfoldLoad(path) != 0) {
        return;
    }

    char missing[missingNameBufferSize] = {};
    // A name that did not fit never reached the library, so there is no library error to ask for,
    // and this preset code leads to the Ini File message.
    std::int32_t code = ProbeUnfold_IniFileNotFound;
    if (fits) {
        ProbeUnfoldGetMissingIniName(missing, missingNameBufferSize);
        // Forces an end at index 999, so building a ZENTString from the buffer stops inside it
        // even when the library filled it.
        missing[missingNameBufferSize - 1] = '\0';
        code = ProbeUnfold_GetLastError();
    }

    // Three codes name an item the user can look for and return after a message; the others go on
    // to the exception below.
    switch (code) {
    case ProbeUnfold_IniFileNotFound:
        showLoadFailure(ZENTString(u"Ini File ") + name + ZENTString(u" not Found"));
        return;
    case ProbeUnfold_QuadFileNotFound:
        showLoadFailure(ZENTString(u".quads file specified in Ini File ") + name + ZENTString(u" not Found"));
        return;
    case ProbeUnfold_KeyNotFound:
        showLoadFailure(ZENTString(u"Key ") + ZENTString(missing) + ZENTString(u" not found in file ") + name);
        return;
    default:
        break;
    }
    ZENTString text;
    text.format(u"%s\n, ProbeUnfoldErrorCode %d\nProbeUnfoldLoad returned false for %s", codeText(code), code, name);
    throw new ZENTException(text.getWideString());
}

void ZENTVQProbeUnfoldSingleton::showLoadFailure(const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
}

void ZENTVQProbeUnfoldSingleton::resetSearch()
{
    throwIfFalse(ProbeUnfoldResetSearch(), "ProbeUnfoldReset returned false");
}

void ZENTVQProbeUnfoldSingleton::flushArmQueue()
{
    throwIfFalse(ProbeUnfoldFlushArmQueue(), "ProbeUnfoldFlushArmQueue returned false");
}

std::uint32_t ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesInQueue()
{
    std::int32_t count = 0;
    throwIfFalse(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), "getNumberOfCoordinatesInQueue returned false");
    return static_cast<std::uint32_t>(count);
}

bool ZENTVQProbeUnfoldSingleton::getNextCoordinate(std::int32_t* uIndices, std::int32_t* vIndices, double* distances,
    double* angles, ProbeUnfoldIntersectionRecord* records, std::int32_t capacity, std::uint32_t* packetId,
    bool* isInRange, double* travelled)
{
    // The library writes the flag as an integer, so it is received here and becomes a bool only
    // when the call succeeded and the caller asked for it.
    std::int32_t inRange = 0;
    if (ProbeUnfoldGetNextCoordinate(
            uIndices, vIndices, distances, angles, records, capacity, packetId, &inRange, travelled)
        == 0) {
        return false;
    }
    // Relaxed order is enough because the total is a plain count and no other data is published
    // through it.
    s_coordinatesTaken.fetch_add(1, std::memory_order_relaxed);
    if (isInRange != nullptr) {
        *isInRange = inRange != 0;
    }
    return true;
}

void ZENTVQProbeUnfoldSingleton::resetConnectionToCom()
{
    ProbeUnfoldResetConnectionToCom();
}

bool ZENTVQProbeUnfoldSingleton::getIsEmulating()
{
    return false;
}

void ZENTVQProbeUnfoldSingleton::prepareForNewScan()
{
    ProbeUnfoldPrepareForNewScan();
}

bool ZENTVQProbeUnfoldSingleton::setAScanAcceptMode(std::int32_t mode)
{
    // Success is exactly 1 here, as in the three position setters below; unlike in throwIfFalse,
    // another nonzero value counts as failure.
    return ProbeUnfoldSetAScanAcceptMode(mode) == 1;
}

bool ZENTVQProbeUnfoldSingleton::setNewArmPosition(std::int32_t index)
{
    return ProbeUnfoldSetNewArmPosition(index) == 1;
}

bool ZENTVQProbeUnfoldSingleton::setNewProbePosition(std::int32_t index)
{
    return ProbeUnfoldSetNewProbePosition(index) == 1;
}

bool ZENTVQProbeUnfoldSingleton::setNewPartPosition(std::int32_t index)
{
    return ProbeUnfoldSetNewPartPosition(index) == 1;
}

std::uint32_t ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesTaken()
{
    return s_coordinatesTaken.load(std::memory_order_relaxed);
}
