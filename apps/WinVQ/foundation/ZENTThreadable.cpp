#include "ZENTThreadable.h"

#include <utility>

namespace {

// The object the calling thread runs for a factory, and its stop token.
struct RunningThreadable {
    const ZENTThreadable* object = nullptr;
    std::stop_token token;
};

thread_local RunningThreadable t_running;

} // namespace

bool ZENTThreadable::getIsStopRequested() const
{
    return t_running.object == this && t_running.token.stop_requested();
}

void ZENTThreadable::runWithStopToken(ZENTThreadable* object, std::stop_token token)
{
    struct Restore {
        RunningThreadable previous;
        ~Restore() { t_running = std::move(previous); }
    } restore { std::exchange(t_running, RunningThreadable { object, std::move(token) }) };
    object->run();
}
