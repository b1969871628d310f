#include "D3D9Internal.h"

#include <cstring>
#include <map>

namespace outside::d3d9 {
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

std::optional<std::uint16_t> readDepth(IDirect3DDevice9* device, std::int32_t x, std::int32_t y)
{
    if (device == nullptr) {
        return std::nullopt;
    }
    const std::shared_ptr<DeviceCore>& core = D3D9Factory::core(*device);
    std::lock_guard lock(core->mutex);
    if (!core->depth) {
        return std::nullopt;
    }
    display::PixelBuffer& depth = *core->depth->buffer;
    if (x < 0 || y < 0 || x >= depth.getWidth() || y >= depth.getHeight()) {
        return std::nullopt;
    }
    std::lock_guard pixels(depth.getMutex());
    std::uint16_t value;
    std::memcpy(&value, depth.getRow(y) + 2 * static_cast<std::size_t>(x), 2);
    return value;
}

} // namespace outside::d3d9
