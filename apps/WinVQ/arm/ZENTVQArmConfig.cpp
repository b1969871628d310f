/*
 * Starts, runs and stops the arm's jobs, one at a time. A start copies the request into its job's
 * member and sets the job code and the running flag under the lock; run then works on a new thread
 * or, with the lock released, on the caller's. run takes no lock and reads the request members
 * directly, which holds because a start is refused while the running flag is set. A stop reaches
 * the job as the thread's stop request, seen in pause and in getIsJobAborted. Exceptions that
 * escape a job end in reportFailure.
 */
#include "ZENTVQArmConfig.h"

#include "IniFileSection.h"
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTMutex.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTThreadFactory.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <exception>

namespace {

// The longest single sleep of a job's pause, so that a stop is seen soon.
constexpr std::uint32_t pauseSliceMilliseconds = 100;

// The job the calling thread runs, and its operator's cancel query.
struct RunningJob {
    const ZENTVQArmConfig* config = nullptr;
    ArmAbortQuery abortQuery = nullptr;
};

// Kept per thread because getIsJobAborted is static and takes no argument: this is how it finds
// the object and the cancel query of the job that polls it. On a thread without a job both fields
// are null.
thread_local RunningJob t_job;

void logEntry(std::uint32_t level, const ZENTString& text)
{
    ZENTLogEntryHook::write(level, text.getWideString());
}

} // namespace

ZENTVQArmConfig::ZENTVQArmConfig()
    : m_lock(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
}

ZENTVQArmConfig::~ZENTVQArmConfig()
{
    // The job's thread uses this object: stop it before the object goes. A job
    // that has just ended may still be leaving its thread, so the thread is
    // waited for even when no job is flagged as running.
    try {
        ZENTMutexLock lock(m_lock, -1);
        if (m_threadFactory != nullptr && !m_threadFactory->killThread()) {
            logEntry(ZENTSysLogSingleton::levelError, ZENTString(u"The arm job did not stop before its end.\n"));
        }
    } catch (ZENTException* exception) {
        // An exception thrown as a pointer belongs to the handler that ends it. Nothing may leave
        // a destructor, as that would terminate the program.
        delete exception;
    } catch (...) {
    }
    m_threadFactory.reset();
    // The lock guard ended with the try block above, so this thread no longer holds the mutex it
    // deletes.
    delete m_lock;
}

bool ZENTVQArmConfig::init()
{
    return true;
}

// Changes the code alone: the request members and the running flag stay, so a run after it works
// with whatever request that job's member last held.
void ZENTVQArmConfig::setJob(ArmJob job)
{
    ZENTMutexLock lock(m_lock, -1);
    m_job.store(job);
}

// The check, the copy and the flag are one step under the lock, so two starts cannot both pass. A
// part test asked for during a calibration logs "Arm job 2 refused: job 0 is still running." and
// leaves both requests untouched.
template <typename Request>
bool ZENTVQArmConfig::start(Request& member, const Request& request, ArmJob job, bool onOwnThread)
{
    {
        ZENTMutexLock lock(m_lock, -1);
        if (m_running.load()) {
            ZENTString text;
            text.format(u"Arm job %d refused: job %d is still running.\n", static_cast<std::int32_t>(job),
                static_cast<std::int32_t>(m_job.load()));
            logEntry(ZENTSysLogSingleton::levelError, text);
            return true;
        }
        member = request;
        m_job.store(job);
        // Set before the thread exists: a short job could otherwise clear the flag first and have
        // it set again afterwards, and later starts would be refused.
        m_running.store(true);
        if (onOwnThread) {
            // The previous factory goes; a thread it started is not disturbed.
            m_threadFactory.reset(createFromClassFactory<ZENTThreadFactory>(globalClassFactory));
            try {
                m_threadFactory->createThread(this);
            } catch (ZENTExceptionThreadFactoryCannotCreateThread*) {
                // No thread: nothing to stop later. Any other failure may
                // come after the thread started, so the factory stays.
                m_threadFactory.reset();
                // run, which normally clears the flag, is not reached in this case. The exception
                // is not deleted here because it goes on to the caller.
                m_running.store(false);
                throw;
            }
            return true;
        }
    }
    // Runs outside the lock's block; holding the lock for the whole job would keep killJob and
    // other starts waiting until it ended.
    run();
    return true;
}

bool ZENTVQArmConfig::startCalibration(const CalibrationRequest& request, bool onOwnThread)
{
    return start(m_calibrationRequest, request, ArmJob::PartCalibration, onOwnThread);
}

bool ZENTVQArmConfig::startArmTest(const ArmJobRequest& request, bool onOwnThread)
{
    return start(m_armTestRequest, request, ArmJob::ArmTest, onOwnThread);
}

bool ZENTVQArmConfig::startPartTest(const PartTestRequest& request, bool onOwnThread)
{
    return start(m_partTestRequest, request, ArmJob::PartTest, onOwnThread);
}

bool ZENTVQArmConfig::startPsiCalibration(const ArmJobRequest& request, bool onOwnThread)
{
    return start(m_psiRequest, request, ArmJob::PsiZeroCalibration, onOwnThread);
}

void ZENTVQArmConfig::run()
{
    const ArmJob job = m_job.load();
    // Closes the run on each way out, also the early return for an unknown code. The flag is
    // cleared last, because from then on a new start may overwrite the requests. Restoring the
    // previous entry gives an outer job on the same thread its own stop and cancel back.
    struct Scope {
        std::atomic<bool>& running;
        RunningJob previous;
        ~Scope()
        {
            t_job = previous;
            running.store(false);
        }
    } scope { m_running, t_job };

    ArmAbortQuery abortQuery = nullptr;
    switch (job) {
    case ArmJob::PartCalibration:
        abortQuery = m_calibrationRequest.abortQuery;
        break;
    case ArmJob::ArmTest:
        abortQuery = m_armTestRequest.abortQuery;
        break;
    case ArmJob::PartTest:
        abortQuery = m_partTestRequest.abortQuery;
        break;
    case ArmJob::PsiZeroCalibration:
        abortQuery = m_psiRequest.abortQuery;
        break;
    default:
        return;
    }
    t_job = RunningJob { this, abortQuery };

    try {
        switch (job) {
        case ArmJob::PartCalibration:
            calibrateCollections(m_calibrationRequest.device, m_calibrationRequest.pitch, m_calibrationRequest.partFile,
                m_calibrationRequest.toolFile, m_calibrationRequest.isUltrasonicProbe,
                m_calibrationRequest.memoryAllowance, m_calibrationRequest.message, m_calibrationRequest.status);
            break;
        case ArmJob::ArmTest:
            testArm(m_armTestRequest.device);
            break;
        case ArmJob::PartTest:
            testPart(m_partTestRequest.device, m_partTestRequest.numberOfElements, m_partTestRequest.partFile);
            break;
        case ArmJob::PsiZeroCalibration:
            calibratePsiZero(m_psiRequest.device);
            break;
        default:
            break;
        }
    } catch (IniFileSection::IniFileException* exception) {
        const int kind = exception->getKind();
        const std::string subject = exception->getMessage();
        delete exception;
        // The subject is joined to the two reading cases only; a failed write is reported without
        // it.
        reportFailure(job,
            ZENTString(kind == IniFileSection::IniFileException::WriteFailed
                    ? std::string("an INI file could not be written")
                    : (kind == IniFileSection::IniFileException::FileNotFound ? "INI file not found: "
                                                                              : "INI key not readable: ")
                        + subject));
    } catch (ZENTException* exception) {
        const ZENTString reason(exception->getText());
        delete exception;
        reportFailure(job, reason);
    } catch (const std::exception& exception) {
        reportFailure(job, ZENTString(exception.what()));
    } catch (...) {
        reportFailure(job, ZENTString(u"unknown error"));
    }
}

// The log entry comes before the stop test, so the error of a stopped job is still recorded. For
// the part calibration finished stays null and just the message goes out.
void ZENTVQArmConfig::reportFailure(ArmJob job, const ZENTString& reason)
{
    ZENTString text;
    text.format(u"The arm job stopped after an error: %s\n", reason);
    logEntry(ZENTSysLogSingleton::levelError, text);
    // A stopped job reports nothing more.
    if (getIsStopped()) {
        return;
    }
    ArmMessageCallback message = nullptr;
    ArmFinishedCallback finished = nullptr;
    switch (job) {
    case ArmJob::PartCalibration:
        message = m_calibrationRequest.message;
        break;
    case ArmJob::ArmTest:
        message = m_armTestRequest.message;
        finished = m_armTestRequest.finished;
        break;
    case ArmJob::PartTest:
        message = m_partTestRequest.message;
        finished = m_partTestRequest.finished;
        break;
    case ArmJob::PsiZeroCalibration:
        message = m_psiRequest.message;
        finished = m_psiRequest.finished;
        break;
    }
    // This runs inside run's own handlers, where an exception from a callback would escape run, so
    // it ends here.
    try {
        if (message != nullptr) {
            message(text, false);
        }
        // The sphere's finished callbacks bring its dialog back to idle.
        if (finished != nullptr) {
            finished();
        }
    } catch (ZENTException* exception) {
        delete exception;
    } catch (...) {
    }
}

// Keeps the lock while it waits, which cannot block the job's end since run does not take it. The
// factory stays afterwards, so a later call or the destructor can ask again.
void ZENTVQArmConfig::killJob()
{
    ZENTMutexLock lock(m_lock, -1);
    // Before any start on its own thread there is nothing to stop.
    if (m_threadFactory == nullptr) {
        return;
    }
    if (!m_threadFactory->killThread()) {
        logEntry(ZENTSysLogSingleton::levelError, ZENTString(u"The arm job did not stop when asked.\n"));
    }
}

// Tests the stop first, so the operator's query is not called once a stop is seen. Without a job
// on this thread the result is false.
bool ZENTVQArmConfig::getIsJobAborted()
{
    const RunningJob& job = t_job;
    if (job.config != nullptr && job.config->getIsStopped()) {
        return true;
    }
    return job.abortQuery != nullptr && job.abortQuery();
}

// Looks at the stop before each slice and once after the last: 250 ms sleeps 100, 100 and 50. A
// pause of 0 sleeps not at all and just gives the stop state.
bool ZENTVQArmConfig::pause(std::uint32_t milliseconds) const
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    std::uint32_t left = milliseconds;
    while (left > 0) {
        if (getIsStopped()) {
            return false;
        }
        const std::uint32_t slice = std::min(left, pauseSliceMilliseconds);
        sleeper->sleep(slice);
        left -= slice;
    }
    return !getIsStopped();
}

ZENTString ZENTVQArmConfig::getInstructionText(const char* key)
{
    ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
    const std::uint32_t section = file->getTextSectionIndex(ZENTString(u"3DPointCalibrationInstructions"));
    return ZENTString(file->getString(section, ZENTString(key)));
}
