/*
 * Checks the mapping between pointers and 32-bit handles in both directions: intern turns an
 * address into a number and resolve turns the number back. The table is static state that the
 * tests do not reset, so they compare handles with each other and with the fixed values 0 and
 * 0xFFFFFFFF, not with expected numbers for ordinary objects.
 */
#include "ZENTReferenceHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

namespace {

TEST(ZENTReferenceHandles, NullAndAllOnesHaveFixedHandles)
{
    EXPECT_EQ(ZENTReferenceHandles::intern(nullptr), 0u);
    EXPECT_EQ(ZENTReferenceHandles::resolve(0), nullptr);
    const void* allOnes = ZENTReferenceHandles::allOnesPointer();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(allOnes), ~std::uintptr_t(0));
    EXPECT_EQ(ZENTReferenceHandles::intern(allOnes), 0xFFFFFFFFu);
    EXPECT_EQ(ZENTReferenceHandles::resolve(0xFFFFFFFFu), allOnes);
}

TEST(ZENTReferenceHandles, SamePointerSameHandleAndDistinctPointersDistinctHandles)
{
    int objects[3] = {};
    std::set<std::uint32_t> handles;
    for (int& object : objects) {
        const std::uint32_t handle = ZENTReferenceHandles::intern(&object);
        EXPECT_NE(handle, 0u);
        EXPECT_NE(handle, 0xFFFFFFFFu);
        EXPECT_EQ(ZENTReferenceHandles::intern(&object), handle);
        EXPECT_EQ(ZENTReferenceHandles::resolve(handle), &object);
        handles.insert(handle);
    }
    EXPECT_EQ(handles.size(), 3u);
}

TEST(ZENTReferenceHandles, HandleOutlivesItsObject)
{
    auto object = std::make_unique<double>(1.0);
    const void* address = object.get();
    const std::uint32_t handle = ZENTReferenceHandles::intern(address);
    // From here on only the address value is used; the freed double is not read.
    object.reset();
    // The entry stays: the handle still names the same address.
    EXPECT_EQ(ZENTReferenceHandles::resolve(handle), address);
    EXPECT_EQ(ZENTReferenceHandles::intern(address), handle);
}

TEST(ZENTReferenceHandles, UnknownHandleResolvesToNull)
{
    // Relies on so high a number not having been handed out in this process.
    EXPECT_EQ(ZENTReferenceHandles::resolve(0xFFFFFFF0u), nullptr);
}

} // namespace
