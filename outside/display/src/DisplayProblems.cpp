// The reporter of the desktop's faults.
#include "DisplayProblems.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace outside::display {
namespace {

struct Reporting {
    std::mutex mutex;
    std::shared_ptr<const ProblemReporter> reporter;
};

Reporting& reporting()
{
    static Reporting* const instance = new Reporting; // never destroyed: X errors may come at the very end
    return *instance;
}

} // namespace

void setProblemReporter(ProblemReporter reporter)
{
    // The new reporter is wrapped before the lock is taken. An empty function leaves the pointer
    // null, which sends later problems to stderr.
    std::shared_ptr<const ProblemReporter> next;
    if (reporter) {
        next = std::make_shared<const ProblemReporter>(std::move(reporter));
    }
    Reporting& r = reporting();
    std::lock_guard lock(r.mutex);
    r.reporter = std::move(next);
}

void reportProblem(const std::string& text)
{
    // The pointer is copied under the lock and called after it is released, so a reporter may
    // itself call setProblemReporter without deadlock, and one being replaced lives until its call
    // returns.
    std::shared_ptr<const ProblemReporter> reporter;
    {
        Reporting& r = reporting();
        std::lock_guard lock(r.mutex);
        reporter = r.reporter;
    }
    if (reporter) {
        (*reporter)(text);
        return;
    }
    std::fprintf(stderr, "display: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace outside::display
