// The wizard settings handler's settings files: loading the selected tool's
// settings (with the repointing of a stale INI reference), saving and
// deleting them.
#include "ZENTVQWizardSettingsHandler.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTRenderLockHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardSettingsFiles.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTWaitCursor.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSwitch = 28;
constexpr std::int32_t waitForever = -1;
// Path elements the overwrite question shows of a file.
constexpr int shownPathElements = 5;

std::uint32_t showBox(std::uint32_t style, const ZENTString& text)
{
    // Each call makes its own box, released on return; the result is the operator's answer, which
    // callers compare with answerYes.
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    return box->show(style, text);
}

std::uint32_t showBoxOfKey(std::uint32_t style, const char* key)
{
    return showBox(style, getMessageBoxText(ZENTString(key)));
}

bool fileExists(const std::string& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    return file->exists(ZENTString(path));
}

// The text of a text setting of the instance; empty for none.
std::string readText(std::int32_t instance, std::int32_t index)
{
    const ZENTVQSetting setting = ZENTVQSetting(instance).getCurrentSetting(index);
    std::string text;
    // A setting of another kind reads as empty, so callers can examine the result without checking
    // the kind. The text is copied before the setting goes out of scope.
    if (setting.getKind() == ZENTVQValue::kindText && setting.getText() != nullptr) {
        setting.getText()->toStdString(text);
    }
    return text;
}

std::string toLower(std::string text)
{
    for (char& c : text) {
        // tolower is undefined for negative values, which a plain char can hold for letters beyond
        // ASCII, hence the cast.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether two file names name files of one stem: equal, ignoring case, once
// their last three characters (the extension's letters) are dropped.
bool haveSameStem(const std::string& a, const std::string& b)
{
    // The folder is part of the stem: "C:\Set\Tool.set" and "c:\set\tool.ini" both become
    // "c:\set\tool." and match, but the same file name on drive D: does not. The rule relies on
    // extensions of three letters. Names shorter than three characters have an empty stem.
    const auto stem
        = [](const std::string& name) { return toLower(name.substr(0, name.size() < 3 ? 0 : name.size() - 3)); };
    return stem(a) == stem(b);
}

bool isAbsolute(const std::string& path)
{
    // rfind limited to position 0 can match only at the start, so the second test finds network
    // paths beginning with two backslashes.
    return path.find(':') != std::string::npos || path.rfind("\\\\", 0) == 0;
}

// Whether a path holds a ".." element, which could lead out of the folders
// it names.
bool leavesItsFolders(const std::string& path)
{
    std::size_t start = 0;
    // The bound includes the size itself, where compare still accepts the position and sees an
    // empty last element. Whole elements are compared: "C:\a\..\b" is caught at its third element,
    // while "C:\a..b" is not.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// ".." and the last path elements of path, from its fifth backslash counted
// from the end; a shorter path whole.
std::string shortenedPath(const std::string& path)
{
    std::size_t position = std::string::npos;
    for (int i = 0; i < shownPathElements; ++i) {
        // A backslash at position 0 has nothing before it. Going on would search from position -
        // 1, which wraps round to npos and starts again at the end of the path.
        if (position == 0) {
            return path;
        }
        position = path.rfind('\\', position == std::string::npos ? std::string::npos : position - 1);
        if (position == std::string::npos) {
            return path;
        }
    }
    // "C:\a\b\c\d\e\f.set" has its fifth backslash from the end at position 4, so the question
    // shows "..\b\c\d\e\f.set".
    return ".." + path.substr(position);
}

} // namespace

ZENTString ZENTVQWizardSettingsHandler::substituteText(const ZENTString& format, const ZENTString& text)
{
    ZENTString result;
    bool substituted = false;
    const std::uint32_t length = format.getLength();
    std::uint32_t i = 0;
    while (i < length) {
        const char16_t c = format.getCharacter(i);
        // At the last character next is a null character, so a lone "%" at the end is copied like
        // any other character.
        const char16_t next = i + 1 < length ? format.getCharacter(i + 1) : u'\0';
        // This test comes first, so "%%s" becomes a literal "%s" and takes no text.
        if (c == u'%' && next == u'%') {
            result.appendCharacter(u'%');
            i += 2;
        } else if (c == u'%' && next == u's' && !substituted) {
            // The text is appended without being scanned, so a "%s" inside a file name stays as it
            // is. "Replace %s (100%%)?" with "a%s.set" gives "Replace a%s.set (100%)?".
            result += text;
            substituted = true;
            i += 2;
        } else {
            result.appendCharacter(c);
            ++i;
        }
    }
    return result;
}

std::string ZENTVQWizardSettingsHandler::getSettingsFileName(bool master) const
{
    // Needs a selection state; saveSettings and deleteSettings return early without one before
    // they call this.
    return master ? m_context.selectState->getMasterSettingsFileName()
                  : m_context.selectState->getLocalSettingsFileName();
}

void ZENTVQWizardSettingsHandler::loadFile(const std::string& fileName)
{
    ZENTSmartPointer2<ZENTVQWizardSettingsFiles> files(
        createFromClassFactory<ZENTVQWizardSettingsFiles>(globalClassFactory));
    files->loadSettingsFile(m_context.sharedSphere, ZENTString(fileName), loadPartMask);
}

void ZENTVQWizardSettingsHandler::saveFile(const std::string& fileName)
{
    // The wait cursor covers just the writing, as saveSettings puts its questions before it calls
    // this.
    ZENTWaitCursor waitCursor;
    ZENTSmartPointer2<ZENTVQWizardSettingsFiles> files(
        createFromClassFactory<ZENTVQWizardSettingsFiles>(globalClassFactory));
    files->saveSettingsFile(m_context.sharedSphere, savePartMask, ZENTString(fileName));
}

void ZENTVQWizardSettingsHandler::loadSettings()
{
    // Load, save and delete take the two locks in this same order, so two of them cannot each hold
    // one lock while waiting for the other.
    ZENTRenderLockHook::Lock renderLock;
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    ZENTWaitCursor waitCursor;
    if (m_context.selectState == nullptr) {
        return;
    }
    const std::int32_t instance = getInstanceIndex();
    bool isMaster = false;
    const std::string fileName = m_context.selectState->getSettingsFileName(&isMaster);
    const bool found = fileExists(fileName);
    if (!found) {
        // Nothing was loaded: the selection does not count as loaded.
        showBoxOfKey(ZENTMessageBox::styleExclamation, "MissingWizardSettingsFile");
    } else {
        // The positions are read before the load, which may change them, and suggestPositionLimits
        // suggests them again afterwards.
        const std::uint32_t arm = readWizardUnsigned(wizardArmPositionIndex);
        const std::uint32_t part = readWizardUnsigned(wizardPartPositionIndex);
        const std::uint32_t probe = readWizardUnsigned(wizardProbePositionIndex);
        loadFile(fileName);
        // Cleared before restoreGainState, which sets it again only if the tool has stored gains.
        // After a load the flag therefore tells whether gains were restored.
        m_areGainsLoaded.store(false);
        if (isMaster) {
            setIniFilePath(m_context.selectState->getSelectedToolINIFileName(), true);
        } else {
            repointIniFile();
        }
        // The gains come after the repointing, because a yes there loads the settings file a
        // second time.
        restoreGainState();
        if (m_context.wizardState != nullptr
            && m_context.wizardState->getValueSetting(wizardDeviceIndex).getAsLong() == 1) {
            suggestPositionLimits(arm, part, probe);
        }
        // Recorded once the steps above have run, so an exception in one of them leaves the
        // numbers of the previous load.
        m_loadedPart = readWizardUnsigned(wizardPartNumberIndex);
        m_loadedScan = readWizardUnsigned(wizardScanNumberIndex);
        m_loadedTool = readWizardUnsigned(wizardToolNumberIndex);
        suggestSetting(ZENTVQSetting(instance, wizardAreSettingsLoadedIndex, unitSwitch, true));
    }
    // Reached for a missing settings file too. The configuration object is made only here, after
    // any INI file has been announced above.
    const ZENTVQConfigIniFile configuration;
    suggestSetting(ZENTVQSetting(
        instance, wizardDoPartCalibrationPointsExistIndex, unitPlain, configuration.getHasPartCalibrationPoints()));
}

// Runs inside loadSettings, which holds both locks and has checked the selection state. With
// PersistArm "C:\old\toolA.ini" and the local file "C:\set\toolB.set" it suggests
// "C:\set\toolB.ini". The suggestion precedes the question, so a no skips only the save and the
// reload.
void ZENTVQWizardSettingsHandler::repointIniFile()
{
    const std::int32_t instance = getInstanceIndex();
    const std::string persistArm = readText(instance, sharedPersistArmIndex);
    const std::string localFile = m_context.selectState->getLocalSettingsFileName();
    const bool iniLoaded
        = m_context.wizardState != nullptr && m_context.wizardState->getValueSetting(wizardLdIniIndex).getBool();
    // A relative PersistArm is left alone, as is one that already matches the local file. The
    // length test protects the substr below, where size - 4 would wrap round for a shorter name.
    if (!iniLoaded || !isAbsolute(persistArm) || haveSameStem(persistArm, localFile) || localFile.size() < 4) {
        return;
    }
    if (leavesItsFolders(persistArm)) {
        // A settings file from elsewhere does not choose an INI file outside
        // its folders.
        ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
            u"The INI file %S of the wizard settings %S leaves its folders; it is not repointed.\n", persistArm.c_str(),
            localFile.c_str());
        return;
    }
    // The INI file beside the local settings file, of the same stem. The
    // suggestion stays as the setting's value, so it refers to a lasting
    // copy of the text.
    const std::string newPath = localFile.substr(0, localFile.size() - 4) + ".ini";
    ZENTVQSetting announced(instance, wizardConfigIniFileIndex, unitPlain, static_cast<const ZENTString*>(nullptr));
    announced.setFromString(ZENTVQValue::kindText, announced.getType(), ZENTString(newPath));
    suggestSetting(announced);
    if (showBoxOfKey(ZENTMessageBox::styleYesNo, "RepointedWizardINIFile") == ZENTMessageBox::answerYes) {
        // Saves the local file without a second question, though the path check of saveSettings
        // still applies. It takes both locks again on a thread that already holds them.
        saveSettings(false, false);
        loadFile(localFile);
    }
}

void ZENTVQWizardSettingsHandler::suggestPositionLimits(std::uint32_t arm, std::uint32_t part, std::uint32_t probe)
{
    const ZENTVQConfigIniFile configuration;
    // The arm and part limits depend on each other's position: arms are counted for the kept part
    // and part transforms for the kept arm. A count of 3 allows positions 0 to 2.
    suggestMaximum(wizardArmPositionIndex, configuration.countPartLocalToArmGlobalFirst(part));
    suggestMaximum(wizardPartPositionIndex, configuration.getNumberOfPartTransforms(arm));
    suggestMaximum(wizardProbePositionIndex, configuration.getNumberOfArmLocalTipTransforms());
    const std::int32_t instance = getInstanceIndex();
    // The positions follow the maxima, so the limits of the loaded configuration have been
    // suggested before the kept values are.
    suggestSetting(ZENTVQSetting(instance, wizardArmPositionIndex, unitPlain, arm));
    suggestSetting(ZENTVQSetting(instance, wizardPartPositionIndex, unitPlain, part));
    suggestSetting(ZENTVQSetting(instance, wizardProbePositionIndex, unitPlain, probe));
}

bool ZENTVQWizardSettingsHandler::getIsSavePathValid(const std::string& fileName) const
{
    const std::int32_t instance = getInstanceIndex();
    if (!ZENTVQSetting(instance).getCurrentSetting(cscanLdIniIndex).getBool()) {
        return true;
    }
    const std::string persistArm = readText(instance, sharedPersistArmIndex);
    // With the C-scan's LdIni set, a PersistArm of "C:\set\toolA.ini" allows "C:\set\toolA.set"
    // and refuses "C:\set\toolB.set". A PersistArm without a colon passes.
    return persistArm.find(':') == std::string::npos || haveSameStem(fileName, persistArm);
}

void ZENTVQWizardSettingsHandler::saveSettings(bool master, bool askFirst)
{
    ZENTRenderLockHook::Lock renderLock;
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    if (m_context.selectState == nullptr) {
        return;
    }
    const std::string fileName = getSettingsFileName(master);
    // Checked before the question, so the operator is not asked to confirm a save that is then
    // refused. Master files skip the check.
    if (!master && !getIsSavePathValid(fileName)) {
        showBoxOfKey(ZENTMessageBox::styleExclamation, "WizardInvalidINIFilePath");
        return;
    }
    if (askFirst) {
        const ZENTString question = substituteText(
            getMessageBoxText(ZENTString("WizardSureOverwriteSettings")), ZENTString(shortenedPath(fileName)));
        // Any answer but yes leaves the file untouched.
        if (showBox(ZENTMessageBox::styleYesNo, question) != ZENTMessageBox::answerYes) {
            return;
        }
    }
    saveFile(fileName);
}

void ZENTVQWizardSettingsHandler::deleteSettings(bool master)
{
    ZENTRenderLockHook::Lock renderLock;
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    if (m_context.selectState == nullptr) {
        return;
    }
    const std::string fileName = getSettingsFileName(master);
    const ZENTString question
        = substituteText(getMessageBoxText(ZENTString("WizardSureOverwriteSettings")), ZENTString(fileName));
    if (showBox(ZENTMessageBox::styleYesNo, question) != ZENTMessageBox::answerYes) {
        return;
    }
    // Only file errors are handled here. Other exceptions pass on to the caller, and the lock
    // objects release both locks on the way out.
    try {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        file->remove(ZENTString(fileName));
    } catch (ZENTExceptionFileError* e) {
        // The operator hears of a file that is still there.
        const ZENTString text = ZENTString("File error: ") + e->getCause() + ZENTString(": ") + e->getPath();
        // The exception is thrown as a pointer and is deleted here by the handler that caught it.
        // Its cause and path are already part of text, so nothing below needs it.
        delete e;
        ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError, u"%s\n", text);
        showBox(ZENTMessageBox::styleExclamation, text);
    }
}
