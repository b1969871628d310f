#pragma once

// The simulated arm library's test interface (beside CmmSpecific): the
// scripted path it replays, its pace, the information text, scripted command
// failures and dialog answers, and the log of the commands it received.
//
// Pace: with a reading period, the library's thread publishes the next
// reading of the script every period while a measurement record is being
// updated; with a period of 0 only step publishes, one reading per call, so
// a test moves the arm in step with the program. Publishing a reading writes
// it into the record with the new-reading flag and the time stamp, signals
// the record's event and, in streamed mode, calls the program's callback on
// the library's thread.
//
// Continuous rewriting: the library's thread writes reading after reading
// into the record without pause, as an arm whose library refreshes the
// record faster than the program reads it; a polled read may then meet a
// reading half written. Each field is written as one word.
//
// Threads: every function may be called from any thread except the
// library's own (step from a reading callback would wait for itself).

#include "ZENTFaroArmExport.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zentfaroarm {

// One reading of the scripted path.
struct ArmReading {
    double position[3] = {}; // millimetres
    double angles[3] = {}; // first, second, third Euler angle, degrees
    bool firstButton = false;
    bool secondButton = false;
};

// One command received: its code and its argument (the mode of 64, the
// callback address of 5, 0 otherwise).
struct ArmCommand {
    std::int32_t code = 0;
    std::int64_t argument = 0;

    bool operator==(const ArmCommand&) const = default;
};

// Back to the defaults: the built-in sweep (looped), a period of 10 ms, no
// continuous rewriting, the
// information text "C01-0001 simulated arm", no failures, no dialog answers,
// an empty command log. The arm stays open or closed as it was.
ZENTFAROARM_API void resetSimulation();

// The path to replay from its start; when loop is false, the arm publishes
// nothing more after the last reading.
ZENTFAROARM_API void setScript(std::vector<ArmReading> readings, bool loop);
ZENTFAROARM_API void setInformationText(const std::string& text);
// 0 stops the library's own pace (only step publishes).
ZENTFAROARM_API void setReadingPeriod(std::chrono::microseconds period);
// On: the library's thread rewrites the record continuously while one is
// being updated (reset turns it off).
ZENTFAROARM_API void setRewritesContinuously(bool on);
// Publishes the next reading and returns when the callback (if any) has
// returned. False when no record is being updated or the script is over.
ZENTFAROARM_API bool step();
// As step, with the reading's time stamp given (ticks of 10 microseconds):
// how the arm answers a trigger pulse the board sent at a known time.
ZENTFAROARM_API bool stepAt(std::uint32_t timeStamp);

// The next `count` commands of that code (every one when count is negative)
// return 0 and do nothing else.
ZENTFAROARM_API void setFailure(std::int32_t code, int count = 1);
// The results of the next commands 9, in order; 0 once they are used up.
ZENTFAROARM_API void setDialogResults(std::vector<std::int32_t> results);

ZENTFAROARM_API std::vector<ArmCommand> getCommandLog();
ZENTFAROARM_API void clearCommandLog();

// True while the library's thread runs (between commands 1 and 2).
ZENTFAROARM_API bool getIsOpen();

} // namespace zentfaroarm
