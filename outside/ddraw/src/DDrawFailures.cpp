#include "DDrawInternal.h"

#include <map>
#include <mutex>

namespace outside::ddraw {
namespace {

struct Failures {
    std::mutex mutex;
    std::map<Call, int> pending; // calls left to fail; negative: all
};

Failures& failures()
{
    static Failures* const instance = new Failures; // never destroyed: used until the process ends
    return *instance;
}

} // namespace

void failNext(Call call, int times)
{
    Failures& f = failures();
    std::lock_guard lock(f.mutex);
    f.pending[call] = times;
}

void clearFailures()
{
    Failures& f = failures();
    std::lock_guard lock(f.mutex);
    f.pending.clear();
}

bool shouldFail(Call call)
{
    Failures& f = failures();
    std::lock_guard lock(f.mutex);
    const auto it = f.pending.find(call);
    if (it == f.pending.end() || it->second == 0) {
        return false;
    }
    if (it->second > 0) {
        --it->second;
    }
    return true;
}

void loseSurface(IDirectDrawSurface7* surface)
{
    if (surface != nullptr) {
        DDrawFactory::lose(*surface);
    }
}

} // namespace outside::ddraw
