#pragma once

// The process-wide logon: reads the logon file (WinVQLogons.eini in the
// program folder's ini_files, scrambled), checks a user name and password against
// it, keeps the logged-on user's groups and answers, dialog by dialog, what
// those groups may use (the logon file's "Deny<dialog>" sections).
//
// Passwords are kept in the logon file as salted slow hashes (Argon2id, in
// the standard "$argon2id$..." text form) and checked in constant time. An
// entry still holding the password itself (the older form) is accepted
// once and replaced by its hash at that logon; the file keeps its scrambled
// container. A user without a password entry, or with an empty one, cannot
// log on.
//
// Nobody logs on without a password except through two settings of the
// system INI file's [Logon] section, each logged at level warning when it
// is used: AllowAutomaticLogon ("true") lets AutoLogon name the user, and
// AllowLogonWhileMacroPlays ("true") lets a playing macro log on. Both are
// off unless set.
//
// Made on first use (getLogonSingleton) on the user-interface thread and
// released by the application at shutdown (releaseLogonSingleton).
// User-interface thread only.

#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZENTINIFile;

class ZENTVQLogonSingleton : public ZENTSingletonT<ZENTVQLogonSingleton>, public ZENTObject {
public:
    // Access kinds of a dialog entry.
    static constexpr std::uint32_t accessAllowed = 0;
    static constexpr std::uint32_t accessDenied = 1;
    static constexpr std::uint32_t accessInvisible = 2;

    static constexpr const char* hashPrefix = "$argon2id$";

    // One entry of a dialog's deny section.
    struct DenyValue {
        ZENTString key;
        std::uint32_t access = accessAllowed;
    };

    ZENTVQLogonSingleton();
    ~ZENTVQLogonSingleton() override;

    void setUserName(const ZENTString& name) { m_userName = name; }
    void setPassword(const ZENTString& password) { m_password = password; }
    const ZENTString& getUserName() const { return m_userName; }
    // The groups of the user logged on last.
    const std::vector<ZENTString>& getGroups() const { return m_groups; }

    // True when the stored (or the allowed automatic) user logs on; see
    // above. A logon is written to the system log at level warning as
    // "User %s has logged on as a member of group %s\n".
    bool checkLogon();
    // A logon without the dialog: while an allowed macro plays, or through
    // an allowed automatic logon.
    bool tryAutomaticLogon();

    // The deny values of the dialog for the logged-on user; the logon
    // file's missing "Deny<dialog>" section throws the INI file's exception.
    void getDenyValues(const ZENTString& dialogName, std::vector<DenyValue>& out);
    // The access of one entry (0 when the dialog's section does not list it).
    std::uint32_t getAccess(const ZENTString& dialogName, const ZENTString& key);
    // The access kind that one deny text gives the logged-on user's groups.
    std::uint32_t getDenyValue(const ZENTString& groupsText) const;

    // The hash text of a password, salted; the costs are libsodium's
    // (interactive ones for stored passwords).
    static std::string hashPassword(const std::string& password, unsigned long long opsLimit, std::size_t memLimit);
    // Whether a stored password entry is in the hashed form.
    static bool getIsHashed(const ZENTString& stored);

    // Re-reads the logon file (tests that change it).
    void loadLogonFile();
    ZENTINIFile* getLogonFile() const { return m_logonFile.get(); }
    const ZENTString& getLogonFilePath() const { return m_logonFilePath; }

    // Forgets that an automatic logon failed (tests).
    static void resetAutomaticLogonFailures();

private:
    bool readAutoLogon();
    bool checkPassword(const ZENTString& stored);
    void storeHashedPassword(const std::string& hash);
    void saveLogonFile();
    static bool getSystemFlag(const char* key);

    ZENTString m_userName;
    ZENTString m_password;
    std::vector<ZENTString> m_groups;
    std::unique_ptr<ZENTINIFile> m_logonFile;
    ZENTString m_logonFilePath;
    bool m_isAutomatic = false;
};

// The logon singleton, made on first use.
ZENTVQLogonSingleton* getLogonSingleton();
// Deletes it, if any.
void releaseLogonSingleton();

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQLogonHashFailed, ZENTException, "ZENTExceptionVQLogonHashFailed")
