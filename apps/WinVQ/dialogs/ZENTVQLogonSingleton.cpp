#include "ZENTVQLogonSingleton.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTINIFile.h"
#include "ZENTINIScrambling.h"
#include "ZENTSequence.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTUTF8.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include <sodium.h>

#include <atomic>
#include <string>

namespace {

// The automatic logons that failed in this run: after one, AutoLogon is not
// read again.
std::atomic<std::uint32_t> g_automaticLogonFailures { 0 };

std::string toUTF8(const ZENTString& text)
{
    return ZENTUTF8::encode(text.getWideString(), text.getLength());
}

void logWarning(const char16_t* format, const ZENTString& argument)
{
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(ZENTSysLogSingleton::levelWarning, format, argument);
    }
}

bool isGroupCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Every maximal run of 0-9, a-z and A-Z.
std::vector<ZENTString> splitGroups(const ZENTString& text)
{
    std::vector<ZENTString> groups;
    const std::u16string wide(text.getWideString(), text.getLength());
    std::size_t i = 0;
    while (i < wide.size()) {
        while (i < wide.size() && !isGroupCharacter(wide[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < wide.size() && isGroupCharacter(wide[i])) {
            ++i;
        }
        if (i > start) {
            groups.emplace_back(wide.substr(start, i - start).c_str());
        }
    }
    return groups;
}

void appendUTF16(std::string& bytes, const std::u16string& text)
{
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
}

bool initialiseSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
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

void ZENTVQLogonSingleton::loadLogonFile()
{
    m_logonFile.reset(createFromClassFactory<ZENTINIFile>(globalClassFactory));
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        m_logonFilePath = info->getProgramFolder() + ZENTString("\\ini_files\\WinVQLogons.eini");
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(m_logonFilePath)) {
        // Without the file nobody can log on: the program says so and ends.
        auto* missing = new ZENTException(u"The file WinVQLogons.eini is missed");
        missing->postToApplication();
        return;
    }
    m_logonFile->setFileName(m_logonFilePath);
    m_logonFile->requireFileName();
    // Written back only when an old password entry is replaced by its hash.
    m_logonFile->setIsReadOnly(true);
    try {
        m_logonFile->load();
    } catch (ZENTException* e) {
        delete e;
    }
}

bool ZENTVQLogonSingleton::getSystemFlag(const char* key)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("Logon");
    if (ini == nullptr || !ini->getIsKeyPresent(section, ZENTString(key))) {
        return false;
    }
    bool value = false;
    ini->getBool(section, ZENTString(key), value);
    return value;
}

bool ZENTVQLogonSingleton::tryAutomaticLogon()
{
    return checkLogon();
}

bool ZENTVQLogonSingleton::readAutoLogon()
{
    m_isAutomatic = false;
    if (g_automaticLogonFailures.load() > 0) {
        return false;
    }
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("Logon");
    const ZENTString key("AutoLogon");
    if (ini == nullptr || !ini->getIsKeyPresent(section, key)) {
        return false;
    }
    ZENTString name;
    ini->getString(section, key, name);
    if (name.getLength() == 0) {
        return false;
    }
    if (!getSystemFlag("AllowAutomaticLogon")) {
        // Named but not allowed: said once, then the dialog asks.
        logWarning(u"AutoLogon names %s, but [Logon] AllowAutomaticLogon is not set: the user must log on\n", name);
        ++g_automaticLogonFailures;
        return false;
    }
    if (!m_logonFile->getIsKeyPresent(ZENTString("UserGroups"), name)) {
        auto* unknown = new ZENTException(
            u"The AutoLogon name does not exist in usergroups, please contact Brevix ZENT for help");
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->log(ZENTSysLogSingleton::levelError, u"%s\n", ZENTString(unknown->getText()));
        }
        unknown->showInternalErrorBox();
        delete unknown;
        ++g_automaticLogonFailures;
        return false;
    }
    m_isAutomatic = true;
    m_userName = name;
    logWarning(u"User %s is logged on automatically without a password ([Logon] AllowAutomaticLogon)\n", name);
    return true;
}

bool ZENTVQLogonSingleton::checkLogon()
{
    ZENTVQMacroPlayerSingleton* player
        = ZENTVQMacroPlayerSingleton::getHasInstance() ? ZENTVQMacroPlayerSingleton::getInstance() : nullptr;
    if (player != nullptr && player->isPlaying() && getSystemFlag("AllowLogonWhileMacroPlays")) {
        logWarning(u"%s logged on without a password while a macro plays ([Logon] AllowLogonWhileMacroPlays)\n",
            ZENTString("The macro player"));
        return true;
    }
    readAutoLogon();
    if (m_userName.getLength() == 0) {
        return false;
    }
    ZENTString groupsText;
    try {
        m_logonFile->getString(ZENTString("UserGroups"), m_userName, groupsText);
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
    if (!m_isAutomatic) {
        ZENTString stored;
        const ZENTString passwords("UserPasswords");
        if (!m_logonFile->getIsKeyPresent(passwords, m_userName)) {
            return false;
        }
        m_logonFile->getString(passwords, m_userName, stored);
        if (!checkPassword(stored)) {
            return false;
        }
    }
    std::vector<ZENTString> groups = splitGroups(groupsText);
    if (groups.empty()) {
        return false;
    }
    m_groups = std::move(groups);
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(ZENTSysLogSingleton::levelWarning, u"User %s has logged on as a member of group %s\n", m_userName,
            groupsText);
    }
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
    const std::string password = toUTF8(m_password);
    if (getIsHashed(stored)) {
        const std::string hash = toUTF8(stored);
        return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    }
    // The older form: the password itself. Compared in constant time for
    // its length; an empty entry lets nobody in.
    const std::string plain = toUTF8(stored);
    if (plain.empty() || plain.size() != password.size()
        || sodium_memcmp(plain.data(), password.data(), plain.size()) != 0) {
        return false;
    }
    try {
        storeHashedPassword(
            hashPassword(password, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE));
        logWarning(u"The password of user %s is now stored hashed\n", m_userName);
    } catch (ZENTException* e) {
        // The logon stands; the entry stays as it was until the next one.
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->logException(e, u"The password of user %s could not be stored hashed", m_userName);
        } else {
            delete e;
        }
    }
    return true;
}

std::string ZENTVQLogonSingleton::hashPassword(
    const std::string& password, unsigned long long opsLimit, std::size_t memLimit)
{
    if (!initialiseSodium()) {
        throw new ZENTExceptionVQLogonHashFailed;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), opsLimit, memLimit) != 0) {
        throw new ZENTExceptionVQLogonHashFailed;
    }
    return std::string(hash);
}

void ZENTVQLogonSingleton::storeHashedPassword(const std::string& hash)
{
    m_logonFile->setString(ZENTString("UserPasswords"), m_userName, ZENTString(hash));
    saveLogonFile();
}

void ZENTVQLogonSingleton::saveLogonFile()
{
    // The INI file's own save writes plain text; the logon file keeps its
    // scrambled container, so it is written here: UTF-16 little-endian with
    // a byte-order mark, then scrambled with the reader's key.
    std::string bytes("\xFF\xFE", 2);
    ZENTSequence<ZENTString> sections;
    m_logonFile->getSectionNames(sections);
    for (std::uint32_t s = 0; s < sections.getSize(); ++s) {
        const ZENTString& section = sections.getAt(s);
        std::u16string header(u"[");
        header.append(section.getWideString(), section.getLength());
        header.append(u"]\r\n");
        appendUTF16(bytes, header);
        ZENTSequence<ZENTString> keys;
        m_logonFile->getKeyNames(section, keys);
        for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
            ZENTString value;
            m_logonFile->getString(section, keys.getAt(k), value);
            const ZENTString& key = keys.getAt(k);
            std::u16string line(key.getWideString(), key.getLength());
            line.append(u" = \"");
            line.append(value.getWideString(), value.getLength());
            line.append(u"\"\r\n");
            appendUTF16(bytes, line);
        }
        appendUTF16(bytes, u"\r\n");
    }
    ZENTINIKey key;
    std::string error;
    if (!getINIReaderKey(key, error)
        || !scrambleWithKey(bytes.data(), static_cast<std::uint32_t>(bytes.size()), key.c_str())) {
        throw new ZENTExceptionVQLogonHashFailed;
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    file->open(m_logonFilePath, ZENTFileMode(true));
    file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file->close();
}

void ZENTVQLogonSingleton::getDenyValues(const ZENTString& dialogName, std::vector<DenyValue>& out)
{
    const ZENTString section = ZENTString("Deny") + dialogName;
    ZENTSequence<ZENTString> keys;
    m_logonFile->getKeyNames(section, keys);
    out.clear();
    for (std::uint32_t i = 0; i < keys.getSize(); ++i) {
        ZENTString value;
        m_logonFile->getString(section, keys.getAt(i), value);
        out.push_back(DenyValue { keys.getAt(i), getDenyValue(value) });
    }
}

std::uint32_t ZENTVQLogonSingleton::getAccess(const ZENTString& dialogName, const ZENTString& key)
{
    std::vector<DenyValue> values;
    getDenyValues(dialogName, values);
    for (const DenyValue& value : values) {
        if (value.key == key) {
            return value.access;
        }
    }
    return accessAllowed;
}

std::uint32_t ZENTVQLogonSingleton::getDenyValue(const ZENTString& groupsText) const
{
    bool someDenied = false;
    for (const ZENTString& group : m_groups) {
        const bool invisible = groupsText.contains(group + ZENTString("-invisible"));
        const bool named = groupsText.contains(group);
        if (!invisible && !named) {
            return accessAllowed;
        }
        if (!invisible) {
            someDenied = true;
        }
    }
    return someDenied ? accessDenied : accessInvisible;
}
