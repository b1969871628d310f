/*
 * Plays a macro file back into the running program or, when none is played, writes settings, boxes
 * and mouse actions to the system log as records that can be played. run takes line after line,
 * waits out the time between their stamps and then posts a setting or mouse message, or offers an
 * answer. An offer is a handshake under m_mutex: processLine fills m_syncText and m_syncAnswer and
 * clears m_syncDone, and waitForSync on the asking thread matches the key and sets it again. The
 * next line is held back until then or until a timeout. init must come before run, as it loads the
 * file and decides whether to play.
 */
#include "ZENTVQMacroPlayerSingleton.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTLogHook.h"
#include "ZENTMessageBox.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTimer.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemINIFile.h"

#include <vector>

namespace {

// The part of a record's name before its first dot is compared with these words in processLine; a
// name that matches none is taken as a setting. The writing methods build their names from the
// same words, so changing one makes existing macro files unreadable for it.
const char16_t* const commandMessageBox = u"MessageBox";
const char16_t* const commandFileSelector = u"FileSelector";
const char16_t* const commandEncoderClicks = u"EncoderClicks";
const char16_t* const commandMouseAction = u"MouseAction";
const char16_t* const commandCopyDefFiles = u"CopyDefFiles";
const char16_t* const commandStopPlaying = u"StopPlaying";
const char16_t* const commandResetTime = u"ResetTime";

ZENTSysLogSingleton* sysLog()
{
    return ZENTSysLogSingleton::getInstance();
}

ZENTString formatted(const char16_t* format, const auto&... args)
{
    ZENTString text;
    text.format(format, args...);
    return text;
}

ZENTString timeStamp()
{
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    ZENTString stamp;
    timer->getTimeStamp(stamp, 0);
    return stamp;
}

} // namespace

ZENTVQMacroPlayerSingleton::ZENTVQMacroPlayerSingleton()
{
    m_mutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
    m_sleeper = createFromClassFactory<ZENTSleeper>(globalClassFactory);
    m_playTimer = createFromClassFactory<ZENTTimer>(globalClassFactory);
    m_playTimer->unit = 0;
    // A timer of its own for waitForSync, whose resets on the asking thread would otherwise upset
    // the times the playing thread measures with m_playTimer.
    m_windowTimer = createFromClassFactory<ZENTTimer>(globalClassFactory);
    m_windowTimer->unit = 0;
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const ZENTString dataFolder = info->getDataFolder();
    m_cscanDefaultsPath = dataFolder + ZENTString("\\cscandef.vq2");
    m_tscanDefaultsPath = dataFolder + ZENTString("\\tscandef.vq2");
}

ZENTVQMacroPlayerSingleton::~ZENTVQMacroPlayerSingleton()
{
    cleanup();
}

const ZENTString& ZENTVQMacroPlayerSingleton::getRecordPrefix()
{
    static const ZENTString prefix("MacroPlayer");
    return prefix;
}

void ZENTVQMacroPlayerSingleton::init()
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ZENTString levelName;
    ini->getString(ZENTString("MacroPlayer"), ZENTString("SysLogLevelToRecordAt"), levelName);
    m_recordLevel = ZENTSysLogSingleton::getLevelIndex(levelName);
    // Recording is considered only when nothing is played, so a macro does not record its own
    // playback.
    if (!checkFileToRun()) {
        // Records are of use only if they reach the log file, so a level that is not written there
        // leaves recording off.
        m_recording = m_recordLevel != 0 && sysLog()->getIsLoggedToFile(m_recordLevel);
        backupDefaultsForRecording();
    }
    // Set after checkFileToRun has asked whether to play, so that question does not come through
    // this object.
    ZENTMessageBoxMacroHook::setHook(this);
}

void ZENTVQMacroPlayerSingleton::removeHook()
{
    // A hook that someone else has set in the meantime is left in place.
    if (ZENTMessageBoxMacroHook::getHook() == this) {
        ZENTMessageBoxMacroHook::setHook(nullptr);
    }
}

void ZENTVQMacroPlayerSingleton::cleanup()
{
    // Goes first, so that no new box turns to this object while its mutex and timers are being
    // destroyed.
    removeHook();
    // The mutex is null after an earlier cleanup, which makes a second call, such as the
    // destructor's, harmless. The exit is requested but not waited for: run and any waiting box
    // must be finished before the deletes below.
    if (m_mutex != nullptr) {
        requestExit();
    }
    delete m_mutex;
    m_mutex = nullptr;
    delete m_sleeper;
    m_sleeper = nullptr;
    delete m_playTimer;
    m_playTimer = nullptr;
    delete m_windowTimer;
    m_windowTimer = nullptr;
}

void ZENTVQMacroPlayerSingleton::setMacroText(const void* bytes, std::size_t size)
{
    m_file.setBytes(bytes, size);
    // Times of the old text mean nothing for the new one, so its first line gets the default
    // pause.
    m_lastTimeMs = noTime;
}

void ZENTVQMacroPlayerSingleton::setDefaultsPaths(const ZENTString& cscan, const ZENTString& tscan)
{
    m_cscanDefaultsPath = cscan;
    m_tscanDefaultsPath = tscan;
}

bool ZENTVQMacroPlayerSingleton::checkFileToRun()
{
    m_playing.store(false);
    ZENTVQSystemINIFile::getInstance()->getString(ZENTString("MacroPlayer"), ZENTString("FileToRun"), m_fileToRun);
    if (m_fileToRun.getLength() == 0) {
        return false;
    }
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(m_fileToRun)) {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        // The name is first tried as written, then under the data folder. The longer path replaces
        // the name, so later messages show the path that was tried.
        m_fileToRun = info->getDataFolder() + ZENTString("\\") + m_fileToRun;
        if (!file->exists(m_fileToRun)) {
            return false;
        }
    }
    file->open(m_fileToRun, ZENTFileMode(false));
    const std::uint32_t length = file->getLength();
    std::vector<char> bytes(length);
    if (length != 0) {
        file->read(bytes.data(), length);
    }
    file->close();
    setMacroText(bytes.data(), bytes.size());
    // When the user declines, the text stays loaded but m_playing stays false: run returns at once
    // and init goes on to consider recording.
    if (!confirmPlay()) {
        return false;
    }
    // Set last, with the text in place, since run plays as soon as it finds this true.
    m_playing.store(true);
    return true;
}

bool ZENTVQMacroPlayerSingleton::confirmPlay()
{
    // Fixed before the question so that the box names the very suffix playCopyDefFiles will use.
    // Its letters keep it from passing getIsBackupSuffix, so a CopyDefFiles line cannot name these
    // copies as its source.
    m_backupSuffix = ZENTString(".backup.") + timeStamp();
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    const ZENTString text = formatted(u"Do you want to run the macro file %s?\nIf so, your c/tscandef.vq2 files may be "
                                      u"renamed to c/tscandef.vq2%s and overwritten with saved ones",
        m_fileToRun, m_backupSuffix);
    return box->show(ZENTMessageBox::styleYesNo, text) == ZENTMessageBox::answerYes;
}

void ZENTVQMacroPlayerSingleton::run()
{
    if (!m_playing.load()) {
        return;
    }
    try {
        // The mutex is not held here, hence no lock to hand over. A stop during the delay is
        // noticed by the loop condition.
        pause(startDelayMs, nullptr);
        while (!getIsStopping()) {
            // Slept outside the mutex, which leaves a waiting box a moment between two lines to
            // take it.
            m_sleeper->sleep(lineDelayMs);
            playNextLine();
        }
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers and belong to whoever catches them, so the text is
        // read before the delete. An unreadable time stamp, or a pass in which nothing could be
        // played, ends up here.
        sysLog()->log(ZENTSysLogSingleton::levelError, u"Macro Player stopped playing %s: %s\n", m_fileToRun,
            ZENTString(e->getText()));
        delete e;
        // Cleared before the hook is called, so the hook already sees playing as over.
        m_playing.store(false);
        if (m_playingFailedHook != nullptr) {
            m_playingFailedHook();
        }
        return;
    }
    m_playing.store(false);
}

void ZENTVQMacroPlayerSingleton::requestExit()
{
    ZENTMutexLock lock(m_mutex, -1);
    m_exitRequested.store(true);
}

bool ZENTVQMacroPlayerSingleton::getIsStopping() const
{
    return m_exitRequested.load() || getIsStopRequested();
}

// Sleeps in slices so that a stop is noticed soon: with slices of 100, a pause of 250 sleeps 100,
// 100 and 50. A lock passed in is given up for the whole pause and held again on return, whatever
// the result. Returns false when playing is to stop.
bool ZENTVQMacroPlayerSingleton::pause(std::int64_t milliseconds, ZENTMutexLock* lock)
{
    if (lock != nullptr) {
        // Set before the unlock and cleared after the lock, so waitForSync, which reads it under
        // the mutex, never sees it out of step.
        m_pausing = true;
        lock->unlock();
    }
    std::int64_t left = milliseconds;
    bool stopped = false;
    // One sleep even for no pause, as the line's own pause always was.
    do {
        stopped = getIsStopping();
        if (stopped) {
            break;
        }
        const std::int64_t slice = left < std::int64_t(m_pauseSliceMs) ? left : std::int64_t(m_pauseSliceMs);
        m_sleeper->sleep(static_cast<std::uint32_t>(slice));
        left -= slice;
    } while (left > 0);
    if (lock != nullptr) {
        lock->lock(-1);
        m_pausing = false;
    }
    // Asked once more because a stop may have come during the last slice or while waiting for the
    // mutex.
    return !stopped && !getIsStopping();
}

void ZENTVQMacroPlayerSingleton::playNextLine()
{
    ZENTMutexLock lock(m_mutex, -1);
    m_playTimer->reset();
    // Holds the next line back while the last offered answer is still open. The mutex is released
    // for each sleep, otherwise the asking thread could never take the answer.
    while (!m_syncDone) {
        lock.unlock();
        m_sleeper->sleep(1);
        lock.lock(-1);
        if (getIsStopping()) {
            return;
        }
        // m_syncDone is tested again because the answer may have been taken during the sleep; only
        // an open offer can time out.
        if (!m_syncDone && m_playTimer->getElapsed() > m_syncTimeoutMs) {
            sysLog()->log(ZENTSysLogSingleton::levelWarning,
                u"Macro Player playing thread timed out waiting for sync string %s\n", m_syncText);
            // The offer is withdrawn: a box asking later gets no answer.
            m_syncText = ZENTString();
            m_syncAnswer = ZENTString();
            m_syncDone = true;
        }
    }
    // Read under the mutex, because getIsAnswerAhead peeks at the same file from another thread.
    const ZENTVQMacroLine line = m_file.readNextLine();
    checkPassPlayedSomething(line);
    // While the line waits out its pause the file has already moved past it, so m_lineAhead keeps
    // its name for getIsAnswerAhead. Being declared after the lock, this guard is destroyed first
    // and clears the name with the mutex still held, also on an exception.
    struct Ahead {
        ZENTString& name;
        ~Ahead() { name = ZENTString(); }
    } ahead { m_lineAhead };
    m_lineAhead = line.name;
    processLine(line, lock);
}

// Stops a macro whose lines are all skipped from looping for ever. If the only line has hour 25 it
// is skipped, and when reading comes round to it again the new pass finds that nothing was played
// and throws.
void ZENTVQMacroPlayerSingleton::checkPassPlayedSomething(const ZENTVQMacroLine& line)
{
    if (line.pass == m_passLoopCount) {
        return;
    }
    // The line is the first of a new pass.
    const bool played = m_passPlayedLine;
    m_passLoopCount = line.pass;
    m_passPlayedLine = false;
    if (!played) {
        throw new ZENTExceptionMacroPlayerNoValidLinesInFile;
    }
}

void ZENTVQMacroPlayerSingleton::reportSkippedLine(const ZENTVQMacroLine& line, const char16_t* reason)
{
    // The offset is the same on every loop, so a line that is skipped each time round is logged
    // once.
    if (!m_skippedLines.insert(line.offset).second) {
        return;
    }
    sysLog()->log(ZENTSysLogSingleton::levelWarning, u"Macro Player skipped the line for \"%s\" at %s: %s\n", line.name,
        line.timeWord, reason);
}

void ZENTVQMacroPlayerSingleton::processLine(const ZENTVQMacroLine& line, ZENTMutexLock& lock)
{
    std::int64_t t = 0;
    if (!ZENTVQMacroFile::parseTimeOfDay(line.timeWord, t)) {
        reportSkippedLine(line, u"its time lies outside the day");
        return;
    }
    std::int64_t pauseMs = defaultPauseMs;
    // Lines at 10:00:01.000 and 10:00:03.500 give a pause of 2500. A time before the last one, as
    // after a jump back to the loop start or past midnight, gives no usable difference and takes
    // the default.
    if (m_lastTimeMs != noTime && t >= m_lastTimeMs) {
        pauseMs = t - m_lastTimeMs;
    }
    m_lastTimeMs = t;
    if (pauseMs > 0x7FFFFFFF) {
        pauseMs = 0x7FFFFFFF;
    }
    // After a stop the line is dropped unplayed.
    if (!pause(pauseMs, &lock)) {
        return;
    }

    // "MessageBox.Save?:4" gives the command MessageBox, while the whole name remains the key a
    // box must match. Without a dot the whole name is the command.
    const std::uint32_t dot = line.name.find(u'.', 0);
    const ZENTString command = dot < line.name.getLength() ? line.name.left(dot) : line.name;
    bool played = true;
    if (command == commandMessageBox || command == commandFileSelector || command == commandEncoderClicks) {
        // The three fields change together under the mutex, so the asking thread never sees a key
        // with another line's answer. Nothing waits here; the next playNextLine does.
        m_syncText = line.name;
        m_syncAnswer = line.value;
        m_syncDone = false;
    } else if (command == commandResetTime) {
        // Undoes the time stored above, so the line after this one gets the default pause instead
        // of a difference.
        m_lastTimeMs = noTime;
    } else if (command == commandMouseAction) {
        playMouseAction(line);
    } else if (command == commandCopyDefFiles) {
        playCopyDefFiles(line.value);
    } else if (command == commandStopPlaying) {
        // The mutex is already held here, so the flag is set directly rather than through
        // requestExit.
        m_exitRequested.store(true);
    } else {
        played = processSetting(line, lock);
    }
    // One played line is enough for the whole pass; checkPassPlayedSomething clears the flag when
    // a new one begins.
    m_passPlayedLine = m_passPlayedLine || played;
}

// Returns true only once the setting is posted. A missing state is tried again until the timeout,
// while any other exception gives the line up at once, since waiting would not change its outcome.
bool ZENTVQMacroPlayerSingleton::processSetting(const ZENTVQMacroLine& line, ZENTMutexLock& lock)
{
    // A state may still be on its way (a sphere being made): it has as long
    // as a handshake to appear.
    m_playTimer->reset();
    for (;;) {
        try {
            // A state not made yet is no error: the wait is logged below, and
            // a line whose state never comes is reported as skipped.
            const ZENTLogHook::QuietScope quiet(true);
            // Made anew on each try, so a state that has appeared since the last one is found.
            const ZENTVQSetting setting(line.instance, line.name, line.value);
            ZENTVQSettingPoster().post(setting);
            return true;
        } catch (ZENTExceptionVQSettingMissingState* e) {
            delete e;
        } catch (ZENTException* e) {
            // A name its state does not define, or a value that does not
            // read: logged as the exception itself would have been.
            sysLog()->log(ZENTSysLogSingleton::levelError, u"%s\n", ZENTString(e->getText()));
            delete e;
            return false;
        }
        if (m_playTimer->getElapsed() >= m_syncTimeoutMs) {
            reportSkippedLine(line, u"no state of that name exists");
            return false;
        }
        sysLog()->log(missingStateLevel,
            u" ZENTVQMacroPlayerSingleton::processSetting waiting for state to be created for setting%s\n", line.name);
        // Gives up the mutex while waiting, so a box that opens while the state is being made can
        // still look for its answer.
        if (!pause(missingStateRetryMs, &lock)) {
            return false;
        }
    }
}

void ZENTVQMacroPlayerSingleton::playMouseAction(const ZENTVQMacroLine& line)
{
    // "MouseAction. <view> <number>"
    std::vector<ZENTString> words;
    const std::u16string name(line.name.getWideString());
    std::size_t i = 0;
    // The first word is the command with its dot, the second the view: "MouseAction. BScan 2"
    // leaves BScan in words[1] and 2 as the number.
    while (words.size() < 2) {
        while (i < name.size() && (name[i] == u' ' || name[i] == u'\t' || name[i] == u'\r' || name[i] == u'\n')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < name.size() && i - start < 99
            && !(name[i] == u' ' || name[i] == u'\t' || name[i] == u'\r' || name[i] == u'\n')) {
            ++i;
        }
        if (i == start) {
            return;
        }
        words.emplace_back(name.substr(start, i - start).c_str());
    }
    const char16_t* rest = name.c_str() + i;
    std::int32_t number = 0;
    if (!ZENTVQMacroFile::readDecimal(rest, number)) {
        return;
    }
    std::int32_t viewKind = -1;
    // Only the first letter of the view's name decides, so BScan selects kind 1; an unknown letter
    // drops the line without a message.
    switch (words[1].getCharacter(0)) {
    case u'A':
        viewKind = 0;
        break;
    case u'B':
        viewKind = 1;
        break;
    case u'C':
        viewKind = 2;
        break;
    case u'S':
        viewKind = 7;
        break;
    case u'T':
        viewKind = 6;
        break;
    default:
        return;
    }
    try {
        ZENTMouseEvent event;
        // Read before the message is allocated, so a value that does not read throws with nothing
        // left to free.
        event.fromString(line.value);
        auto* message = new ZENTVQApplicationMessage;
        message->setMouseEvent(ZENTVQApplicationMessage::MouseEventContainer(
            static_cast<std::uint32_t>(line.instance), viewKind, number, event));
        message->post();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQMacroPlayerSingleton::copyFile(const ZENTString& source, const ZENTString& destination)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    // A copy from nothing would leave an empty destination behind.
    if (!file->exists(source)) {
        return;
    }
    file->copy(source, destination);
}

void ZENTVQMacroPlayerSingleton::playCopyDefFiles(const ZENTString& suffix)
{
    // The value only names which saved copy to restore; anything but such a
    // name (a path, "..") is not followed.
    if (!ZENTVQMacroFile::getIsBackupSuffix(suffix)) {
        sysLog()->log(ZENTSysLogSingleton::levelWarning,
            u"Macro Player skipped a CopyDefFiles line whose value is not a time stamp: %s\n", suffix);
        return;
    }
    // The current files are copied aside before the saved ones replace them, and the order must
    // stay so. If a saved copy is missing, copyFile does nothing and the current file remains in
    // use.
    copyFile(m_cscanDefaultsPath, m_cscanDefaultsPath + m_backupSuffix);
    copyFile(m_tscanDefaultsPath, m_tscanDefaultsPath + m_backupSuffix);
    copyFile(m_cscanDefaultsPath + suffix, m_cscanDefaultsPath);
    copyFile(m_tscanDefaultsPath + suffix, m_tscanDefaultsPath);
}

void ZENTVQMacroPlayerSingleton::backupDefaultsForRecording()
{
    if (!m_recording) {
        return;
    }
    // The same suffix goes into the record and onto the copies, so playing that line later finds
    // the files as they were when recording began.
    const ZENTString suffix = ZENTString(".") + timeStamp();
    record(0, formatted(u"%s.", commandCopyDefFiles), suffix);
    copyFile(m_cscanDefaultsPath, m_cscanDefaultsPath + suffix);
    copyFile(m_tscanDefaultsPath, m_tscanDefaultsPath + suffix);
}

void ZENTVQMacroPlayerSingleton::record(std::int32_t instance, const ZENTString& name, const ZENTString& value)
{
    // One such character in either text escapes both, because the mark holds for the whole record.
    // The mark has to follow the instance number directly, as the reader looks for it only there.
    if (ZENTVQMacroFile::getNeedsEscape(name) || ZENTVQMacroFile::getNeedsEscape(value)) {
        // Written on one line, and read back as it was.
        sysLog()->log(m_recordLevel, u"%s instance %d %S setting \"%s\" to \"%s\"\n", getRecordPrefix(), instance,
            ZENTVQMacroFile::escapedWord, ZENTVQMacroFile::escape(name), ZENTVQMacroFile::escape(value));
        return;
    }
    // The reader relies on the prefix, the word "instance", the number and the two quoted texts;
    // the words between them are for people.
    sysLog()->log(
        m_recordLevel, u"%s instance %d setting \"%s\" to \"%s\"\n", getRecordPrefix(), instance, name, value);
}

void ZENTVQMacroPlayerSingleton::logSetting(const ZENTVQSetting& setting)
{
    if (!m_recording) {
        return;
    }
    ZENTString fullName;
    setting.getFullName(fullName, setting.getSettingIndex());
    const std::int32_t kind = setting.getKind();
    ZENTString value;
    // Kinds 0, 5 and 7 to 14 are not even tried; for the others toString may still refuse, which
    // the catch below turns into the same outcome.
    bool hasText = kind != 0 && kind != 5 && !(kind >= 7 && kind <= 14);
    if (hasText) {
        try {
            // The record has no field for a unit, so the value is first converted to the unit of
            // the stored setting.
            const std::int32_t storedUnit = setting.getValueSetting(setting.getSettingIndex()).getUnit();
            setting.convert(storedUnit, false).toString(value, 10);
        } catch (ZENTExceptionVQSettingStringConversionFailUnsupportedType* e) {
            delete e;
            hasText = false;
        }
    }
    // This message does not start with the record prefix, so playback passes over it like any
    // other log line.
    if (!hasText) {
        // Settings that carry objects rather than values cannot be replayed.
        sysLog()->log(m_recordLevel,
            u" ZENTVQMacroPlayerSingleton::logSetting ZENTVQTEvaluationZoomImageScanControlParametersPointer will not "
            u"be played back for setting%s\n",
            fullName);
        return;
    }
    record(setting.getInstanceIndex(), fullName, value);
}

// Recording and asking both build the key here, so they match as long as the box keeps its wording
// and style: "Save?" with style 4 gives "MessageBox.Save?:4". A reworded box no longer finds its
// answer in older macros.
ZENTString ZENTVQMacroPlayerSingleton::messageBoxKey(std::uint32_t style, const ZENTString& text)
{
    return formatted(u"%s.%s:%d", commandMessageBox, text, style);
}

// Askers that differ only in their B-scan share one key, and the first to ask takes the answer.
ZENTString ZENTVQMacroPlayerSingleton::encoderKey(std::int32_t encoderIndex)
{
    // The B-scan index is always written as 999.
    return formatted(u"%s.BScan Index %d.  Encoder Index %d", commandEncoderClicks, 999, encoderIndex);
}

void ZENTVQMacroPlayerSingleton::logMessageBox(std::uint32_t style, const ZENTString& text, std::uint32_t answer)
{
    if (m_recording) {
        // Instance 0 only fills the field; processLine does not use the instance for answers.
        record(0, messageBoxKey(style, text), formatted(u"%d", answer));
    }
}

void ZENTVQMacroPlayerSingleton::logFileSelector(
    const ZENTString& title, bool chosen, const ZENTSequence<ZENTString>& fileNames, std::uint32_t count)
{
    if (!m_recording) {
        return;
    }
    ZENTString joined;
    for (std::uint32_t i = 0; i < count && i < fileNames.getSize(); ++i) {
        if (i != 0) {
            // ">" cannot occur in a Windows file name, so it separates names without doubt. Two
            // chosen files a and b are written as "a>b:1", the form parseFileSelectorAnswer takes
            // apart.
            joined += ZENTString(">");
        }
        joined += fileNames.getAt(i);
    }
    record(0, formatted(u"%s.%s", commandFileSelector, title), formatted(u"%s:%d", joined, chosen ? 1 : 0));
}

void ZENTVQMacroPlayerSingleton::logEncoderClicks(
    std::int32_t bscanIndex, std::int32_t encoderIndex, std::int32_t clicks)
{
    (void)bscanIndex;
    if (m_recording) {
        record(0, encoderKey(encoderIndex), formatted(u"%d", clicks));
    }
}

void ZENTVQMacroPlayerSingleton::logMouseAction(
    std::int32_t instanceIndex, const ZENTString& viewName, std::int32_t number, const ZENTMouseEvent& event)
{
    if (!m_recording) {
        return;
    }
    ZENTString eventText;
    event.toString(eventText);
    // The blank after the dot matters: playMouseAction splits the name at blanks and expects the
    // view as the second word.
    record(instanceIndex, formatted(u"%s. %s %d", commandMouseAction, viewName, number), eventText);
}

// Runs on the asking thread and polls until the playing thread offers this key. It returns false
// on an exit request or a timeout and then leaves the offer alone; an offer nobody takes is
// withdrawn by playNextLine.
bool ZENTVQMacroPlayerSingleton::waitForSync(const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    m_windowTimer->reset();
    bool matched = true;
    while (!m_syncText.equals(key, !key.getIsCaseSensitive())) {
        if (m_exitRequested.load()) {
            matched = false;
            break;
        }
        if (m_pausing) {
            // The line after the pause may be this box's: the wait for it
            // starts when the pause is over.
            m_windowTimer->reset();
        } else if (m_windowTimer->getElapsed() > m_syncTimeoutMs) {
            sysLog()->log(ZENTSysLogSingleton::levelWarning,
                u"Macro Player Windows thread timed out waiting for string %s.  The sync string is currently \"%s\"\n",
                key, m_syncText);
            matched = false;
            break;
        }
        lock.unlock();
        m_sleeper->sleep(static_cast<std::uint32_t>(m_windowPollMs));
        lock.lock(-1);
    }
    if (matched) {
        // Taken: the playing thread may go on.
        m_syncText = ZENTString();
        m_syncDone = true;
    }
    return matched;
}

// Looks in the three places the answer can be, from nearest to farthest: the open offer, the line
// waiting out its pause, and the line not yet read. It takes nothing, so a later waitForSync still
// finds the offer.
bool ZENTVQMacroPlayerSingleton::getIsAnswerAhead(std::uint32_t style, const ZENTString& text)
{
    const ZENTString key = messageBoxKey(style, text);
    const bool ignoreCase = !key.getIsCaseSensitive();
    ZENTMutexLock lock(m_mutex, -1);
    if (!m_syncDone && m_syncText.equals(key, ignoreCase)) {
        return true;
    }
    // While a line is in hand it alone decides; the line after it is not considered.
    if (m_lineAhead.getLength() != 0) {
        return m_lineAhead.equals(key, ignoreCase);
    }
    // Between lines (or before the first): the line the player reads next.
    try {
        return m_file.peekNextLine().name.equals(key, ignoreCase);
    } catch (ZENTException* e) {
        // No readable line ahead simply means no answer here; the playing thread meets the same
        // condition itself when it reads.
        delete e;
        return false;
    }
}

std::uint32_t ZENTVQMacroPlayerSingleton::getMessageBoxAnswer(std::uint32_t style, const ZENTString& text)
{
    // Without a matching line the box gets answerOther, which the caller must be ready for.
    if (!waitForSync(messageBoxKey(style, text))) {
        return ZENTMessageBox::answerOther;
    }
    ZENTMutexLock lock(m_mutex, -1);
    return static_cast<std::uint32_t>(m_syncAnswer.toInt());
}

void ZENTVQMacroPlayerSingleton::getFileSelectorAnswer(
    const ZENTString& title, bool& chosen, ZENTSequence<ZENTString>& fileNames, std::uint32_t& count)
{
    // Cleared before the wait, so a timeout reads as a selector closed without a choice.
    chosen = false;
    count = 0;
    if (!waitForSync(formatted(u"%s.%s", commandFileSelector, title))) {
        return;
    }
    ZENTMutexLock lock(m_mutex, -1);
    ZENTVQMacroFile::parseFileSelectorAnswer(m_syncAnswer, chosen, fileNames, count);
}

void ZENTVQMacroPlayerSingleton::getEncoderClicksAnswer(
    std::int32_t bscanIndex, std::int32_t encoderIndex, std::int32_t& clicks)
{
    (void)bscanIndex;
    // With no matching line the encoder reports no movement.
    clicks = 0;
    if (!waitForSync(encoderKey(encoderIndex))) {
        return;
    }
    ZENTMutexLock lock(m_mutex, -1);
    clicks = m_syncAnswer.toInt();
}
