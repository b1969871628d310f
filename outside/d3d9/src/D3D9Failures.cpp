/*
 * Keeps one process-wide set of failure switches: failNext arms them, clearFailures empties them,
 * and the resource and device calls use them up through shouldFail before doing their work. Also
 * reads single values from a device's depth buffer.
 */
#include "D3D9Internal.h"

#include "FailureSwitches.h"

#include <cstring>

namespace outside::d3d9 {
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
    // Taken after the device's mutex, the order Clear uses too; reversing it could deadlock the
    // two.
    std::lock_guard pixels(depth.getMutex());
    std::uint16_t value;
    // Two bytes a value: x = 3 reads bytes 6 and 7 of the row.
    std::memcpy(&value, depth.getRow(y) + 2 * static_cast<std::size_t>(x), 2);
    return value;
}

} // namespace outside::d3d9
