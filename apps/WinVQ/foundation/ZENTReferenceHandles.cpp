#include "ZENTReferenceHandles.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Entry k of the list is the address of handle k + 1.
struct Table {
    std::mutex mutex;
    std::unordered_map<const void*, std::uint32_t> handles;
    std::vector<const void*> addresses;
};

// Made on first use and never destroyed, so that threads still running at
// exit can resolve their handles.
Table& table()
{
    static Table* const instance = new Table;
    return *instance;
}

} // namespace

const void* ZENTReferenceHandles::allOnesPointer()
{
    return reinterpret_cast<const void*>(~std::uintptr_t(0));
}

std::uint32_t ZENTReferenceHandles::intern(const void* pointer)
{
    if (pointer == nullptr) {
        return nullHandle;
    }
    if (pointer == allOnesPointer()) {
        return allOnesHandle;
    }
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.handles.find(pointer);
    if (found != t.handles.end()) {
        return found->second;
    }
    if (t.addresses.size() >= std::size_t(allOnesHandle - 1)) {
        throw new ZENTExceptionReferenceHandlesExhausted;
    }
    t.addresses.push_back(pointer);
    const auto handle = std::uint32_t(t.addresses.size());
    t.handles.emplace(pointer, handle);
    return handle;
}

const void* ZENTReferenceHandles::resolve(std::uint32_t handle)
{
    if (handle == nullHandle) {
        return nullptr;
    }
    if (handle == allOnesHandle) {
        return allOnesPointer();
    }
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (handle > t.addresses.size()) {
        return nullptr;
    }
    return t.addresses[handle - 1];
}
