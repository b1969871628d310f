#include "DDrawInternal.h"

#include "FailureSwitches.h"

namespace outside::ddraw {
namespace {

display::FailureSwitches<Call>& failures()
{
    // Never destroyed: used until the process ends.
    static auto* const instance = new display::FailureSwitches<Call>;
    return *instance;
}

} // namespace

void failNext(Call call, int times)
{
    failures().failNext(call, times);
}

void clearFailures()
{
    failures().clear();
}

bool shouldFail(Call call)
{
    return failures().take(call);
}

void loseSurface(IDirectDrawSurface7* surface)
{
    if (surface != nullptr) {
        DDrawFactory::lose(*surface);
    }
}

} // namespace outside::ddraw
