#include "ZENTVQLogonSingleton.h"

#include "ZENTAbortHook.h"
#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTUTF8.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"

#include <sodium.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// The automatic logons that failed in this run: after one, AutoLogon is not
// read again.
std::atomic<std::uint32_t> g_automaticLogonFailures { 0 };

std::atomic<unsigned long long> g_hashOpsLimit { crypto_pwhash_OPSLIMIT_INTERACTIVE };
std::atomic<std::size_t> g_hashMemLimit { crypto_pwhash_MEMLIMIT_INTERACTIVE };

const char16_t* const missingFileText = u"The file WinVQLogons.eini is missed";

// A password's UTF-8 bytes, wiped when they go.
class SecretText {
public:
    explicit SecretText(const ZENTString& text)
        : m_bytes(ZENTUTF8::encode(text.getWideString(), text.getLength()))
    {
    }
    ~SecretText() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    const std::string& get() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Clears the stored password when a check ends, however it ends.
class PasswordClearer {
public:
    explicit PasswordClearer(ZENTString& password)
        : m_password(password)
    {
    }
    ~PasswordClearer()
    {
        for (std::uint32_t i = 0; i < m_password.getSize(); ++i) {
            m_password[i] = 0;
        }
        m_password = ZENTString();
    }
    PasswordClearer(const PasswordClearer&) = delete;
    PasswordClearer& operator=(const PasswordClearer&) = delete;

private:
    ZENTString& m_password;
};

template <typename... Args> void logAt(std::uint32_t level, const char16_t* format, const Args&... args)
{
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(level, format, args...);
    }
}

// Logons, skipped and failed logons: kept in the log file whatever its level.
template <typename... Args> void logSecurity(const char16_t* format, const Args&... args)
{
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->logSecurityEvent(format, args...);
    }
}

bool initialiseSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Constant-time equality of two texts of any lengths: their digests are
// compared, so neither the place of the first difference nor the lengths
// show in the time taken.
bool equalInConstantTime(const std::string& a, const std::string& b)
{
    unsigned char digestA[crypto_generichash_BYTES];
    unsigned char digestB[crypto_generichash_BYTES];
    crypto_generichash(digestA, sizeof digestA, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
    crypto_generichash(digestB, sizeof digestB, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
    const bool equal = sodium_memcmp(digestA, digestB, sizeof digestA) == 0;
    sodium_memzero(digestA, sizeof digestA);
    sodium_memzero(digestB, sizeof digestB);
    return equal;
}

std::string nativeOf(const ZENTString& path, outside::path::PathUse use)
{
    std::string text;
    path.toStdString(text);
    return outside::path::toNative(text, use).value_or(std::string());
}

} // namespace

ZENTVQLogonSingleton* getLogonSingleton()
{
    return ZENTVQLogonSingleton::getInstance();
}

void releaseLogonSingleton()
{
    delete ZENTVQLogonSingleton::releaseInstance();
}

ZENTVQLogonSingleton::ZENTVQLogonSingleton()
{
    loadLogonFile();
}

ZENTVQLogonSingleton::~ZENTVQLogonSingleton() = default;

void ZENTVQLogonSingleton::resetAutomaticLogonFailures()
{
    g_automaticLogonFailures.store(0);
}

void ZENTVQLogonSingleton::setHashLimits(unsigned long long opsLimit, std::size_t memLimit)
{
    g_hashOpsLimit.store(opsLimit);
    g_hashMemLimit.store(memLimit);
}

void ZENTVQLogonSingleton::resetHashLimits()
{
    setHashLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

// --- the logon file ---------------------------------------------------------

void ZENTVQLogonSingleton::loadLogonFile()
{
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        m_logonFilePath = info->getProgramFolder() + ZENTString("\\ini_files\\WinVQLogons.eini");
    }
    m_isReadable = readLogonFile();
    if (m_isReadable) {
        return;
    }
    // Without the whole file nobody may log on, and a part of it could lack
    // Deny lines or passwords: whatever the other settings say, the program
    // says so and ends.
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    ZENTString text(missingFileText);
    if (file->exists(m_logonFilePath)) {
        text.format(u"The logon file %s cannot be read. Nobody can log on without it.", m_logonFilePath);
    }
    logAt(ZENTSysLogSingleton::levelError, u"%s\n", text);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
    ZENTAbortHook::endProcess(ZENTAbortHook::startUpFailureStatus);
}

bool ZENTVQLogonSingleton::readLogonFile()
{
    // The object is named after the file even when it stays empty, so that
    // its exceptions name the file. Only writeLogonFile writes it.
    auto makeEmpty = [this] {
        m_logonFile.reset(createFromClassFactory<ZENTINIFile>(globalClassFactory));
        m_logonFile->setFileName(m_logonFilePath);
        m_logonFile->setIsReadOnly(true);
    };
    makeEmpty();
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(m_logonFilePath)) {
        return false;
    }
    m_logonFile->requireFileName();
    bool whole = false;
    try {
        whole = m_logonFile->load();
    } catch (ZENTException* e) {
        delete e;
    }
    // A file that loads but names no user (random bytes unscrambled, a cut
    // that lost the users) is no logon file either.
    if (whole) {
        try {
            ZENTSequence<ZENTString> users;
            m_logonFile->getKeyNames(ZENTString("UserGroups"), users);
            whole = users.getSize() != 0;
        } catch (ZENTException* e) {
            delete e;
            whole = false;
        }
    }
    if (!whole) {
        makeEmpty();
    }
    return whole;
}

bool ZENTVQLogonSingleton::writeLogonFile()
{
    // Written beside the file and renamed over it, so that a failed write
    // never loses it. A file without write permission is a read-only
    // installation and stays as it is.
    const std::string native = nativeOf(m_logonFilePath, outside::path::PathUse::Existing);
    struct stat original { };
    if (native.empty() || ::stat(native.c_str(), &original) != 0 || (original.st_mode & 0222) == 0) {
        return false;
    }
    const ZENTString temporaryPath = m_logonFilePath + ZENTString(".new");
    bool written = false;
    m_logonFile->setFileName(temporaryPath);
    m_logonFile->setIsReadOnly(false);
    try {
        m_logonFile->save(); // scrambled: the name holds ".eini"
        written = true;
    } catch (ZENTException* e) {
        delete e;
    }
    m_logonFile->setIsReadOnly(true);
    m_logonFile->setFileName(m_logonFilePath);
    const std::string temporary = nativeOf(temporaryPath, outside::path::PathUse::Create);
    if (temporary.empty()) {
        return false;
    }
    written = written && ::chmod(temporary.c_str(), original.st_mode & 07777) == 0
        && std::rename(temporary.c_str(), native.c_str()) == 0;
    if (!written) {
        std::remove(temporary.c_str());
    }
    return written;
}

// --- logging on -------------------------------------------------------------

void ZENTVQLogonSingleton::readAutoLogon()
{
    if (g_automaticLogonFailures.load() > 0) {
        return;
    }
    m_isAutomatic = false;
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("Logon");
    const ZENTString key("AutoLogon");
    if (ini == nullptr || !ini->getIsKeyPresent(section, key)) {
        return;
    }
    ZENTString name;
    ini->getString(section, key, name);
    if (name.getLength() == 0) {
        return;
    }
    if (!m_logonFile->getIsKeyPresent(ZENTString("UserGroups"), name)) {
        // Made, its text is logged at level err; shown once in this run.
        auto* unknown = new ZENTException(
            u"The AutoLogon name does not exist in usergroups, please contact Brevix ZENT for help");
        unknown->showInternalErrorBox();
        delete unknown;
        ++g_automaticLogonFailures;
        return;
    }
    m_isAutomatic = true;
    m_userName = name;
}

bool ZENTVQLogonSingleton::checkLogon(bool logRefusal)
{
    const PasswordClearer clearer(m_password);
    if (!m_isReadable) {
        return false;
    }
    // Refusals are security events like logons, written whatever the log
    // level.
    auto refuse = [logRefusal](const char16_t* format, const auto&... args) {
        if (logRefusal) {
            logSecurity(format, args...);
        }
        return false;
    };
    readAutoLogon();
    // A valid automatic logon gives the playing macro the automatic user's
    // rights; without one, the macro plays with no user logged on.
    ZENTVQMacroPlayerSingleton* player
        = ZENTVQMacroPlayerSingleton::getHasInstance() ? ZENTVQMacroPlayerSingleton::getInstance() : nullptr;
    if (!m_isAutomatic && player != nullptr && player->isPlaying()) {
        logSecurity(u"The logon was skipped for macro playback: no password was asked and no user has logged on\n");
        return true;
    }
    if (m_userName.getLength() == 0) {
        return refuse(u"A logon was refused: no user name was given\n");
    }
    // An unknown name is refused without being written: it may be a
    // password typed in the wrong box.
    const ZENTString groupsSection("UserGroups");
    if (!m_logonFile->getIsKeyPresent(groupsSection, m_userName)) {
        return refuse(u"A logon was refused: the user name given is not in the logon file\n");
    }
    ZENTString groupsText;
    m_logonFile->getString(groupsSection, m_userName, groupsText);
    ZENTSequence<ZENTString> groups;
    std::uint32_t groupCount = 0;
    groupsText.tokenize(groups, groupCount);
    if (groupCount == 0) {
        return refuse(u"User %s cannot log on: the logon file gives this user no group\n", m_userName);
    }
    const bool emptyPassword = m_password.getLength() == 0;
    if (!m_isAutomatic) {
        const ZENTString passwords("UserPasswords");
        if (!m_logonFile->getIsKeyPresent(passwords, m_userName)) {
            return refuse(u"User %s cannot log on: the logon file holds no password for this user\n", m_userName);
        }
        ZENTString stored;
        m_logonFile->getString(passwords, m_userName, stored);
        if (!checkPassword(stored)) {
            return refuse(u"User %s failed to log on: the password does not match\n", m_userName);
        }
    }
    m_groups = groups;
    m_groupCount = groupCount;
    if (m_isAutomatic) {
        logSecurity(u"User %s has logged on automatically, without a password, as [Logon] AutoLogon of the system INI "
                    u"file says\n",
            m_userName);
    } else if (emptyPassword) {
        logSecurity(
            u"User %s has logged on with the empty password that the logon file sets for this user\n", m_userName);
    }
    logSecurity(u"User %s has logged on as a member of group %s\n", m_userName, groupsText);
    return true;
}

bool ZENTVQLogonSingleton::getIsHashed(const ZENTString& stored)
{
    std::string text;
    stored.toStdString(text);
    return text.rfind(hashPrefix, 0) == 0;
}

bool ZENTVQLogonSingleton::checkPassword(const ZENTString& stored)
{
    if (!initialiseSodium()) {
        return false;
    }
    const SecretText password(m_password);
    if (getIsHashed(stored)) {
        std::string hash;
        stored.toStdString(hash);
        return crypto_pwhash_str_verify(hash.c_str(), password.get().data(), password.get().size()) == 0;
    }
    // The older form: the password itself, accepted this once.
    const SecretText plain(stored);
    if (!equalInConstantTime(plain.get(), password.get())) {
        return false;
    }
    replaceOldFormPassword(password.get());
    return true;
}

void ZENTVQLogonSingleton::replaceOldFormPassword(const std::string& password)
{
    std::string hash;
    try {
        hash = hashPassword(password, g_hashOpsLimit.load(), g_hashMemLimit.load());
    } catch (ZENTException* e) {
        delete e;
        logAt(ZENTSysLogSingleton::levelError,
            u"The password of user %s stays in the old form: no hash could be made\n", m_userName);
        return;
    }
    // Kept hashed in memory either way: later checks in this run use the hash.
    m_logonFile->setString(ZENTString("UserPasswords"), m_userName, ZENTString(hash));
    if (writeLogonFile()) {
        logAt(ZENTSysLogSingleton::levelWarning, u"The password of user %s is now stored hashed\n", m_userName);
    } else {
        logAt(ZENTSysLogSingleton::levelError,
            u"The password of user %s stays in the old form: the logon file %s cannot be written\n", m_userName,
            m_logonFilePath);
    }
}

std::string ZENTVQLogonSingleton::hashPassword(
    const std::string& password, unsigned long long opsLimit, std::size_t memLimit)
{
    if (!initialiseSodium()) {
        throw new ZENTExceptionVQLogonHashFailed;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), opsLimit, memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        throw new ZENTExceptionVQLogonHashFailed;
    }
    return std::string(hash);
}

// --- rights -----------------------------------------------------------------

void ZENTVQLogonSingleton::getDenyValues(const ZENTString& dialogName, ZENTSequence<DenyValue>& out)
{
    const ZENTString section = ZENTString("Deny") + dialogName;
    ZENTSequence<ZENTString> keys;
    m_logonFile->getKeyNames(section, keys);
    out.setSize(keys.getSize());
    for (std::uint32_t i = 0; i < keys.getSize(); ++i) {
        ZENTString value;
        m_logonFile->getString(section, keys[i], value);
        out[i].key = keys[i];
        out[i].access = getDenyValue(value);
    }
}

std::uint32_t ZENTVQLogonSingleton::getAccess(const ZENTString& dialogName, const ZENTString& key)
{
    ZENTSequence<DenyValue> values;
    getDenyValues(dialogName, values);
    return findAccess(values, key);
}

std::uint32_t ZENTVQLogonSingleton::findAccess(const ZENTSequence<DenyValue>& values, const ZENTString& key)
{
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        // Entry keys match exactly, whatever case rule either string has.
        const DenyValue& value = values.getAt(i);
        if (value.key.equals(key, false)) {
            return value.access;
        }
    }
    return accessAllowed;
}

std::uint32_t ZENTVQLogonSingleton::getDenyValue(const ZENTString& groupsText) const
{
    bool someDenied = false;
    for (std::uint32_t i = 0; i < m_groupCount; ++i) {
        const ZENTString& group = m_groups.getAt(i);
        const bool invisible = groupsText.contains(group + ZENTString("-invisible"));
        const bool named = groupsText.contains(group);
        if (!invisible && !named) {
            return accessAllowed;
        }
        if (invisible) {
            continue;
        }
        someDenied = true;
    }
    return someDenied ? accessDenied : accessInvisible;
}
