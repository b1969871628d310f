// The colour of four bytes and the owning list of indexed-triangle render
// objects of one display adapter.

#include "ZENTRenderObjectD3DTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks that a packed colour and its four bytes convert both ways without loss, and that the
// collection owns the objects it takes in. Objects enter in two ways: a finished one is handed
// over and is accepted only if its adapter index equals the collection's, or a null pointer
// variable is passed and the collection fills it with an object made from its current settings.
// Pointers kept by the tests only observe what was accepted, since the collection deletes it.
TEST(ZENTRGBA, APackedColourGivesItsFourBytesInMemoryOrderAndBack)
{
    const ZENTRGBA colour(0x80FF4020u);
    EXPECT_EQ(colour.red, 0xFF);
    EXPECT_EQ(colour.green, 0x40);
    EXPECT_EQ(colour.blue, 0x20);
    EXPECT_EQ(colour.alpha, 0x80);
    std::uint8_t bytes[4] = {};
    static_assert(sizeof(ZENTRGBA) == 4);
    std::memcpy(bytes, &colour, 4);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x40);
    EXPECT_EQ(bytes[2], 0x20);
    EXPECT_EQ(bytes[3], 0x80);
    for (std::uint32_t word : { 0x80FF4020u, 0u, 0xFFFFFFFFu, 0x01020304u }) {
        EXPECT_EQ(ZENTRGBA(word).toD3DColour(), word);
    }
    EXPECT_EQ(ZENTRGBA(1, 2, 3, 4), ZENTRGBA(0x04010203u));
}

// Bears the name of the class under test and hides it inside the tests, so the alias reaches the
// real one through the leading ::.
class ZENTIndexedTriangleRenderObject3DCollection : public WinVQD3DObjectFixture {
protected:
    using Collection = ::ZENTIndexedTriangleRenderObject3DCollection;
};

TEST_F(ZENTIndexedTriangleRenderObject3DCollection, AnObjectOfAnotherAdapterIsRefusedAndStaysWithTheCaller)
{
    Collection collection;
    ZENTIndexedTriangleRenderObject3D* foreign = makeObject().release();
    foreign->setAdapterIndex(1);
    // std::move on a raw pointer only selects the overload that takes ownership; the variable
    // keeps its value, so it can still be deleted or compared afterwards.
    EXPECT_FALSE(collection.addObject(std::move(foreign)));
    EXPECT_EQ(collection.getSize(), 0u);
    delete foreign; // still the caller's

    ZENTIndexedTriangleRenderObject3D* own = makeObject().release();
    EXPECT_TRUE(collection.addObject(std::move(own)));
    EXPECT_EQ(collection.getSize(), 1u);
    EXPECT_EQ(*collection.begin(), own); // the collection deletes it

    Collection second;
    second.setAdapterIndex(1);
    ZENTIndexedTriangleRenderObject3D* made = nullptr;
    ASSERT_TRUE(second.addObject(made));
    EXPECT_EQ(made->getAdapterIndex(), 1u);
    // A null temporary takes the hand-over path and is refused, unlike the null variable above,
    // which was filled.
    EXPECT_FALSE(second.addObject(static_cast<ZENTIndexedTriangleRenderObject3D*>(nullptr)));
}

TEST_F(ZENTIndexedTriangleRenderObject3DCollection, EraseDeletesOneObjectAndGivesTheNext)
{
    Collection collection;
    std::vector<ZENTIndexedTriangleRenderObject3D*> made(3, nullptr);
    for (ZENTIndexedTriangleRenderObject3D*& object : made) {
        ASSERT_TRUE(collection.addObject(object));
    }
    // Removing index 1 of three leaves made[0] and made[2]; the returned iterator stands on
    // made[2], now at index 1.
    auto next = collection.erase(collection.begin() + 1);
    ASSERT_NE(next, collection.end());
    EXPECT_EQ(*next, made[2]);
    EXPECT_EQ(collection.getSize(), 2u);
    EXPECT_EQ(*collection.begin(), made[0]);
    next = collection.erase(collection.begin() + 1);
    EXPECT_EQ(next, collection.end());
    EXPECT_EQ(collection.getSize(), 1u);
}

TEST_F(ZENTIndexedTriangleRenderObject3DCollection, TheRenderModeGoesIntoTheObjectsItMakes)
{
    Collection collection;
    ZENTIndexedTriangleRenderObject3D* before = nullptr;
    collection.addObject(before);
    EXPECT_EQ(before->getRenderMode(), 0);
    collection.setRenderMode(1);
    ZENTIndexedTriangleRenderObject3D* after = nullptr;
    collection.addObject(after);
    EXPECT_EQ(after->getRenderMode(), 1);
    // Objects made before keep theirs.
    EXPECT_EQ(before->getRenderMode(), 0);
}

} // namespace
