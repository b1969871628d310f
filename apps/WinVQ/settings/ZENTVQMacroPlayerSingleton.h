#pragma once

// The macro player: records what the operator does as lines of the system
// log, and plays such a log (a macro file) back on a thread of its own.
//
// Recording (user-interface thread): every setting a widget suggests, every
// message-box answer, file-selector result, encoder count and scan-view
// mouse action, and at the start the names of the saved copies of the
// default settings files, each as a line "MacroPlayer instance N setting
// "<name>" to "<value>"" at [MacroPlayer] SysLogLevelToRecordAt.
//
// Playing: when [MacroPlayer] FileToRun names a file and the operator
// agrees, run replays its lines with their recorded pauses: settings are
// posted to the user-interface thread (ZENTVQSettingPoster), mouse actions
// are posted as replayed events, and message boxes, the file selector and
// the encoder take the recorded answers through a handshake: the playing
// thread offers the key and answer of a line, the user-interface thread
// waits for its key and takes it. Either side gives up after 3000 ms; an
// answer that was not taken in time is none (0, not chosen), never an
// earlier line's.
//
// Threads: made, initialised and asked to stop on the user-interface
// thread; run on the player's own thread. The mutex guards the handshake;
// the playing thread lets go of it whenever it waits (a line's pause, the
// other side, the state of a setting to be created), so a box or the
// program's exit never waits on it for a pause. A box asked during a pause
// waits for the line after it: its time-out runs only while the player is
// not pausing. Pauses are slept in slices and end early when exit or a stop
// is requested. The playing and exit flags are atomic.
//
// Bad lines: a line whose time lies outside the day, or whose setting still
// has no state after the handshake time-out, is skipped with one warning
// (once per line, however often the macro loops). A pass through the whole
// macro that plays no line at all ends playing as a macro without valid
// lines would.
//
// A player is the message box's macro hook from init until cleanup.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTMessageBoxMacroHook.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"
#include "ZENTThreadable.h"
#include "ZENTVQMacroFile.h"

#include <atomic>
#include <cstdint>
#include <set>

class ZENTMouseEvent;
class ZENTMutex;
class ZENTMutexLock;
class ZENTSleeper;
class ZENTTimer;
class ZENTVQSetting;

class ZENTVQMacroPlayerSingleton : public ZENTObject,
                                   public ZENTSingletonT<ZENTVQMacroPlayerSingleton>,
                                   public ZENTThreadable,
                                   public ZENTMessageBoxMacroHook {
public:
    static constexpr std::int32_t startDelayMs = 2000;
    static constexpr std::int32_t lineDelayMs = 1;
    static constexpr std::int32_t defaultPauseMs = 1000;
    static constexpr std::int32_t missingStateRetryMs = 1000;
    static constexpr std::uint32_t missingStateLevel = 6;
    // Pauses are slept in slices of this length, looking for exit between.
    static constexpr std::uint32_t pauseSliceMs = 10;

    ZENTVQMacroPlayerSingleton();
    ~ZENTVQMacroPlayerSingleton() override;
    ZENTVQMacroPlayerSingleton(const ZENTVQMacroPlayerSingleton&) = delete;
    ZENTVQMacroPlayerSingleton& operator=(const ZENTVQMacroPlayerSingleton&) = delete;

    using ZENTSingletonT<ZENTVQMacroPlayerSingleton>::getInstance;

    // Reads [MacroPlayer] of the system INI file (a missing section or key
    // throws the INI file's exception), decides whether to play (the file
    // exists and the operator says Yes), else whether to record, saves the
    // default files when recording, and installs the message-box hook.
    virtual void init();
    // Asks the thread to stop, removes the hook and frees the mutex, the
    // sleeper and the timers (the thread must have ended).
    virtual void cleanup();
    // Stops being the message box's hook.
    void removeHook();

    // The thread: when playing, waits 2000 ms, then plays line after line
    // until asked to stop; afterwards it is no longer playing.
    void run() override;
    void requestExit();
    // Called on the playing thread when playing ends because the macro
    // cannot be played on (no valid line, a malformed time, a file that
    // cannot be copied); not at StopPlaying or when asked to stop. Set
    // before the thread starts.
    using PlayingFailedHook = void (*)();
    void setPlayingFailedHook(PlayingFailedHook hook) { m_playingFailedHook = hook; }

    bool isPlaying() override { return m_playing.load(); }
    bool getIsRecording() const { return m_recording; }
    static const ZENTString& getRecordPrefix();

    // Recording; each does nothing unless recording.
    void logSetting(const ZENTVQSetting& setting);
    void logMessageBox(std::uint32_t style, const ZENTString& text, std::uint32_t answer) override;
    void logFileSelector(
        const ZENTString& title, bool chosen, const ZENTSequence<ZENTString>& fileNames, std::uint32_t count);
    void logEncoderClicks(std::int32_t bscanIndex, std::int32_t encoderIndex, std::int32_t clicks);
    void logMouseAction(
        std::int32_t instanceIndex, const ZENTString& viewName, std::int32_t number, const ZENTMouseEvent& event);

    // Whether the box's answer is the line offered now, the line the
    // playing thread pauses before, or (between lines) the line it reads
    // next. User-interface thread; it does not wait.
    bool getIsAnswerAhead(std::uint32_t style, const ZENTString& text) override;
    // Answers while playing (user-interface thread): each waits until the
    // playing thread offers the matching key, at most 3000 ms.
    std::uint32_t getMessageBoxAnswer(std::uint32_t style, const ZENTString& text) override;
    void getFileSelectorAnswer(
        const ZENTString& title, bool& chosen, ZENTSequence<ZENTString>& fileNames, std::uint32_t& count);
    void getEncoderClicksAnswer(std::int32_t bscanIndex, std::int32_t encoderIndex, std::int32_t& clicks);

    // One step of the playing thread: waits for a pending handshake, reads
    // the next macro line, pauses and carries it out.
    void playNextLine();

    // For start-up and tests: the macro text to play, as read from a file.
    void setMacroText(const void* bytes, std::size_t size);
    void setPlaying(bool playing) { m_playing.store(playing); }
    void setRecordLevel(std::uint32_t level) { m_recordLevel = level; }
    void setRecording(bool recording) { m_recording = recording; }
    void setDefaultsPaths(const ZENTString& cscan, const ZENTString& tscan);
    void setBackupSuffix(const ZENTString& suffix) { m_backupSuffix = suffix; }
    // For tests on a stepped clock: pauses in slices of this length.
    void setPauseSliceMs(std::uint32_t milliseconds) { m_pauseSliceMs = milliseconds == 0 ? 1 : milliseconds; }
    const ZENTString& getFileToRun() const { return m_fileToRun; }

    // "." and a time stamp; writes the record and copies both default files
    // to their names with it.
    void backupDefaultsForRecording();

protected:
    virtual bool checkFileToRun();
    virtual bool confirmPlay();

private:
    bool getIsStopping() const;
    // Sleeps without the mutex (lock, when given, is released meanwhile and
    // held again afterwards); false when exit or a stop ended it early.
    bool pause(std::int64_t milliseconds, ZENTMutexLock* lock);
    // Ends playing when a whole pass through the macro played nothing.
    void checkPassPlayedSomething(const ZENTVQMacroLine& line);
    // A warning about the line, written once per line of the macro.
    void reportSkippedLine(const ZENTVQMacroLine& line, const char16_t* reason);
    void processLine(const ZENTVQMacroLine& line, ZENTMutexLock& lock);
    bool processSetting(const ZENTVQMacroLine& line, ZENTMutexLock& lock);
    void playMouseAction(const ZENTVQMacroLine& line);
    void playCopyDefFiles(const ZENTString& suffix);
    bool waitForSync(const ZENTString& key);
    void copyFile(const ZENTString& source, const ZENTString& destination);
    void record(std::int32_t instance, const ZENTString& name, const ZENTString& value);
    static ZENTString messageBoxKey(std::uint32_t style, const ZENTString& text);
    static ZENTString encoderKey(std::int32_t encoderIndex);

    ZENTMutex* m_mutex = nullptr; // owned
    ZENTSleeper* m_sleeper = nullptr; // owned
    std::atomic<bool> m_exitRequested { false };
    // Guarded by the mutex: the playing thread is in a line's pause; the
    // name of the line it has read and not yet played (a box may ask in
    // its pause), empty between lines.
    bool m_pausing = false;
    ZENTString m_lineAhead;
    std::uint32_t m_pauseSliceMs = pauseSliceMs;
    // The playing thread's own: lines reported as skipped (by offset), and
    // whether the current pass through the macro has played a line.
    std::set<std::size_t> m_skippedLines;
    std::uint32_t m_passLoopCount = 0;
    bool m_passPlayedLine = false;
    PlayingFailedHook m_playingFailedHook = nullptr;
    ZENTString m_fileToRun;
    ZENTString m_cscanDefaultsPath;
    ZENTString m_tscanDefaultsPath;
    ZENTString m_backupSuffix;
    ZENTVQMacroFile m_file;
    std::int64_t m_lastTimeMs = noTime;
    std::uint32_t m_recordLevel = 0;
    // False until init decides, so that boxes shown earlier are shown.
    std::atomic<bool> m_playing { false };
    ZENTString m_syncText;
    ZENTString m_syncAnswer;
    bool m_syncDone = true;
    std::int32_t m_syncTimeoutMs = 3000;
    ZENTTimer* m_playTimer = nullptr; // owned
    ZENTTimer* m_windowTimer = nullptr; // owned
    bool m_recording = false;
    std::int32_t m_windowPollMs = 1000;

    static constexpr std::int64_t noTime = 0x7FFFFFFF;
};

ZENT_CLASS_KEY(ZENTVQMacroPlayerSingleton)
