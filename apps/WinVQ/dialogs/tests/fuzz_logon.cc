// libFuzzer harness of the logon file: the bytes of one scrambled logon
// file, written as WinVQLogons.eini into a program folder of the harness's
// own and read by the logon singleton's load; then every user of its
// [UserGroups] tries a logon, and every value of its Deny sections is
// turned into an access kind. Exceptions are caught and deleted; the log
// is silenced and posted messages are refused (and so freed).
#include "ZENTAbortHook.h"
#include "ZENTApplicationMessage.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGlobalClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string g_folder; // native

class FuzzSystemInfo : public ZENTSystemInfoMFC {
public:
    ZENTString getProgramFolder() override { return ZENTString(outside::path::toDriveForm(g_folder)); }
};

// The user-interface thread is not there: every message is refused.
class RefusingSender : public ZENTApplicationMessageSender {
public:
    bool send(ZENTApplicationMessage*) override { return false; }
};

class FuzzRegistry : public ZENTGlobalClassFactory {
public:
    FuzzRegistry()
    {
        registerClass<ZENTTimer, ZENTTimerMFC, 0>(); // the critical section's
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTSystemInfo, FuzzSystemInfo>();
        registerClass<ZENTDebugger, ZENTDebuggerMFC>();
        registerClass<ZENTMessageBox, ZENTMessageBoxMFC>();
        registerClass<ZENTApplicationMessageSender, RefusingSender>();
        registerClass<ZENTINIFile, ZENTINIFile>();
    }
};

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

void setUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // An unreadable logon file ends the program after its box; the harness
    // goes on to the next input instead.
    ZENTAbortHook::setHook(+[] {});
    char pattern[] = "/tmp/winvq-fuzz-logon-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        std::abort();
    }
    g_folder = made;
    std::atexit(removeFolder);
    std::filesystem::create_directories(g_folder + "/ini_files");
    for (const char* variable :
        { "WINVQ_COMMON_APPDATA", "WINVQ_COMMON_DOCUMENTS", "WINVQ_USER_APPDATA", "WINVQ_DRIVE_C", "XDG_DATA_HOME" }) {
        ::setenv(variable, g_folder.c_str(), 1);
    }
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    ZENTLogEntryHook::setHook([](std::uint32_t, const char16_t*) {});
    static FuzzRegistry registry;
    setGlobalClassFactory(&registry);
    // A system INI file of the log's keys only: nothing logged, no AutoLogon.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setIsReadOnly(true);
    ini->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString("none"));
    ini->setString(ZENTString("SysLog"), ZENTString("LogToDebugger"), ZENTString("none"));
    // Old-form passwords that match are hashed again: cheaply here.
    ZENTVQLogonSingleton::setHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

void exercise(ZENTVQLogonSingleton* logon)
{
    ZENTINIFile* file = logon->getLogonFile();
    ZENTSequence<ZENTString> users;
    file->getKeyNames(ZENTString("UserGroups"), users);
    for (std::uint32_t i = 0; i < users.getSize() && i < 4; ++i) {
        for (const char* password : { "", "fuzz" }) {
            logon->setUserName(users[i]);
            logon->setPassword(ZENTString(password));
            logon->checkLogon();
        }
    }
    ZENTSequence<ZENTString> sections;
    file->getSectionNames(sections);
    const ZENTString deny("Deny");
    for (std::uint32_t s = 0; s < sections.getSize() && s < 8; ++s) {
        if (!sections[s].left(4).equals(deny, true)) {
            continue;
        }
        const ZENTString dialog = sections[s].mid(4, sections[s].getLength() - 4);
        ZENTSequence<ZENTVQLogonSingleton::DenyValue> values;
        logon->getDenyValues(dialog, values);
        ZENTSequence<ZENTString> keys;
        file->getKeyNames(sections[s], keys);
        for (std::uint32_t k = 0; k < keys.getSize() && k < 8; ++k) {
            ZENTString value;
            file->getString(sections[s], keys[k], value);
            logon->getDenyValue(value);
            ZENTVQLogonSingleton::findAccess(values, keys[k]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    {
        std::ofstream out(g_folder + "/ini_files/WinVQLogons.eini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->loadLogonFile();
        exercise(logon);
    } catch (ZENTException* e) {
        delete e;
    }
    return 0;
}
