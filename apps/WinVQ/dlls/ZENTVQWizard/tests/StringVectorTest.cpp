/*
 * Checks that string_vector behaves as a value, that the library can refill a list its caller
 * created, and that string_allocator offers the older allocator members. The tests reach into the
 * strings member directly and use get() where they compare with a plain vector.
 */
#include "ZENTVQWizardUtilities.h"
#include "string_vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

TEST(StringVector, ConstructionAndCopies)
{
    const string_vector none(0u);
    EXPECT_TRUE(none.strings.empty());
    EXPECT_TRUE(none.get().empty());

    const string_vector three(3u);
    ASSERT_EQ(three.strings.size(), 3u);
    EXPECT_TRUE(three.strings[2].empty());

    string_vector list;
    list.strings.push_back("a");
    list.strings.push_back("b");
    string_vector copy(list);
    copy.strings[0] = "changed";
    EXPECT_EQ(list.strings[0], "a"); // value semantics

    string_vector assigned(5u);
    assigned = list;
    EXPECT_EQ(assigned.get(), (std::vector<std::string> { "a", "b" }));
    const string_vector& sameVector = assigned;
    // Self-assignment has to leave both entries in place; operator= skips the copy when the two
    // sides are one object.
    assigned = sameVector;
    EXPECT_EQ(assigned.strings.size(), 2u);

    const string_vector fromVector(list.strings);
    EXPECT_EQ(fromVector.get(), list.get());
}

TEST(StringVector, ListsCrossIntoTheLibraryAndBack)
{
    // Made here, refilled by the library (which clears and grows it), freed here.
    auto list = std::make_unique<string_vector>(100u);
    EXPECT_TRUE(ZENTVQWizardUtilities::getPositionDevices(*list));
    // The 100 empty entries are gone: the call replaces the contents instead of appending to them.
    EXPECT_EQ(list->get(), (std::vector<std::string> { "encoder", "2dencoder", "1dTest", "arm" }));
    list.reset();
}

TEST(StringVector, AllocatorKeepsTheMembersOfEarlierStandards)
{
    string_allocator allocator;
    std::string text = "x";
    EXPECT_EQ(allocator.address(text), &text);
    EXPECT_GT(allocator.max_size(), 0u);
    // This is raw storage for two strings. Each must be constructed before use and destroyed
    // before deallocate, which takes the same count of 2.
    std::string* p = allocator.allocate(2);
    allocator.construct(p, "first");
    allocator.construct(p + 1, 3u, 'z');
    EXPECT_EQ(p[0], "first");
    EXPECT_EQ(p[1], "zzz");
    allocator.destroy(p);
    allocator.destroy(p + 1);
    allocator.deallocate(p, 2);

    static_assert(std::is_same_v<string_allocator::rebind<std::string>::other, string_allocator>);
    // Rebinding to another element type falls back to the standard allocator.
    static_assert(std::is_same_v<string_allocator::rebind<int>::other, std::allocator<int>>);
    const string_allocator fromStandard { std::allocator<std::string>() };
    string_allocator other(fromStandard);
    EXPECT_EQ(&(other = allocator), &other);
    EXPECT_TRUE(other == allocator);
}
