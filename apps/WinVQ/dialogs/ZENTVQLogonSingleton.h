#pragma once

// The process-wide logon: reads the logon file (WinVQLogons.eini in the
// program folder's ini_files, scrambled), checks a user name and password
// against it, keeps the logged-on user's groups and turns a value of the
// file's "Deny<dialog>" sections into an access kind for those groups.
//
// The logon file: [UserGroups] user = the user's groups (every run of
// 0-9, a-z, A-Z is one group); [UserPasswords] user = the password as a
// salted slow hash (Argon2id, the "$argon2id$..." text); one section
// "Deny<dialog>" per dialog, entry key = the groups denied the entry, or
// hidden from it with "-invisible" after the group's name.
//
// Passwords: a stored value that is not a hash is the older form, the
// password itself. It is compared in constant time, accepted once and then
// replaced by its hash, and the file written back scrambled (through a
// temporary file renamed over it). A user without a [UserPasswords] key
// cannot log on. Nobody logs on without a password except through the
// administrator's explicit settings, each logged at level warning when
// used: [Logon] AutoLogon of the system INI file, a key with an empty
// value (the empty password), and a playing macro. The stored password is
// cleared after every check, and never logged.
//
// Made on first use (getInstance) on the user-interface thread; the
// application deletes it at shutdown (releaseLogonSingleton). A logon file
// that is missing, does not load whole or names no user ends the program
// with its own box ("The file WinVQLogons.eini is missed", or that the file
// cannot be read) and a non-zero exit status; where the end returns (tests)
// the singleton keeps an empty logon file and lets nobody in, not even a
// playing macro.
// User-interface thread only.

#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ZENTINIFile;

class ZENTVQLogonSingleton : public ZENTSingletonT<ZENTVQLogonSingleton>, public ZENTObject {
public:
    // Access kinds of a dialog entry.
    static constexpr std::uint32_t accessAllowed = 0;
    static constexpr std::uint32_t accessDenied = 1;
    static constexpr std::uint32_t accessInvisible = 2;

    static constexpr const char* hashPrefix = "$argon2id$";

    // One entry of a dialog's deny section: its key and the access kind its
    // value gives the logged-on user.
    struct DenyValue {
        ZENTString key;
        std::uint32_t access = accessAllowed;
    };

    ZENTVQLogonSingleton();
    ~ZENTVQLogonSingleton() override;

    // The user and password that the next checkLogon checks.
    void setUserName(const ZENTString& name) { m_userName = name; }
    void setPassword(const ZENTString& password) { m_password = password; }
    const ZENTString& getUserName() const { return m_userName; }
    // The groups of the user logged on last: entries 0 to getGroupCount() - 1.
    const ZENTSequence<ZENTString>& getGroups() const { return m_groups; }
    std::uint32_t getGroupCount() const { return m_groupCount; }
    // True while the user name came from [Logon] AutoLogon.
    bool getIsAutomatic() const { return m_isAutomatic; }

    // True when the automatic user, or the stored user with the stored
    // password, logs on, or while a macro plays (no user then; the groups
    // stay as they were). A logon is written to the system log at level
    // warning as "User %s has logged on as a member of group %s\n". The
    // stored password is cleared whatever the result. A refusal (no name, a
    // name the logon file does not hold, which is not written as it may be a
    // password, a wrong password) is logged too, unless logRefusal is false:
    // for a check that is not yet a whole attempt.
    bool checkLogon(bool logRefusal = true);
    // The application's start-up check before it shows the logon dialog:
    // checkLogon with what is stored (nothing at start), refusing quietly.
    bool tryAutomaticLogon() { return checkLogon(false); }

    // The deny values of the dialog for the logged-on user, in file order.
    // A missing "Deny<dialog>" section throws ZENTExceptionINIFileMissingSection.
    void getDenyValues(const ZENTString& dialogName, ZENTSequence<DenyValue>& out);
    // The access kind of one entry of the dialog (0 when its section does
    // not list it); throws as getDenyValues.
    std::uint32_t getAccess(const ZENTString& dialogName, const ZENTString& key);
    // The access kind that one deny text gives the logged-on user's groups:
    // allowed unless every group is named; then denied when some group is
    // named without "-invisible", else invisible. Matching is by
    // case-sensitive substring.
    std::uint32_t getDenyValue(const ZENTString& groupsText) const;
    // The access kind of the first deny value with that key (compared
    // case-sensitively); 0 when none has it.
    static std::uint32_t findAccess(const ZENTSequence<DenyValue>& values, const ZENTString& key);

    // The hash text of a password (UTF-8 bytes), salted, with libsodium's
    // limits. Throws ZENTExceptionVQLogonHashFailed when it cannot be made.
    static std::string hashPassword(const std::string& password, unsigned long long opsLimit, std::size_t memLimit);
    // Whether a stored password value is in the hashed form.
    static bool getIsHashed(const ZENTString& stored);
    // The limits of the hashes that replace old-form passwords: libsodium's
    // interactive ones, unless tests and the fuzz harness ask for cheaper.
    static void setHashLimits(unsigned long long opsLimit, std::size_t memLimit);
    static void resetHashLimits();

    // Reads the logon file afresh (the constructor does it once).
    void loadLogonFile();
    ZENTINIFile* getLogonFile() const { return m_logonFile.get(); }
    const ZENTString& getLogonFilePath() const { return m_logonFilePath; }

    // Forgets that an automatic logon failed in this run (tests).
    static void resetAutomaticLogonFailures();

private:
    // Reads the file at m_logonFilePath; false when it is missing or did not
    // load whole (the contents are then empty).
    bool readLogonFile();
    void readAutoLogon();
    bool checkPassword(const ZENTString& stored);
    void replaceOldFormPassword(const std::string& password);
    bool writeLogonFile();

    ZENTString m_userName;
    ZENTString m_password;
    ZENTSequence<ZENTString> m_groups { 0u };
    std::uint32_t m_groupCount = 0;
    std::unique_ptr<ZENTINIFile> m_logonFile;
    ZENTString m_logonFilePath;
    bool m_isAutomatic = false;
    bool m_isReadable = false;
};

// The logon singleton, made on first use.
ZENTVQLogonSingleton* getLogonSingleton();
// Deletes it, if any.
void releaseLogonSingleton();

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQLogonHashFailed, ZENTException, "ZENTExceptionVQLogonHashFailed")
